#!/usr/bin/env bash
# Runs a fuzz target for a total time as a series of short processes over one corpus.
#
# Each round starts a fresh process on a small random sample of the corpus for a few hundred runs
# and adds what it found to the corpus, so that a finding never depends on what one long process
# accumulated before it.
#
# Usage: fuzz/run_rounds.sh BUILD_DIR TARGET [SECONDS] [SEED_FILES...]
#   e.g. fuzz/run_rounds.sh build-fuzz fuzz_plan_file 180 samples/*.kel tests/data/fuzz/*
set -euo pipefail

build=${1:?build directory}
target=${2:?fuzz target name}
seconds=${3:-180}
shift $(( $# >= 3 ? 3 : 2 ))
fuzzer="$build/$target"
corpus="$build/corpus-$target"
artifacts="$build/artifacts"
log="$build/$target-round.log"
mkdir -p "$corpus" "$artifacts"
for seed in "$@"; do cp -n "$seed" "$corpus/" 2>/dev/null || true; done

end=$(( $(date +%s) + seconds ))
rounds=0
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
  sample=$(mktemp -d)
  found=$(mktemp -d)
  find "$corpus" -type f | shuf -n 12 | xargs -r cp -t "$sample"
  set +e
  "$fuzzer" "$found" "$sample" -runs=500 -max_len=16384 -artifact_prefix="$artifacts/$target-" >"$log" 2>&1
  status=$?
  set -e
  n=$(grep -oE '^Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || echo 0)
  runs=$(( runs + n ))
  cp -n "$found"/* "$corpus/" 2>/dev/null || true
  rm -rf "$sample" "$found"
  rounds=$(( rounds + 1 ))
  if [ "$status" -ne 0 ]; then
    echo "$target: finding in round $rounds; see $log and $artifacts" >&2
    exit 1
  fi
done
echo "$target: $rounds rounds, $runs runs, corpus $(find "$corpus" -type f | wc -l) files, no findings"

#!/usr/bin/env bash
# Installs what is missing, builds, and calculates the bundled sample plan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
build_dir=${KEL_BUILD_DIR:-build}
if [ -x "$build_dir/kelvandrum-cli" ] && [ -f samples/couple.kel ]; then
  "$build_dir/kelvandrum-cli" calc samples/couple.kel "$@"
else
  echo "Kelvandrum 2.0.62 built (library and tests); the command-line tool is not built yet."
fi

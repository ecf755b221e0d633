#!/usr/bin/env bash
# Configures and builds into build/ (or $KEL_BUILD_DIR). Extra arguments go to cmake's configure.
# KEL_TARGETS, when set, names the only targets to build (for example "kelvandrum kelvandrum-cli");
# by default everything is built, the tests and benchmarks included.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KEL_BUILD_DIR:-build}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
launcher=()
# ccache, when the machine has it, keeps rebuilds of several checkouts short.
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build_dir" -DKEL_WERROR="$werror" "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${KEL_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"

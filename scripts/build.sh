#!/usr/bin/env bash
# Configures and builds into build/ (or $KEL_BUILD_DIR). Extra arguments go to cmake's configure.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KEL_BUILD_DIR:-build}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B "$build_dir" -DKEL_WERROR="$werror" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, and opens the desktop on the bundled couple plan. Without a
# display (neither DISPLAY nor WAYLAND_DISPLAY set), or when arguments are given, it prints the
# command-line calculation report of that plan instead; the arguments go to that calculation (for
# example --format json, or --today 2026-12-12).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Only the two programs (and the libraries they link): the tests and benchmarks are test.sh's.
KEL_TARGETS="kelvandrum kelvandrum-cli" scripts/build.sh
build_dir=${KEL_BUILD_DIR:-build}
if [ $# -eq 0 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build_dir/kelvandrum" samples/couple.kel
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): printing the calculation report of samples/couple.kel instead of opening the desktop."
fi
"$build_dir/kelvandrum-cli" calc samples/couple.kel "$@"

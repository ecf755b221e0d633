#!/usr/bin/env bash
# Writes PNG pictures of the desktop's windows into DIR: every test named Screenshots.DISABLED_*
# in the desktop test program (the results windows of the calculated sample couple, the print
# preview, the first pages of the report PDF, and whatever the other windows add).
# Usage: scripts/screenshots.sh DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
out=$(mkdir -p "$1" && cd "$1" && pwd)
build_dir=${KEL_BUILD_DIR:-build}
if [ ! -x "$build_dir/test_desktop" ]; then
  scripts/build.sh >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target test_desktop
fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} KEL_SCREENSHOT_DIR="$out" \
  "$build_dir/test_desktop" --gtest_also_run_disabled_tests --gtest_filter='Screenshots.DISABLED_*'
echo "pictures in $out"

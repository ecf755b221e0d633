#!/usr/bin/env bash
# Writes PNG pictures of the desktop's windows into DIR, offscreen: the main window with the sample
# couple plan open, the results after a calculation at 1600x1000 (overlapping and as tabs), the
# print preview, the progress window, the Help windows, and whatever pictures the other desktop
# tests add (every test named Screenshots.*). Builds first when needed.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshots.sh DIR" >&2
  exit 2
fi
out=$1
cd "$(dirname "$0")/.."
build_dir=${KEL_BUILD_DIR:-build}
if [ ! -x "$build_dir/test_desktop" ]; then
  scripts/build.sh
else
  cmake --build "$build_dir" -j "$(nproc)" --target test_desktop >/dev/null
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
(cd "$build_dir" && KEL_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  ./test_desktop --gtest_also_run_disabled_tests --gtest_filter='Screenshots.*' 2>/dev/null | tail -n 3)
echo "Pictures in $out:"
ls -1 "$out"

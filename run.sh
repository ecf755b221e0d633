#!/usr/bin/env bash
# Installs what is missing, builds, and calculates the bundled sample plan. Extra arguments go to
# the calculation (for example --format json, or --today 2026-12-12).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
build_dir=${KEL_BUILD_DIR:-build}
"$build_dir/kelvandrum-cli" calc samples/couple.kel "$@"

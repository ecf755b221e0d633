#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kelvandrum need. Safe to run again:
# packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libpugixml-dev libsimpleini-dev libcli11-dev nlohmann-json3-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libxlsxwriter-dev
  # Qt6Charts' CMake package needs Qt6OpenGL's, which qt6-base-dev only recommends.
  libqt6opengl6-dev
  # libxlsxwriter's pkg-config file links -lz, which only the development package provides.
  zlib1g-dev
  # The tests read exported workbooks back with unzip and PDFs with pdftotext.
  unzip poppler-utils fonts-liberation2 xvfb xauth
)

# The fuzz targets need clang and its sanitizer runtimes; only installed when asked for.
# LibreOffice (headless) proves that a real spreadsheet program reads the exported workbooks.
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --office) packages+=(libreoffice-calc-nogui) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

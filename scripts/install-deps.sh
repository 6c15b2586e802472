#!/usr/bin/env bash
# Installs, through apt-get, whichever build and test packages are missing.
set -euo pipefail

# libgmp-dev gives exact power its big whole numbers.
# poppler-utils gives the report tests pdftotext, to read the exported PDF back;
# clang-format checks the sources' format; dpkg-dev and file let cpack find the
# Debian package's dependencies; pip installs the module in its test.
packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libx11-dev fonts-dejavu-core pybind11-dev python3-dev python3-pytest python3-numpy poppler-utils nlohmann-json3-dev libcli11-dev dpkg-dev file python3-pip libgmp-dev clang-format)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Missing packages ${missing[*]}: run as root or install sudo." >&2; exit 1; }
  as_root=(sudo)
fi
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

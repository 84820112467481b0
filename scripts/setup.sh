#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
packages=(cmake make g++ clang-format libgtest-dev libgmock-dev qt6-base-dev libcli11-dev nlohmann-json3-dev libgmp-dev libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont pkg-config qt6-svg-dev help2man desktop-file-utils appstream dpkg-dev file parallel slurm-wlm munge xvfb xauth midicsv lilypond musescore3 poppler-utils lintian libfreetype-dev chromium python3-ipykernel python3-nbconvert python3-matplotlib python3-pandas pybind11-dev python3-dev python3-numpy python3-pytest python3-tqdm libxml2-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "${missing[@]}" ||
  { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }

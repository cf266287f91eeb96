#!/usr/bin/env bash
# Installs the Debian packages QUARN needs to build, run and test. Idempotent: only
# packages that are missing are installed, and apt's lists are refreshed only then.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6openglwidgets6 qt6-svg-dev
    libqscintilla2-qt6-dev qt6-serialport-dev
    libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0
    xvfb xauth xfonts-base fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin tango-icon-theme iso-flags-svg
    clang clang-format
    locales-all qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (only those missing).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          libgl-dev libsodium-dev xvfb xauth fonts-dejavu-core fonts-liberation2 clang
          libclang-rt-14-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n openbox lintian
          desktop-file-utils appstream poppler-utils librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

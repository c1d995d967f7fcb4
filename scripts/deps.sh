#!/usr/bin/env bash
# deps.sh [test]: installs the Debian 12 packages that building and running Копилакс need
# (only those missing); with "test", also those of the tests and the package checks.
set -euo pipefail
# Building and running: compiler and tools, Qt with its Russian translations, libsodium,
# libarchive, the icon converter of the build, the fonts.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev libsodium-dev libarchive-dev libofx-dev libfontconfig-dev librsvg2-bin
          fonts-dejavu-core fonts-liberation2)
if [ "${1:-}" = test ]; then
    # The tests under a virtual display and a window manager, the fuzzers, the report
    # checks and the package checks.
    packages+=(xvfb xauth openbox xdotool x11-utils clang libclang-rt-14-dev poppler-utils lintian
               desktop-file-utils appstream shared-mime-info syncthing iproute2 util-linux python3)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

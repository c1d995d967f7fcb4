#!/usr/bin/env bash
# run.sh [accounts folder]: installs what is missing, builds the program alone, optimised,
# and starts Копилакс with the accounts folder (default ~/Копилакс) as its program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
dir="$top/build-release"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOPILAX_TESTS=OFF \
    -DKOPILAX_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target kopilax
accounts=${1:-"$HOME/Копилакс"}
mkdir -p "$accounts"
cd "$accounts"
# As kopilax-start does: a new accounts folder gets the license and the GPL text.
for f in license.txt COPYING; do
    [ -e "$f" ] || cp "$top/resources/$f" "$f"
done
exec "$dir/src/app/kopilax"

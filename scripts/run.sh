#!/usr/bin/env bash
# run.sh [accounts folder]: installs what is missing, builds the program and its viewer alone,
# optimised, and starts Копилакс with the accounts folder (default ~/Копилакс) as its program
# folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
dir="$top/build-release"
# Both programs in one folder, as installed: the program registers the viewer beside it as
# the handler of its data files.
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOPILAX_TESTS=OFF \
    -DKOPILAX_BENCH=OFF -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$dir/bin" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target kopilax kopixview
accounts=${1:-"$HOME/Копилакс"}
mkdir -p "$accounts"
cd "$accounts"
# As kopilax-start does: a new accounts folder gets the license and the GPL text.
for f in license.txt COPYING; do
    [ -e "$f" ] || cp "$top/resources/$f" "$f"
done
exec "$dir/bin/kopilax"

#!/usr/bin/env bash
# run.sh [accounts folder]: installs what is missing, builds, and starts Копилакс with the
# accounts folder (default ~/Копилакс) as its program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
bash "$top/scripts/build.sh" "$top/build"
accounts=${1:-"$HOME/Копилакс"}
mkdir -p "$accounts"
cd "$accounts"
exec "$top/build/src/app/kopilax"

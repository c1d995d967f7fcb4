#!/usr/bin/env bash
# test.sh [build folder] [cmake options...]: installs what is missing, builds, runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" test
dir=${1:-"$top/build"}
shift || true
bash "$top/scripts/build.sh" "$dir" "$@"
cd "$dir"
ctest --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# package.sh [build folder] [--reuse]: builds the Debian package (Release, without tests and
# benchmarks) and checks it: the desktop entries, the AppStream metadata, the MIME package and
# lintian. With --reuse the folder's own configuration is kept and only what is missing is
# built (CI packages its test build, optimised with -O2, rather than building everything again).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build-package"}
rm -f "$dir"/kopilax_*.deb
if [ "${2:-}" = --reuse ] && [ -f "$dir/CMakeCache.txt" ]; then
    cmake --build "$dir" -j"$(nproc)"
else
    bash "$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DKOPILAX_TESTS=OFF -DKOPILAX_BENCH=OFF
fi
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/kopilax_*.deb)
echo "package: $deb"

for entry in "$dir"/kopilax.desktop "$dir"/kopixview.desktop; do
    desktop-file-validate "$entry"
done
appstreamcli validate --no-net --strict "$dir"/org.example.vexlo.kopilax.metainfo.xml
# The MIME package as the desktop reads it: the database built from it must know *.kpx.
mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
mkdir -p "$mime/packages"
cp "$top/resources/desktop/kopilax-mime.xml" "$mime/packages/kopilax.xml"
update-mime-database "$mime" >/dev/null 2>&1 || true
grep -q '^application/x-kopilax-data:\*\.kpx$' "$mime/globs"
# The statement readers are a module loaded on the first import: the program itself needs
# neither libofx nor OpenSP, and the module is where the program looks for it.
unpacked=$(mktemp -d)
trap 'rm -rf "$mime" "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
test -f "$unpacked/usr/lib/kopilax/libkopilax-statements.so"
if ldd "$unpacked/usr/bin/kopilax" | grep -E 'lib(ofx|osp)'; then
    echo "kopilax links the statement readers' libraries" >&2
    exit 1
fi
# Errors fail the run. The one warning left, initial-upload-closes-no-bugs, asks the first
# changelog entry to close the archive's request-for-packaging bug, which this package,
# built outside the Debian archive, does not have.
lintian --fail-on error "$deb"

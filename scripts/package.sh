#!/usr/bin/env bash
# package.sh [build folder]: builds the Debian package (Release, without tests and benchmarks)
# and checks it: the desktop entries, the AppStream metadata, the MIME package and lintian.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build-package"}
rm -f "$dir"/kopilax_*.deb
bash "$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DKOPILAX_TESTS=OFF -DKOPILAX_BENCH=OFF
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
# Errors fail the run. The one warning left, initial-upload-closes-no-bugs, asks the first
# changelog entry to close the archive's request-for-packaging bug, which this package,
# built outside the Debian archive, does not have.
lintian --fail-on error "$deb"

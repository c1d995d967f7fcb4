#!/usr/bin/env bash
# check-manpages.sh: every manual page has its Russian twin, and both render without a
# warning from groff (an unknown character, a bad request).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
for page in "$top"/resources/man/*.1; do
    ru="$top/resources/man/ru/$(basename "$page")"
    if [ ! -f "$ru" ]; then
        echo "no Russian page for $(basename "$page")" >&2
        status=1
        continue
    fi
    for p in "$page" "$ru"; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings -E UTF-8 "$p" 2>&1 >/dev/null || true)
        if [ -n "$warnings" ]; then
            echo "$p: $warnings" >&2
            status=1
        fi
    done
    # The Russian page is in Russian: its section headings are.
    grep -q '^\.SH ОПИСАНИЕ' "$ru" || { echo "$ru: no ОПИСАНИЕ section" >&2; status=1; }
done
exit $status

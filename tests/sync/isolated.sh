#!/bin/sh
# isolated.sh <test> [arguments]: runs the test in a user, mount and network namespace of its
# own: only its own 127.0.0.1, and a private /tmp, so its X displays, engines and programs
# meet nothing of the machine's. Where namespaces are refused, the test is told why and skips.
if ! why=$(unshare -rmn true 2>&1); then
    KX_SYNC_NO_NAMESPACE="unshare -rmn: ${why:-refused}" exec "$@"
fi
exec unshare -rmn sh -c 'ip link set lo up && mount -t tmpfs tmpfs /tmp && KX_SYNC_ISOLATED=1 exec "$@"' sh "$@"

#!/bin/sh
# isolated.sh <test> [arguments]: runs the test in a user, mount, network and process namespace
# of its own: only its own 127.0.0.1 and a private /tmp, so its X displays, engines and
# programs meet nothing of the machine's; and whatever it started ends with it, even when it
# is killed at its timeout. Where namespaces are refused, the test is told why and skips.
if ! why=$(unshare -rmnpf --kill-child true 2>&1); then
    KX_SYNC_NO_NAMESPACE="${why:-unshare refused}" exec "$@"
fi
exec unshare -rmnpf --kill-child --mount-proc \
    sh -c 'ip link set lo up && mount -t tmpfs tmpfs /tmp && KX_SYNC_ISOLATED=1 exec "$@"' sh "$@"

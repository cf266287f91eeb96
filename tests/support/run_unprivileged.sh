#!/usr/bin/env bash
# Runs a test program without the power to pass file permissions by when it is started as
# root, so that tests of file permissions, which root passes by, really run. The program
# runs as an unprivileged user (QUARN_TEST_USER, default nobody) with a home and a
# temporary folder of its own, made here and removed afterwards; the sealed folders of the
# test main are made inside that temporary folder. When that user cannot reach the program
# (a checkout inside a folder closed to others), it runs as root without the capabilities
# that override permissions, with the temporary folder root's. Started by any other user
# the program simply runs.
#   run_unprivileged.sh PROGRAM [ARGUMENTS ...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
user="${QUARN_TEST_USER:-nobody}"
home="$(mktemp -d /tmp/quarn-unprivileged-XXXXXX)"
trap 'rm -rf "$home"' EXIT
mkdir "$home/tmp"
chmod 0700 "$home"
status=0
if uid="$(id -u "$user" 2> /dev/null)" && gid="$(id -g "$user")" &&
    setpriv --reuid="$uid" --regid="$gid" --clear-groups test -x "$1"; then
    chown -R "$uid:$gid" "$home"
    env HOME="$home" TMPDIR="$home/tmp" USER="$user" LOGNAME="$user" \
        setpriv --reuid="$uid" --regid="$gid" --clear-groups --no-new-privs "$@" || status=$?
else
    echo "run_unprivileged: $user cannot reach $1; running as root without the capabilities" \
        "that override permissions" >&2
    caps=-dac_override,-dac_read_search
    env HOME="$home" TMPDIR="$home/tmp" \
        setpriv --bounding-set="$caps" --inh-caps="$caps" --no-new-privs "$@" || status=$?
fi
exit "$status"

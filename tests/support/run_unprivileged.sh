#!/usr/bin/env bash
# Runs a test program as an unprivileged user when it is started as root, so that tests of
# file permissions, which root passes by, really run. The user (QUARN_TEST_USER, default
# nobody) gets a home and a temporary folder of its own, made here and removed afterwards;
# the sealed folders of the test main are made inside that temporary folder. Started by
# any other user the program simply runs.
#   run_unprivileged.sh PROGRAM [ARGUMENTS ...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
user="${QUARN_TEST_USER:-nobody}"
if ! uid="$(id -u "$user" 2> /dev/null)"; then
    echo "run_unprivileged: no user \"$user\" to run the test as" >&2
    exit 1
fi
gid="$(id -g "$user")"
home="$(mktemp -d /tmp/quarn-unprivileged-XXXXXX)"
trap 'rm -rf "$home"' EXIT
mkdir "$home/tmp"
chown -R "$uid:$gid" "$home"
chmod 0700 "$home"
drop=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --no-new-privs)
if ! "${drop[@]}" test -x "$1"; then
    echo "run_unprivileged: $user cannot run $1 (every folder above it must be open to others)" >&2
    exit 1
fi
status=0
env HOME="$home" TMPDIR="$home/tmp" USER="$user" LOGNAME="$user" "${drop[@]}" "$@" || status=$?
exit "$status"

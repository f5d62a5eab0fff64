#!/bin/sh
# RunInFreshFolder.sh <folder> <program> [arguments...]
# Runs a test program in its own folder emptied first, with home/ and tmp/ made anew, so that no run
# finds what an earlier run (or a killed one) left there.
work="$1"
shift
# A file system mounted below (a killed run's test volume) is not entered: its files stay, and the test fails.
if ! rm -rf --one-file-system "$work" 2>/dev/null; then
    # A killed run can leave files it made read-only or immutable.
    chmod -R u+rwX "$work" 2>/dev/null
    chattr -R -i "$work" 2>/dev/null
    rm -rf --one-file-system "$work" || exit 1
fi
mkdir -p "$work/home" "$work/tmp" && cd "$work" || exit 1
exec "$@"

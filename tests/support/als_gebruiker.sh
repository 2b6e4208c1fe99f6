#!/bin/sh
# Runs a test program as an ordinary user: as root it drops to "nobody" with setpriv (util-linux);
# otherwise it already is one.
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv ontbreekt (util-linux)" >&2; exit 1; }
    # A working folder the user may enter.
    cd /tmp || exit 1
    # A checkout below a folder that only root may enter cannot be run by anyone else.
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$1"; then
        echo "$1 is voor nobody niet bereikbaar; de test als gewone gebruiker wordt overgeslagen" >&2
        exit 77
    fi
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
fi
exec "$@"

#!/bin/sh
# Runs a test program as an ordinary user: as root it drops to "nobody" with setpriv (util-linux);
# otherwise it already is one.
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv ontbreekt (util-linux)" >&2; exit 1; }
    # A working folder the user may enter.
    cd /tmp || exit 1
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
fi
exec "$@"

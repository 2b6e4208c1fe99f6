#!/bin/sh
# Runs a test program as an ordinary user: as root it drops to "nobody" with setpriv (util-linux);
# otherwise it already is one. A user cannot mount a file system, so root first mounts an exFAT
# stick for that user where the packages allow it (KVQ_TEST_EXFAT), and removes it afterwards.
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv ontbreekt (util-linux)" >&2; exit 1; }
    # A working folder the user may enter.
    cd /tmp || exit 1
    # A checkout below a folder that only root may enter cannot be run by anyone else.
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$1"; then
        echo "$1 is voor nobody niet bereikbaar; de test als gewone gebruiker wordt overgeslagen" >&2
        exit 77
    fi
    werk=$(mktemp -d /tmp/kvq-exfat.XXXXXX) || exit 1
    chmod 755 "$werk"
    lus=
    if command -v mkfs.exfat >/dev/null && command -v mount.exfat-fuse >/dev/null &&
        truncate -s 128M "$werk/exfat.img" && mkfs.exfat "$werk/exfat.img" >/dev/null 2>&1 &&
        lus=$(losetup -f --show "$werk/exfat.img" 2>/dev/null) && mkdir -m 755 "$werk/stick" &&
        mount.exfat-fuse -o uid=65534,gid=65534,allow_other "$lus" "$werk/stick" >/dev/null 2>&1; then
        KVQ_TEST_EXFAT="$werk/stick"
        export KVQ_TEST_EXFAT
    fi
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    status=$?
    if [ -n "${KVQ_TEST_EXFAT:-}" ]; then
        umount "$KVQ_TEST_EXFAT" 2>/dev/null || umount -l "$KVQ_TEST_EXFAT"
    fi
    [ -n "$lus" ] && losetup -d "$lus"
    rm -rf "$werk"
    exit $status
fi
exec "$@"

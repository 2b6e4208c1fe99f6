#!/usr/bin/env bash
# The fixed cost of an unattended run: a no-change fast re-run of a set of one small file, as cron
# starts it, so that nearly all of the time is start-up and end. Interleaved rounds of
#   KVQBackUp "/Nacht" without a display (the program's own start for planned runs until now),
#   kvq-backup backup Nacht (the command line, which planned runs use from now on),
#   kvq-backup --version (process start and the libraries' loading, nothing else),
#   rsync -a of the same file (the peer's fixed cost),
# each the median of the rounds, with the peak memory of the two runs.
#
# Variables (all optional):
#   KVQ_BOUWMAP       the build folder holding app/KVQBackUp and app/kvq-backup (default build-test)
#   KVQ_BENCH_RONDES  rounds (default 21)
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
# shellcheck source=bench/gemeen.sh
source "$wortel/bench/gemeen.sh"

bouw=${KVQ_BOUWMAP:-$wortel/build-test}
venster="$bouw/app/KVQBackUp"
opdracht="$bouw/app/kvq-backup"
for p in "$venster" "$opdracht"; do
    [[ -x "$p" ]] || { echo "niet gevonden: $p (zet KVQ_BOUWMAP)" >&2; exit 2; }
done
command -v rsync >/dev/null || { echo "rsync ontbreekt" >&2; exit 2; }
rondes=${KVQ_BENCH_RONDES:-21}
set_wachtwoord=TorvaQelm

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
mkdir -p "$werk/bron" "$werk/peer"
head -c 10000 /dev/urandom >"$werk/bron/een.bin"

# One case (maak_geval in gemeen.sh): a copy set "Nacht" of the one file with fast mode by date,
# and a first backup so that every timed run changes nothing.
geval() { maak_geval "$werk/$1" "$werk/bron" 0N9J0NN; }
declare -A piek
draai() {
    local k="$werk/$1" rss
    shift
    /usr/bin/time -v -o "$k/time.txt" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        KVQ_COMMON_APPDATA="$k/app" XDG_RUNTIME_DIR="$k/run" TEMP="$k/tmp" "$@" >"$k/uit.txt" 2>&1 ||
        { echo "$* eindigde niet met status 0:" >&2; cat "$k/uit.txt" >&2; exit 1; }
    rss=$(awk -F': ' '/Maximum resident/ { print $2 }' "$k/time.txt")
    ((rss > ${piek[$k]:-0})) && piek[$k]=$rss
    return 0
}
geval venster
geval opdracht
draai venster "$venster" /Nacht
draai opdracht "$opdracht" backup Nacht

leeg() { :; }
kvq_venster() { draai venster "$venster" /Nacht; }
kvq_opdracht() { draai opdracht "$opdracht" backup Nacht; }
kvq_versie() { "$opdracht" --version >/dev/null; }
rsync_een() { rsync -a "$werk/bron/" "$werk/peer/"; }
rsync_een

for _ in $(seq "$rondes"); do
    for t in kvq_venster kvq_opdracht kvq_versie rsync_een; do meet "$t"; done
done
printf '| run | median | peak memory |\n|---|---|---|\n'
printf '| `KVQBackUp "/Nacht"`, no display | %s s | %s MB |\n' "$(mediaan kvq_venster)" \
    "$(awk -v k="${piek[$werk/venster]}" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '| `kvq-backup backup Nacht` | %s s | %s MB |\n' "$(mediaan kvq_opdracht)" \
    "$(awk -v k="${piek[$werk/opdracht]}" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '| `kvq-backup --version` | %s s | |\n' "$(mediaan kvq_versie)"
printf '| `rsync -a` of the one file | %s s | |\n' "$(mediaan rsync_een)"

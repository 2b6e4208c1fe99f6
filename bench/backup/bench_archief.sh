#!/usr/bin/env bash
# What the archive register costs: runs by the archive attribute over many small files, with the
# register's own time (kvq_backup_bench prints it) beside the whole run's.
#   a first run into an empty store (every record written);
#   a no-change fast re-run by the attribute, and one by date, beside an rsync -a no-op;
#   peak memory (/usr/bin/time -v) of the re-run.
# Each timing is the best of three rounds with the source in the page cache.
# Usage: bench/backup/bench_archief.sh [path/to/kvq_backup_bench] [files] [files per folder]
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
# shellcheck source=../gemeen.sh
source "$wortel/bench/gemeen.sh"
bench=$(vind_helper "${1:-}" backup/kvq_backup_bench)
aantal=${2:-100000}
per_map=${3:-1000}
for p in rsync /usr/bin/time; do command -v "$p" >/dev/null || { echo "$p ontbreekt" >&2; exit 2; }; done

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
bron="$werk/bron"
/usr/bin/python3 "$hier/maak_corpus.py" "$bron" "$aantal" 100 "$per_map"
echo "corpus: $aantal bestanden in mappen van $per_map"
find "$bron" -type f -exec cat {} + >/dev/null
# The register lives in this settings folder for every run of the bench.
export KVQ_COMMON_APPDATA="$werk/instellingen"
export KVQ_SNELLE_MODUS=archief

# best of three: "wall register" of one kvq_backup_bench run; $1 = a set-up command before each
beste_kvq() {
    local voor=$1; shift
    local best="" reg=""
    for _ in 1 2 3; do
        eval "$voor"
        local t0 t1 uit
        t0=$(date +%s.%N)
        uit=$("$@")
        t1=$(date +%s.%N)
        local d r
        d=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
        r=$(echo "$uit" | awk '/register/ { for (i = 1; i < NF; i++) if ($i == "register") print $(i + 1) }')
        if [[ -z "$best" ]] || awk -v a="$d" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$d; reg=$r; fi
    done
    echo "$best $reg"
}
beste() {
    local best=""
    for _ in 1 2 3; do
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null
        t1=$(date +%s.%N)
        best=$(echo "$t0 $t1 $best" | awk '{ d = $2 - $1; if ($3 == "" || d < $3) d = d; else d = $3; printf "%.3f", d }')
    done
    echo "$best"
}
deel() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", 100 * a / b }'; }

leeg='rm -rf "$werk/doel" "$KVQ_COMMON_APPDATA"; mkdir -p "$werk/doel"'
read -r eerste eerste_reg < <(beste_kvq "$leeg" "$bench" kopie "$bron" "$werk/doel")
eval "$leeg"; "$bench" kopie "$bron" "$werk/doel" >/dev/null
read -r archief archief_reg < <(beste_kvq : "$bench" kopie "$bron" "$werk/doel")
read -r datum datum_reg < <(KVQ_SNELLE_MODUS=datum beste_kvq : "$bench" kopie "$bron" "$werk/doel")
rm -rf "$werk/rsync"; rsync -a "$bron/" "$werk/rsync/"
rsync_nop=$(beste rsync -a "$bron/" "$werk/rsync/")
rss=$(/usr/bin/time -v "$bench" kopie "$bron" "$werk/doel" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }')
grootte=$(du -cb "$KVQ_COMMON_APPDATA/KVQ Halvik BV"/KVQArchief.db* | tail -1 | cut -f1)

echo "eerste run, kopie:          ${eerste}s, register ${eerste_reg}s ($(deel "$eerste_reg" "$eerste") %)"
echo "snel, gelijk, archief vlag: ${archief}s, register ${archief_reg}s ($(deel "$archief_reg" "$archief") %)"
echo "snel, gelijk, datum:        ${datum}s, register ${datum_reg}s ($(deel "$datum_reg" "$datum") %)"
echo "rsync -a no-op:             ${rsync_nop}s"
echo "piek geheugen re-run:       ${rss} kB"
echo "register op schijf:         ${grootte} bytes"

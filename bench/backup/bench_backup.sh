#!/usr/bin/env bash
# Times the backup engine beside its peers on one deterministic corpus:
#   copy mode vs cp -a and rsync -a; compressed level 9 vs zip -r -9;
#   a fast-mode re-run without changes vs an rsync -a no-op;
#   the two ways to flush a run to the disk: one syncfs at the end (the program's) vs an fdatasync
#   of each file as it is stored (KVQ_SPOELEN=bestand), each round after a sync of the machine;
#   peak memory (/usr/bin/time -v) of copy runs over 10,000 and 100,000 small files.
# Each timing is the best of three rounds with the source in the page cache.
# Usage: bench/backup/bench_backup.sh [path/to/kvq_backup_bench] [files] [mean size]
# Build the program with: cmake -DKVQ_BENCH=ON ... && ninja kvq_backup_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
# shellcheck source=../gemeen.sh
source "$wortel/bench/gemeen.sh"
bench=$(vind_helper "${1:-}" backup/kvq_backup_bench)
aantal=${2:-2000}
gemiddeld=${3:-50000}
for p in rsync zip /usr/bin/time; do command -v "$p" >/dev/null || { echo "$p ontbreekt" >&2; exit 2; }; done

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
bron="$werk/bron"
/usr/bin/python3 "$hier/maak_corpus.py" "$bron" "$aantal" "$gemiddeld"
echo "corpus: $aantal bestanden, $(du -sb "$bron" | cut -f1) bytes"
cat $(find "$bron" -type f) >/dev/null

# best of three wall times of a command; $1 = a set-up command run before each round
beste() {
    local voor=$1; shift
    local best=""
    for _ in 1 2 3; do
        eval "$voor"
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null
        t1=$(date +%s.%N)
        best=$(echo "$t0 $t1 $best" | awk '{ d = $2 - $1; if ($3 == "" || d < $3) d = d; else d = $3; printf "%.3f", d }')
    done
    echo "$best"
}

leeg='rm -rf "$werk/doel"; mkdir -p "$werk/doel"'
kvq_kopie=$(beste "$leeg" "$bench" kopie "$bron" "$werk/doel")
cp_a=$(beste "$leeg" cp -a "$bron" "$werk/doel/")
rsync_a=$(beste "$leeg" rsync -a "$bron/" "$werk/doel/")
kvq_zip=$(beste "$leeg" "$bench" zip "$bron" "$werk/doel" 9)
zip_r=$(beste "$leeg" bash -c "cd '$bron' && zip -q -r -9 '$werk/doel/a.zip' .")
eval "$leeg"; "$bench" kopie "$bron" "$werk/doel" >/dev/null
kvq_snel=$(beste : "$bench" kopie "$bron" "$werk/doel")
eval "$leeg"; rsync -a "$bron/" "$werk/doel/"
rsync_nop=$(beste : rsync -a "$bron/" "$werk/doel/")

echo "kopie:        kvq ${kvq_kopie}s  cp -a ${cp_a}s  rsync -a ${rsync_a}s  (kvq/cp $(verhouding "$kvq_kopie" "$cp_a"))"
echo "niveau 9:     kvq ${kvq_zip}s  zip -r -9 ${zip_r}s  (kvq/zip $(verhouding "$kvq_zip" "$zip_r"))"
echo "snel, gelijk: kvq ${kvq_snel}s  rsync -a ${rsync_nop}s  (kvq/rsync $(verhouding "$kvq_snel" "$rsync_nop"))"

# Flushing: copy mode and compressed level 1 (the flush, not the deflate, is what is measured).
for modus in kopie zip; do
    einde=$(beste "$leeg; sync" env KVQ_SPOELEN=einde "$bench" $modus "$bron" "$werk/doel" 1)
    bestand=$(beste "$leeg; sync" env KVQ_SPOELEN=bestand "$bench" $modus "$bron" "$werk/doel" 1)
    echo "spoelen $modus: syncfs aan het eind ${einde}s  fdatasync per bestand ${bestand}s  (verhouding $(verhouding "$bestand" "$einde"))"
done

# Peak memory must not grow with the number of files.
for n in 10000 100000; do
    rm -rf "$werk/klein" "$werk/doel"
    /usr/bin/python3 "$hier/maak_corpus.py" "$werk/klein" "$n" 100 1000
    rss=$(/usr/bin/time -v "$bench" kopie "$werk/klein" "$werk/doel" 2>&1 >/dev/null |
          awk -F': ' '/Maximum resident/ { print $2 }')
    echo "geheugen:     $n bestanden, piek ${rss} kB"
done

#!/usr/bin/env bash
# Times the restore engine beside its peers on stores of one deterministic corpus:
#   a compressed store with a password vs unzip -P, one process per archive (what a script over
#   the store does) and one process per folder (a wildcard over the folder's archives);
#   a copy store vs cp -a of the store folder.
# Every tool writes into an empty folder; the rounds are interleaved (one of each tool per round)
# and the median of the rounds is reported, stores in the page cache.
# Usage: bench/restore/bench_restore.sh [kvq_restore_bench] [kvq_backup_bench] [files] [mean size] [rounds]
# Build the helpers with: cmake -DKVQ_BENCH=ON ... && ninja kvq_restore_bench kvq_backup_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
source "$wortel/bench/gemeen.sh"
restore=${1:-$(ls -t "$wortel"/build*/restore/kvq_restore_bench 2>/dev/null | head -1 || true)}
backup=${2:-$(ls -t "$wortel"/build*/backup/kvq_backup_bench 2>/dev/null | head -1 || true)}
[[ -x "$restore" && -x "$backup" ]] || { echo "kvq_restore_bench of kvq_backup_bench niet gevonden; bouw met -DKVQ_BENCH=ON" >&2; exit 2; }
restore=$(realpath "$restore")
backup=$(realpath "$backup")
aantal=${3:-3000}
gemiddeld=${4:-100000}
rondes=${5:-5}
wachtwoord="Bench wachtwoord 1"
command -v unzip >/dev/null || { echo "unzip ontbreekt" >&2; exit 2; }

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
bron="$werk/bron"
/usr/bin/python3 "$hier/../backup/maak_corpus.py" "$bron" "$aantal" "$gemiddeld"
echo "corpus: $aantal bestanden, $(du -sb "$bron" | cut -f1) bytes"
"$backup" zip "$bron" "$werk/zip" 6 "$wachtwoord" >/dev/null
"$backup" kopie "$bron" "$werk/kopie" >/dev/null
echo "stores: gecomprimeerd $(du -sb "$werk/zip/BackUpData" | cut -f1) bytes, kopie $(du -sb "$werk/kopie/BackUpData" | cut -f1) bytes"
cat $(find "$werk/zip" "$werk/kopie" -type f) >/dev/null

doel="$werk/doel"
leeg() { rm -rf "$doel"; mkdir -p "$doel"; sync; }

# The helper also prints the engine's own time, without the start-up of the program's libraries.
kvq_zip() { "$restore" "$werk/zip" "$doel" "$wachtwoord" | awk 'NR == 1 { print $2 }' >>"$werk/engine_zip"; }
unzip_per_archief() {
    local store="$werk/zip/BackUpData"
    # unzip makes only the last folder of -d; each folder is made once, when its first file comes.
    (cd "$store" && find . -type f -print0 | while IFS= read -r -d '' f; do
        [[ "${f%/*}" == "${vorige:-}" ]] || { vorige=${f%/*}; mkdir -p "$doel/$vorige"; }
        unzip -qq -P "$wachtwoord" "$f" -d "$doel/${f%/*}"
    done)
}
unzip_per_map() {
    local store="$werk/zip/BackUpData"
    (cd "$store" && find . -type f -printf '%h\0' | sort -zu | while IFS= read -r -d '' m; do
        mkdir -p "$doel/$m"
        unzip -qq -P "$wachtwoord" "$m/*" -d "$doel/$m" >/dev/null 2>&1
    done)
}
kvq_kopie() { "$restore" "$werk/kopie" "$doel" | awk 'NR == 1 { print $2 }' >>"$werk/engine_kopie"; }
cp_a() { cp -a "$werk/kopie/BackUpData/." "$doel/"; }

# Same result first: every tool gives the corpus back.
for gereedschap in kvq_zip unzip_per_archief unzip_per_map kvq_kopie cp_a; do
    leeg
    "$gereedschap"
    diff -r "$bron" "$doel" >/dev/null || { echo "$gereedschap geeft het corpus niet terug" >&2; exit 1; }
done

rm -f "$werk/engine_zip" "$werk/engine_kopie"
for ((r = 0; r < rondes; r++)); do
    for gereedschap in kvq_zip unzip_per_archief unzip_per_map kvq_kopie cp_a; do
        meet "$gereedschap"
    done
done
z=$(mediaan kvq_zip); ua=$(mediaan unzip_per_archief); um=$(mediaan unzip_per_map)
k=$(mediaan kvq_kopie); c=$(mediaan cp_a)
# The validation runs wrote an engine time too; only the timed rounds count.
ez=$(tail -n "$rondes" "$werk/engine_zip" | mediaan_van); ek=$(tail -n "$rondes" "$werk/engine_kopie" | mediaan_van)
echo "mediaan van $rondes rondes (proces; tussen haakjes de engine zelf):"
echo "gecomprimeerd: kvq ${z}s (${ez}s)  unzip -P per archief ${ua}s  unzip -P per map ${um}s"
echo "               kvq/unzip per archief $(verhouding "$z" "$ua")  kvq/unzip per map $(verhouding "$z" "$um") ($(verhouding "$ez" "$um"))"
echo "kopie:         kvq ${k}s (${ek}s)  cp -a ${c}s  kvq/cp $(verhouding "$k" "$c") ($(verhouding "$ek" "$c"))"

#!/usr/bin/env bash
# Times a restore of a whole server store (pyftpdlib on 127.0.0.1, active mode as our client uses)
# into an empty folder beside the same work done by standard tools: `lftp mirror` of the store
# folder followed by `unzip -P` of its archives, once per folder with a wildcard (the fair
# single-process peer; once per archive, what a naive script does, is only checked).
# Every tool's result is checked with diff -r against the corpus first; then the rounds are
# interleaved (one of each tool per round) and the median is taken.
# Usage: bench/restore/bench_ftp_restore.sh [build folder] [files] [mean size] [rounds]
# Build the helpers with: cmake -DKVQ_BENCH=ON ... && ninja kvq_ftp_bench kvq_restore_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
source "$wortel/bench/gemeen.sh"
bouw=${1:-$(dirname "$(dirname "$(ls -t "$wortel"/build*/restore/kvq_restore_bench 2>/dev/null | head -1)")")}
restore=$(realpath "$bouw/restore/kvq_restore_bench")
ftp_bench=$(realpath "$bouw/backup/kvq_ftp_bench")
[[ -x "$restore" && -x "$ftp_bench" ]] || { echo "bouw kvq_restore_bench en kvq_ftp_bench (-DKVQ_BENCH=ON)" >&2; exit 2; }
aantal=${2:-3000}
gemiddeld=${3:-20000}
rondes=${4:-3}
wachtwoord="Bench wachtwoord 1"
command -v lftp >/dev/null || { echo "lftp ontbreekt (apt-get install lftp)" >&2; exit 2; }
command -v unzip >/dev/null || { echo "unzip ontbreekt" >&2; exit 2; }

werk=$(mktemp -d)
server_pid=
opruimen() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$werk"; }
trap opruimen EXIT
bron="$werk/bron"
/usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron" "$aantal" "$gemiddeld"
echo "corpus: $aantal bestanden, $(du -sb "$bron" | cut -f1) bytes"

home="$werk/home"
klant="$home/Backup_Klanten/klant"
mkdir -p "$klant"
start_ftp_server "$werk" "$home"

"$ftp_bench" "$bron" "127.0.0.1:$poort" klant geheim 6 "$wachtwoord" >/dev/null
echo "store op de server: $(find "$klant/BackUpData" -type f | wc -l) archieven, $(du -sb "$klant/BackUpData" | cut -f1) bytes"
cat $(find "$klant" -type f) >/dev/null

doel="$werk/doel"
spiegel="$werk/spiegel"
leeg() { rm -rf "$doel" "$spiegel"; mkdir -p "$doel" "$spiegel"; sync; wacht_op_poorten; }

kvq() { "$restore" --ftp "127.0.0.1:$poort" klant geheim "$doel" "$wachtwoord" >/dev/null; }
haal() {
    lftp -u klant,geheim -p "$poort" \
        -e "set ftp:passive-mode off; set net:max-retries 1; mirror /Backup_Klanten/klant/BackUpData '$spiegel'; quit" \
        127.0.0.1
}
lftp_unzip_per_map() {
    haal
    (cd "$spiegel" && find . -type f -printf '%h\0' | sort -zu | while IFS= read -r -d '' m; do
        mkdir -p "$doel/$m"
        unzip -qq -P "$wachtwoord" "$m/*" -d "$doel/$m" >/dev/null 2>&1
    done)
}
lftp_unzip_per_archief() {
    haal
    (cd "$spiegel" && find . -type f -print0 | while IFS= read -r -d '' f; do
        [[ "${f%/*}" == "${vorige:-}" ]] || { vorige=${f%/*}; mkdir -p "$doel/$vorige"; }
        unzip -qq -P "$wachtwoord" "$f" -d "$doel/${f%/*}"
    done)
}
alleen_lftp() { haal; }

# One process per archive is checked for its result but not timed: it is not the peer to beat.
gereedschappen=(kvq lftp_unzip_per_map alleen_lftp)
# A restore elsewhere puts the content of the first level where the selection branches in the
# target itself: with one top folder in the corpus, that folder's content.
eerste=("$bron"/*)
verwacht_kvq=$bron
[[ ${#eerste[@]} == 1 && -d ${eerste[0]} ]] && verwacht_kvq=${eerste[0]}
for gereedschap in kvq lftp_unzip_per_map lftp_unzip_per_archief; do
    leeg
    "$gereedschap"
    verwacht=$bron
    [[ $gereedschap == kvq ]] && verwacht=$verwacht_kvq
    diff -r "$verwacht" "$doel" >/dev/null || { echo "$gereedschap geeft het corpus niet terug" >&2; exit 1; }
done

for ((r = 0; r < rondes; r++)); do
    for gereedschap in "${gereedschappen[@]}"; do
        meet "$gereedschap"
    done
done
k=$(mediaan kvq); um=$(mediaan lftp_unzip_per_map); l=$(mediaan alleen_lftp)
echo "mediaan van $rondes rondes:"
echo "kvq restore van de server:        ${k}s"
echo "lftp mirror + unzip -P per map:    ${um}s  (kvq/peer $(verhouding "$k" "$um"))"
echo "lftp mirror alleen:                ${l}s"

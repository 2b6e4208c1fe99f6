#!/usr/bin/env bash
# Times a remote backup to a local FTP server (pyftpdlib, active mode as our client uses) beside
# the same work done by standard tools: a local compressed run of ours (kvq_backup_bench zip)
# followed by `lftp mirror -R` of the resulting store to the same server.
# Each timing is the best of three rounds with the source in the page cache and an empty
# customer folder on the server.
# Usage: bench/ftp/bench_ftp.sh [build folder] [files] [mean size]
# Build the helpers with: cmake -DKVQ_BENCH=ON ... && ninja kvq_ftp_bench kvq_backup_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
source "$wortel/bench/gemeen.sh"
bouw=${1:-$(dirname "$(dirname "$(ls -t "$wortel"/build*/backup/kvq_ftp_bench 2>/dev/null | head -1)")")}
ftp_bench=$(realpath "$bouw/backup/kvq_ftp_bench")
zip_bench=$(realpath "$bouw/backup/kvq_backup_bench")
[[ -x "$ftp_bench" && -x "$zip_bench" ]] || { echo "bouw kvq_ftp_bench en kvq_backup_bench (-DKVQ_BENCH=ON)" >&2; exit 2; }
aantal=${2:-3000}
gemiddeld=${3:-20000}
command -v lftp >/dev/null || { echo "lftp ontbreekt (apt-get install lftp)" >&2; exit 2; }

werk=$(mktemp -d)
server_pid=
opruimen() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$werk"; }
trap opruimen EXIT
bron="$werk/bron"
/usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron" "$aantal" "$gemiddeld"
echo "corpus: $aantal bestanden, $(du -sb "$bron" | cut -f1) bytes"
cat $(find "$bron" -type f) >/dev/null

# The tests' server: one user whose home holds Backup_Klanten/<user>.
home="$werk/home"
klant="$home/Backup_Klanten/klant"
mkdir -p "$klant"
start_ftp_server "$werk" "$home"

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

leeg_server='rm -rf "$klant"; mkdir -p "$klant"'
leeg_lokaal='rm -rf "$werk/doel"; mkdir -p "$werk/doel"'
spiegel() {
    lftp -u klant,geheim -p "$poort" \
        -e "set ftp:passive-mode off; set net:max-retries 1; mirror -R --no-perms '$werk/doel' /Backup_Klanten/klant; quit" \
        127.0.0.1
}

kvq_ftp=$(beste "$leeg_server" "$ftp_bench" "$bron" "127.0.0.1:$poort" klant geheim 9)
# The last round must have stored every file without a problem.
opgeslagen=$(find "$klant/BackUpData" -type f | wc -l)
[[ "$opgeslagen" == "$aantal" ]] || { echo "server-run: $opgeslagen van $aantal bestanden" >&2; exit 1; }
kvq_zip=$(beste "$leeg_lokaal" "$zip_bench" zip "$bron" "$werk/doel" 9)
# The store of the last local round is what lftp sends.
lftp_r=$(beste "$leeg_server" spiegel)
[[ -d "$klant/BackUpData" ]] || { echo "lftp heeft de store niet overgezet" >&2; exit 1; }

som=$(awk -v a="$kvq_zip" -v b="$lftp_r" 'BEGIN { printf "%.3f", a + b }')
echo "kvq op de server:          ${kvq_ftp}s"
echo "kvq lokaal niveau 9:       ${kvq_zip}s"
echo "lftp mirror -R van store:  ${lftp_r}s"
echo "som peers:                 ${som}s  (kvq/som $(awk -v a="$kvq_ftp" -v b="$som" 'BEGIN { printf "%.2f", a / b }'))"
awk -v f="$kvq_ftp" -v z="$kvq_zip" -v l="$lftp_r" -v n="$aantal" 'BEGIN {
    printf "per bestand: kvq FTP-deel %.2f ms (server-run min lokale run), lftp %.2f ms\n",
           (f - z) * 1000 / n, l * 1000 / n }'

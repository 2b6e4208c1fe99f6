#!/usr/bin/env bash
# A backup to the server over an office's internet line: the tests' FTP server holds every reply
# back by one round trip and throttles data (2.5 MB/s up, 6 MB/s down), and the same work is done
# by the program and by lftp, one and four connections, in interleaved rounds (A B C A B C):
# - first backup: our run to an empty customer folder; lftp uploads our own local store of the
#   same corpus (the same bytes);
# - no-change re-run: our fast run by archive flag; lftp mirror -R of the unchanged store.
# lftp runs passive: several of its connections in active mode hang against pyftpdlib.
# Usage: bench/ftp/bench_lijn.sh [build folder] [files] [round trip ms] [rounds]
# Build the helpers with: cmake -DKVQ_BENCH=ON ... && ninja kvq_ftp_bench kvq_backup_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
source "$wortel/bench/gemeen.sh"
bouw=${1:-$(dirname "$(dirname "$(ls -t "$wortel"/build*/backup/kvq_ftp_bench 2>/dev/null | head -1)")")}
ftp_bench=$(realpath "$bouw/backup/kvq_ftp_bench")
zip_bench=$(realpath "$bouw/backup/kvq_backup_bench")
[[ -x "$ftp_bench" && -x "$zip_bench" ]] || { echo "bouw kvq_ftp_bench en kvq_backup_bench (-DKVQ_BENCH=ON)" >&2; exit 2; }
aantal=${2:-2000}
rtt=${3:-20}
rondes=${4:-2}
command -v lftp >/dev/null || { echo "lftp ontbreekt (apt-get install lftp)" >&2; exit 2; }

werk=$(mktemp -d)
server_pid=
opruimen() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$werk"; }
trap opruimen EXIT
bron="$werk/bron"
/usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron" "$aantal" 20000
mappen=$(find "$bron" -type d | wc -l)
echo "corpus: $aantal bestanden in $mappen mappen, $(du -sb "$bron" | cut -f1) bytes; round trip ${rtt} ms"
cat $(find "$bron" -type f) >/dev/null

home="$werk/home"
klant="$home/Backup_Klanten/klant"
mkdir -p "$klant"
start_ftp_server "$werk" "$home" --vertraging "$rtt" --op 2500000 --af 6000000

# Our local store of the corpus: what lftp sends.
"$zip_bench" zip "$bron" "$werk/doel" 9 >/dev/null

tijd() { # wall time of a command in seconds
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || echo "mislukt: $*" >&2
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }'
}
kvq() { KVQ_BENCH_INSTELLINGEN="$werk/instellingen" "$ftp_bench" "$bron" "127.0.0.1:$poort" klant geheim 9; }
spiegel() { # $1 = connections, $2 = customer subfolder
    lftp -u klant,geheim -p "$poort" \
        -e "set ftp:passive-mode on; set net:max-retries 1; mirror -R --no-perms --parallel=$1 '$werk/doel' /Backup_Klanten/klant/$2; quit" \
        127.0.0.1
}
leeg() { rm -rf "$klant" "$werk/instellingen"; mkdir -p "$klant" "$werk/instellingen"; }

declare -A som
for ronde in $(seq "$rondes"); do
    leeg; wacht_op_poorten
    a=$(tijd kvq); b=$(tijd kvq)
    c=$(tijd spiegel 1 l1); d=$(tijd spiegel 1 l1)
    e=$(tijd spiegel 4 l4); f=$(tijd spiegel 4 l4)
    echo "ronde $ronde: eerste back-up kvq $a s, lftp $c s, lftp x4 $e s; zonder wijziging kvq $b s, lftp $d s, lftp x4 $f s"
    for k in a b c d e f; do som[$k]=$(awk -v s="${som[$k]:-0}" -v t="${!k}" 'BEGIN { print s + t }'); done
done
gem() { awk -v s="${som[$1]}" -v n="$rondes" 'BEGIN { printf "%.1f", s / n }'; }
echo
echo "| werk | kvq | lftp mirror -R | lftp mirror -R --parallel=4 |"
echo "|---|---|---|---|"
echo "| eerste back-up | $(gem a) s | $(gem c) s | $(gem e) s |"
echo "| zonder wijziging | $(gem b) s | $(gem d) s | $(gem f) s |"

#!/usr/bin/env bash
# What the run list costs: the backup engine with and without it (KVQ_LIJST=uit: no list, no
# hashes), interleaved A B A B on one corpus at a user's size, copy mode and compressed level 9,
# a first run into an empty store and a re-run in which nothing changed. Prints the medians and
# the ratio with/without per case; the target is at most 1.10.
# Usage: bench/backup/bench_lijst.sh [path/to/kvq_backup_bench] [files] [mean size] [rounds]
# Build the program with: cmake -DKVQ_BENCH=ON ... && ninja kvq_backup_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
# shellcheck source=../gemeen.sh
source "$wortel/bench/gemeen.sh"
bench=$(vind_helper "${1:-}" backup/kvq_backup_bench)
aantal=${2:-20000}
gemiddeld=${3:-20000}
rondes=${4:-5}

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
bron="$werk/bron"
/usr/bin/python3 "$hier/maak_corpus.py" "$bron" "$aantal" "$gemiddeld"
echo "corpus: $aantal bestanden, $(du -sb "$bron" | cut -f1) bytes; $rondes rondes"
cat $(find "$bron" -type f) >/dev/null
export KVQ_COMMON_APPDATA="$werk/instellingen"

leeg() { rm -rf "$werk/doel"; mkdir -p "$werk/doel"; sync; }
niets() { :; }
draai() { KVQ_LIJST=$1 "$bench" "$2" "$bron" "$werk/doel" 9 >/dev/null; }
kopie_met() { draai aan kopie; }
kopie_zonder() { draai uit kopie; }
zip_met() { draai aan zip; }
zip_zonder() { draai uit zip; }
# The same function names for the re-runs: each round starts from a store its own kind made.
vul_kopie_met() { leeg; draai aan kopie; }
vul_kopie_zonder() { leeg; draai uit kopie; }
vul_zip_met() { leeg; draai aan zip; }
vul_zip_zonder() { leeg; draai uit zip; }
herhaal_kopie_met() { draai aan kopie; }
herhaal_kopie_zonder() { draai uit kopie; }
herhaal_zip_met() { draai aan zip; }
herhaal_zip_zonder() { draai uit zip; }

for _ in $(seq "$rondes"); do
    for vorm in kopie zip; do
        meet "${vorm}_met" leeg
        meet "${vorm}_zonder" leeg
        meet "herhaal_${vorm}_met" "vul_${vorm}_met"
        meet "herhaal_${vorm}_zonder" "vul_${vorm}_zonder"
    done
done
for geval in kopie zip herhaal_kopie herhaal_zip; do
    met=$(mediaan "${geval}_met")
    zonder=$(mediaan "${geval}_zonder")
    printf '%-14s met lijst %7.3fs  zonder %7.3fs  verhouding %s\n' "$geval" "$met" "$zonder" \
        "$(verhouding "$met" "$zonder")"
done

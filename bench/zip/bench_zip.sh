#!/usr/bin/env bash
# Times storing one ~100 MB mixed file at level 9 with the ZIP component beside Info-ZIP zip -9,
# plain and with a password, three rounds each (best and median wall time).
# Usage: bench/zip/bench_zip.sh [path/to/kvq_zip_bench]
# The bench program is built with: cmake -DKVQ_BENCH=ON ... && ninja kvq_zip_bench
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
bench=${1:-$(ls -t "$wortel"/build*/platform/zip/kvq_zip_bench "$wortel"/build*/*/platform/zip/kvq_zip_bench 2>/dev/null | head -1 || true)}
[[ -x "$bench" ]] || { echo "kvq_zip_bench niet gevonden; bouw met -DKVQ_BENCH=ON" >&2; exit 2; }
bench=$(realpath "$bench")
command -v zip >/dev/null || { echo "zip (Info-ZIP) ontbreekt" >&2; exit 2; }

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
bron="$werk/gemengd.dat"

# Deterministic corpus: 1 MiB blocks, about seven in ten text lines drawn from a fixed pool, the
# rest random bytes, 100 blocks.
/usr/bin/python3 - "$bron" <<'PY'
import random, sys
rng = random.Random(20240501)
woorden = ("back-up bestand map archief terugzetten wachtwoord station regel tekst gegevens "
           "klant rapport januari februari maart april mei juni juli augustus kopie").split()
regels = [(" ".join(rng.choice(woorden) for _ in range(rng.randint(4, 14))) + f" {i}\r\n").encode()
          for i in range(4096)]
blok = 1 << 20
with open(sys.argv[1], "wb") as f:
    for b in range(100):
        if rng.random() < 0.7:
            uit = bytearray()
            while len(uit) < blok:
                uit += regels[rng.randrange(len(regels))]
            f.write(bytes(uit[:blok]))
        else:
            f.write(rng.randbytes(blok))
PY

tijd() { # prints wall seconds of a command
    local begin eind
    begin=$(date +%s.%N)
    "$@" >/dev/null
    eind=$(date +%s.%N)
    echo "$eind - $begin" | bc
}

rondes=3
meet() { # label, then the command; archive is $werk/uit.zip
    local label=$1; shift
    local tijden=()
    for _ in $(seq $rondes); do
        rm -f "$werk/uit.zip"
        tijden+=("$(tijd "$@")")
        [[ -s "$werk/uit.zip" ]] || { echo "$label: geen archief gemaakt" >&2; exit 1; }
    done
    local gesorteerd
    gesorteerd=$(printf '%s\n' "${tijden[@]}" | sort -n)
    printf '%-28s best %6.2f s  mediaan %6.2f s  archief %d bytes\n' "$label" \
        "$(echo "$gesorteerd" | head -1)" "$(echo "$gesorteerd" | sed -n 2p)" "$(stat -c %s "$werk/uit.zip")"
}

echo "bron: $(stat -c %s "$bron") bytes, $(nproc) cores"
cd "$werk"
meet "kvq_zip_bench niveau 9" "$bench" "$werk/uit.zip" "$bron" 9
meet "zip -9" zip -q -9 -j "$werk/uit.zip" "$bron"
meet "kvq_zip_bench 9 wachtwoord" "$bench" "$werk/uit.zip" "$bron" 9 GandeWulp
meet "zip -9 -P" zip -q -9 -j -P GandeWulp "$werk/uit.zip" "$bron"

#!/usr/bin/env bash
# The two re-runs of the peer benchmark alone, for quick rounds while working on them: on the
# gemengd corpus (20,000 files, about 400 MB), a fast re-run by date with nothing changed beside an
# rsync -a no-op, and one after every 50th file got a line more and a later time beside rsync -a
# of the changed tree (each round from the store and settings of the first backup, brought back
# by rsync). Interleaved rounds, medians and ratios. The corpus stays in KVQ_BENCH_WERK between
# calls when that is given.
#
# Variables (all optional):
#   KVQ_PROGRAMMA     kvq-backup (default: build-test/app/kvq-backup of this checkout)
#   KVQ_BENCH_RONDES  rounds (default 5)
#   KVQ_BENCH_WERK    a folder for the corpus, stores and peer copies (default: a new one in /tmp)
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
# shellcheck source=bench/gemeen.sh
source "$wortel/bench/gemeen.sh"
programma=$(realpath "${KVQ_PROGRAMMA:-$wortel/build-test/app/kvq-backup}")
[[ -x "$programma" ]] || { echo "programma niet gevonden: $programma (zet KVQ_PROGRAMMA)" >&2; exit 2; }
command -v rsync >/dev/null || { echo "rsync ontbreekt" >&2; exit 2; }
rondes=${KVQ_BENCH_RONDES:-5}
set_wachtwoord=TorvaQelm
if [[ -n "${KVQ_BENCH_WERK:-}" ]]; then
    werk=$(realpath "$KVQ_BENCH_WERK")
else
    werk=$(mktemp -d)
    trap 'rm -rf "$werk"' EXIT
fi

bron="$werk/bron"
if [[ ! -d "$bron/gemengd" ]]; then
    rm -rf "$bron"
    mkdir -p "$bron"
    /usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron/gemengd" 20000 13300 13 3 60000000
fi
# The 2 % case changes its own copy in place after its first backup, as the full benchmark does:
# the source keeps its path, so the run finds its register as a user's re-run does.
rm -rf "$bron/gemengd2"
cp -a "$bron/gemengd" "$bron/gemengd2"

# A case as the peer benchmark makes one (maak_geval), a copy set with fast mode by date, and its
# first backup.
geval() { maak_geval "$werk/kvq/$1" "$2" 0N9J0NN; }
draai() {
    local k="$werk/kvq/$1"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KVQ_COMMON_APPDATA="$k/app" XDG_RUNTIME_DIR="$k/run" \
        TEMP="$k/tmp" "$programma" backup Nacht >"$k/uit.txt" 2>&1 ||
        { echo "kvq-backup backup Nacht ($1) eindigde niet met status 0:" >&2; cat "$k/uit.txt" >&2; exit 1; }
}
geval nop "$bron/gemengd"
draai nop
geval wijzig "$bron/gemengd2"
draai wijzig
(cd "$bron/gemengd2" && find . -type f | LC_ALL=C sort | awk 'NR % 50 == 0' | while IFS= read -r f; do
    printf 'gewijzigd\r\n' >>"$f"
    touch -d @1800000000 "$f"
done)
rsync -a --delete "$werk/kvq/wijzig/" "$werk/kvq/wijzig.voor/"
mkdir -p "$werk/peer"
rsync -a "$bron/gemengd/" "$werk/peer/nop/"

leeg() { sync; }
kvq_nop() { draai nop; }
rsync_nop() { rsync -a "$bron/gemengd/" "$werk/peer/nop/"; }
kvq_wijzig_voor() { rsync -a --delete "$werk/kvq/wijzig.voor/" "$werk/kvq/wijzig/"; sync; }
kvq_wijzig() { draai wijzig; }
rsync_wijzig_voor() { rsync -a --delete "$bron/gemengd/" "$werk/peer/wijzig/"; sync; }
rsync_wijzig() { rsync -a "$bron/gemengd2/" "$werk/peer/wijzig/"; }
for _ in $(seq "$rondes"); do
    meet kvq_nop
    meet rsync_nop
    meet kvq_wijzig kvq_wijzig_voor
    meet rsync_wijzig rsync_wijzig_voor
done
printf '| case | kvq-backup | rsync -a | ratio |\n|---|---|---|---|\n'
printf '| nothing changed | %s s | %s s | %s× |\n' "$(mediaan kvq_nop)" "$(mediaan rsync_nop)" \
    "$(verhouding "$(mediaan kvq_nop)" "$(mediaan rsync_nop)")"
printf '| 400 files (2 %%) changed | %s s | %s s | %s× |\n' "$(mediaan kvq_wijzig)" "$(mediaan rsync_wijzig)" \
    "$(verhouding "$(mediaan kvq_wijzig)" "$(mediaan rsync_wijzig)")"

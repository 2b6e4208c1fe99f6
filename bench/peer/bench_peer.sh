#!/usr/bin/env bash
# Times the whole program at a user's size, started unattended as the scheduler starts it
# (kvq-backup backup Nacht, a set file and settings of its own), beside the tools a
# user would script instead, on three deterministic corpora:
#   gemengd: mixed files in many folders, a few of them large:
#     copy mode first backup vs cp -a and rsync -a; level 9 first backup vs zip -r -9 and
#     tar | pigz -9 -p 2, and the store's size vs zip's archive; a fast re-run (by date) without
#     changes vs an rsync no-op; a re-run after 2 % of the files changed vs rsync's re-run;
#     restore of a level 9 store with a password (kvq_restore_bench: the restore engine on the
#     store, as a process) vs unzip -P over the same per-file archives;
#   klein: tiny files, 1,000 a folder: copy first backup vs rsync -a, level 9 vs zip -r -9,
#     re-run vs rsync no-op, and the program's peak memory;
#   eenmap: small files all in one folder: copy first backup vs rsync -a, re-run vs rsync no-op.
# Rounds are interleaved (one of each tool per round, each after an untimed preparation and a
# sync) and the median is reported. Warm: the sources are in the page cache (dropping it needs
# root), as in the other benchmarks.
#
# Variables (all optional):
#   KVQ_PROGRAMMA       the program (default: build-test/app/kvq-backup of this checkout; KVQBackUp
#                       is started as "KVQBackUp /Nacht", anything else as "... backup Nacht")
#   KVQ_RESTORE_BENCH   kvq_restore_bench (-DKVQ_BENCH=ON; default: the newest in build*/restore)
#   KVQ_BENCH_SCHAAL    multiplies the corpora's file counts and the large files (default 1)
#   KVQ_BENCH_RONDES    rounds (default 3)
#   KVQ_BENCH_GEMENGD, KVQ_BENCH_KLEIN, KVQ_BENCH_EENMAP   file counts, instead of the scaled ones
#   KVQ_BENCH_WERK      an empty folder for corpora and stores (default: a new one in /tmp;
#                       about 8 GB at full size)
#   KVQ_BENCH_README    1 writes the table into bench/README.md, 0 never; by default only at
#                       full size (scale 1, no count overrides)
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
# shellcheck source=bench/gemeen.sh
source "$wortel/bench/gemeen.sh"

programma=${KVQ_PROGRAMMA:-$wortel/build-test/app/kvq-backup}
# shellcheck disable=SC2012 # the newest build's helper, by time
restore=${KVQ_RESTORE_BENCH:-$(ls -t "$wortel"/build*/restore/kvq_restore_bench 2>/dev/null | head -1 || true)}
[[ -x "$programma" ]] || { echo "programma niet gevonden: $programma (zet KVQ_PROGRAMMA)" >&2; exit 2; }
[[ -x "$restore" ]] ||
    { echo "kvq_restore_bench niet gevonden (zet KVQ_RESTORE_BENCH; bouw met -DKVQ_BENCH=ON)" >&2; exit 2; }
programma=$(realpath "$programma")
if [[ "$(basename "$programma")" == KVQBackUp ]]; then opdracht=(/Nacht); else opdracht=(backup Nacht); fi
restore=$(realpath "$restore")
for p in cp rsync zip unzip tar diff /usr/bin/time; do
    command -v "$p" >/dev/null || { echo "$p ontbreekt" >&2; exit 2; }
done
command -v pigz >/dev/null || { echo "pigz ontbreekt: apt-get install pigz" >&2; exit 2; }

schaal=${KVQ_BENCH_SCHAAL:-1}
rondes=${KVQ_BENCH_RONDES:-3}
geschaald() { awk -v n="$1" -v s="$schaal" 'BEGIN { v = int(n * s + 0.5); print (v < 1 ? 1 : v) }'; }
n_gemengd=${KVQ_BENCH_GEMENGD:-$(geschaald 20000)}
n_klein=${KVQ_BENCH_KLEIN:-$(geschaald 100000)}
n_eenmap=${KVQ_BENCH_EENMAP:-$(geschaald 50000)}
grootste=$(geschaald 60000000)
volle_maat=0
[[ "$schaal" == 1 && -z "${KVQ_BENCH_GEMENGD:-}${KVQ_BENCH_KLEIN:-}${KVQ_BENCH_EENMAP:-}" ]] && volle_maat=1
readme=${KVQ_BENCH_README:-$volle_maat}
wachtwoord="Bench wachtwoord 1"
# The program's default for the password of set files; the set is written as the program writes it.
set_wachtwoord=TorvaQelm

if [[ -n "${KVQ_BENCH_WERK:-}" ]]; then
    werk=$(realpath "$KVQ_BENCH_WERK")
    [[ -d "$werk" && -z "$(ls -A "$werk")" ]] || { echo "KVQ_BENCH_WERK moet een lege map zijn" >&2; exit 2; }
    trap 'rm -rf "${werk:?}"/*' EXIT
else
    werk=$(mktemp -d)
    trap 'rm -rf "$werk"' EXIT
fi
belasting_begin=$(cut -d' ' -f1-3 /proc/loadavg)

# Corpora. gemengd: ~13 files a folder, mean 13.3 kB (seven in ten text), plus three large files
# of 30 to 60 MB: about 400 MB in 1,500 folders at full size.
bron="$werk/bron"
mkdir -p "$bron"
/usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron/gemengd" "$n_gemengd" 13300 13 3 "$grootste"
/usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron/klein" "$n_klein" 100 1000
/usr/bin/python3 "$wortel/bench/backup/maak_corpus.py" "$bron/eenmap" "$n_eenmap" 100 "$n_eenmap"
# The one folder itself is the source (mapped as D:), not the two levels above it.
eenmap="$bron/eenmap/m000/s000"
# The 2 % change: a copy of gemengd in which every 50th file (by name) gets a line more and a later
# time, made after the copy's first backup.
cp -a "$bron/gemengd" "$bron/gemengd2"
beschrijf() { echo "$(find "$1" -type f | wc -l) files, $(find "$1" -type d | wc -l) folders, $(du -sb "$1" | cut -f1) bytes"; }
corpus_g=$(beschrijf "$bron/gemengd")
corpus_k=$(beschrijf "$bron/klein")
corpus_e=$(beschrijf "$eenmap")
echo "gemengd: $corpus_g"
echo "klein:   $corpus_k"
echo "eenmap:  $corpus_e"

# A case of the program (maak_geval in gemeen.sh) below the work folder.
# kvq_geval <case> <source> <set options> [password]
kvq_geval() { maak_geval "$werk/kvq/$1" "$2" "$3" "${4:-}"; }
# kvq_draai <case>: one unattended run; anything but status 0 ends the benchmark. Peak memory
# (kB) of the case's runs goes to piek[case].
declare -A piek
kvq_draai() {
    local k="$werk/kvq/$1" rss
    if ! /usr/bin/time -v -o "$k/time.txt" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        KVQ_COMMON_APPDATA="$k/app" XDG_RUNTIME_DIR="$k/run" TEMP="$k/tmp" \
        "$programma" "${opdracht[@]}" >"$k/uit.txt" 2>"$k/fout.txt"; then
        echo "$programma ${opdracht[*]} ($1) eindigde niet met status 0:" >&2
        cat "$k/uit.txt" "$k/fout.txt" "$k/time.txt" >&2
        exit 1
    fi
    rss=$(awk -F': ' '/Maximum resident/ { print $2 }' "$k/time.txt")
    ((rss > ${piek[$1]:-0})) && piek[$1]=$rss
    return 0
}
store() { echo "$werk/kvq/$1/e/Doel"; }
# The result of a run holds the source, file for file.
zelfde() { diff -r "$1" "$2" >/dev/null || { echo "$3: $2 is niet gelijk aan $1" >&2; exit 1; }; }

peer="$werk/peer"
mkdir -p "$peer"
doel="$peer/doel"
leeg() { rm -rf "$doel"; mkdir -p "$doel"; sync; }
niets() { sync; }

# --- gemengd
kvq_g_kopie_voor() { kvq_geval g_kopie "$bron/gemengd" 0N9J0NN; sync; }
kvq_g_kopie() { kvq_draai g_kopie; }
cp_g() { cp -a "$bron/gemengd" "$doel/"; }
# What the program promises at its end, that the copy is on the disk, asked of cp: a syncfs of the
# destination's file system.
cp_sync_g() { cp -a "$bron/gemengd" "$doel/" && sync -f "$doel"; }
rsync_g() { rsync -a "$bron/gemengd/" "$doel/"; }
kvq_g_zip9_voor() { kvq_geval g_zip9 "$bron/gemengd" 0J9J0NN; sync; }
kvq_g_zip9() { kvq_draai g_zip9; }
zip_g() { (cd "$bron/gemengd" && zip -r -9 -q "$doel/a.zip" .); }
# zip's archive is measured before the next tool empties the folder.
tar_pigz_g_voor() { zip_grootte=$(stat -c %s "$doel/a.zip"); leeg; }
tar_pigz_g() { tar -cf - -C "$bron/gemengd" . | pigz -9 -p 2 >"$doel/a.tar.gz"; }
# Re-runs without a change: the program's copy store and rsync's copy, made once.
kvq_g_snel() { kvq_draai g_snel; }
rsync_g_nop() { rsync -a "$bron/gemengd/" "$peer/g_nop/"; }
# The 2 % change: each round starts from the store and settings (register) of the first backup,
# brought back as rsync brings back its own copy: a store copied afresh would make the run pay
# for a first look at every new folder (relatime writes its access time), which no real re-run does.
kvq_g_wijzig_voor() {
    rsync -a --delete "$werk/kvq/g_wijzig.voor/" "$werk/kvq/g_wijzig/"
    sync
}
kvq_g_wijzig() { kvq_draai g_wijzig; }
rsync_g_wijzig_voor() { rsync -a --delete "$bron/gemengd/" "$peer/g_wijzig/"; sync; }
rsync_g_wijzig() { rsync -a "$bron/gemengd2/" "$peer/g_wijzig/"; }
# Restore of a level 9 store with a password, made once.
kvq_r() {
    "$restore" "$(store g_herstel)" "$doel" "$wachtwoord" >"$werk/herstel.txt" ||
        { echo "kvq_restore_bench eindigde niet met status 0:" >&2; cat "$werk/herstel.txt" >&2; exit 1; }
}
# unzip makes only the last folder of -d; each folder is made once, when its first file comes.
unzip_r() {
    (cd "$(store g_herstel)/BackUpData" && find . -type f -print0 | while IFS= read -r -d '' f; do
        [[ "${f%/*}" == "${vorige:-}" ]] || { vorige=${f%/*}; mkdir -p "$doel/$vorige"; }
        unzip -qq -P "$wachtwoord" "$f" -d "$doel/${f%/*}"
    done)
}
# The fair single-process-per-folder form: a wildcard over the folder's archives.
unzip_map_r() {
    (cd "$(store g_herstel)/BackUpData" && find . -type f -printf '%h\0' | sort -zu | while IFS= read -r -d '' m; do
        mkdir -p "$doel/$m"
        # With a wildcard unzip counts the archives on standard error; its status still counts.
        unzip -qq -P "$wachtwoord" "$m/*" -d "$doel/$m" 2>/dev/null
    done)
}

# --- klein
kvq_k_kopie_voor() { kvq_geval k_kopie "$bron/klein" 0N9J0NN; sync; }
kvq_k_kopie() { kvq_draai k_kopie; }
rsync_k() { rsync -a "$bron/klein/" "$doel/"; }
kvq_k_zip9_voor() { kvq_geval k_zip9 "$bron/klein" 0J9J0NN; sync; }
kvq_k_zip9() { kvq_draai k_zip9; }
zip_k() { (cd "$bron/klein" && zip -r -9 -q "$doel/a.zip" .); }
kvq_k_snel() { kvq_draai k_snel; }
rsync_k_nop() { rsync -a "$bron/klein/" "$peer/k_nop/"; }

# --- eenmap
kvq_e_kopie_voor() { kvq_geval e_kopie "$eenmap" 0N9J0NN; sync; }
kvq_e_kopie() { kvq_draai e_kopie; }
rsync_e() { rsync -a "$eenmap/" "$doel/"; }
kvq_e_snel() { kvq_draai e_snel; }
rsync_e_nop() { rsync -a "$eenmap/" "$peer/e_nop/"; }

# kvq_controle <case> <expected>: one untimed re-run, which must write just that many files into
# the store (a copy keeps its source's time, so they are found by their change time).
kvq_controle() {
    local n merk="$werk/kvq/$1/merk"
    touch "$merk"
    sleep 0.01
    kvq_draai "$1"
    n=$(find "$(store "$1")/BackUpData" -type f -cnewer "$merk" | wc -l)
    ((n == $2)) || { echo "$1: de herhaling schreef $n bestanden in de store, verwacht $2" >&2; exit 1; }
}

# Untimed: the states the re-runs and the restore start from, each checked against its source.
kvq_geval g_snel "$bron/gemengd" 0N9J0NN
kvq_draai g_snel
zelfde "$bron/gemengd" "$(store g_snel)/BackUpData" "kopie"
rsync -a "$bron/gemengd/" "$peer/g_nop/"
kvq_geval g_wijzig "$bron/gemengd2" 0N9J0NN
kvq_draai g_wijzig
cp -a "$werk/kvq/g_wijzig" "$werk/kvq/g_wijzig.voor"
find "$bron/gemengd2" -type f | LC_ALL=C sort | awk 'NR % 50 == 0' | while IFS= read -r f; do
    printf 'gewijzigd\r\n' >>"$f"
    touch -d @1800000000 "$f"
done
aantal_gewijzigd=$(find "$bron/gemengd2" -type f -newermt @1799999999 | wc -l)
kvq_geval g_herstel "$bron/gemengd" 0J9J0NJ "$wachtwoord"
kvq_draai g_herstel
for gereedschap in kvq_r unzip_r unzip_map_r; do
    leeg
    "$gereedschap"
    zelfde "$bron/gemengd" "$doel" "$gereedschap"
done
kvq_geval k_snel "$bron/klein" 0N9J0NN
kvq_draai k_snel
zelfde "$bron/klein" "$(store k_snel)/BackUpData" "kopie klein"
rsync -a "$bron/klein/" "$peer/k_nop/"
kvq_geval e_snel "$eenmap" 0N9J0NN
kvq_draai e_snel
zelfde "$eenmap" "$(store e_snel)/BackUpData" "kopie eenmap"
rsync -a "$eenmap/" "$peer/e_nop/"
kvq_g_wijzig_voor
kvq_controle g_wijzig "$aantal_gewijzigd"
zelfde "$bron/gemengd2" "$(store g_wijzig)/BackUpData" "2 % gewijzigd"
for g in g_snel k_snel e_snel; do kvq_controle "$g" 0; done
unset 'piek[g_snel]' 'piek[k_snel]' 'piek[e_snel]' 'piek[g_wijzig]'
# Warm: the sources and the store to restore read at the start of every round. The machine may
# give the page cache back to its host between rounds; a cold source would time the disk.
warm() { find "$bron" "$(store g_herstel)" -type f -print0 | xargs -0 cat >/dev/null; }

for ((r = 1; r <= rondes; r++)); do
    echo "ronde $r van $rondes"
    warm
    meet kvq_g_kopie kvq_g_kopie_voor
    meet cp_g
    meet cp_sync_g
    meet rsync_g
    meet kvq_g_zip9 kvq_g_zip9_voor
    meet zip_g
    meet tar_pigz_g tar_pigz_g_voor
    meet kvq_g_snel niets
    meet rsync_g_nop niets
    meet kvq_g_wijzig kvq_g_wijzig_voor
    meet rsync_g_wijzig rsync_g_wijzig_voor
    meet kvq_r
    meet unzip_r
    meet unzip_map_r
    meet kvq_k_kopie kvq_k_kopie_voor
    meet rsync_k
    meet kvq_k_zip9 kvq_k_zip9_voor
    meet zip_k
    meet kvq_k_snel niets
    meet rsync_k_nop niets
    meet kvq_e_kopie kvq_e_kopie_voor
    meet rsync_e
    meet kvq_e_snel niets
    meet rsync_e_nop niets
done

# Sizes: the whole compressed store of the last round (archives, run index, lock) in bytes of
# content, beside zip's archive (zip_grootte). Files only: a folder's own size is the file system's.
store_g=$(find "$(store g_zip9)" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
store_blokken=$(du -s -B1 "$(store g_zip9)" | cut -f1)

# --- the table
s() { printf '%.3f s' "$1"; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
# rij <case> <program> <peer> <ratio> <target>: the target is a bound on the ratio (or on the
# program's value for memory), met when the ratio is at most the bound.
rij() {
    local oordeel=""
    [[ -n "$5" ]] && oordeel=$(awk -v r="$4" -v d="$5" 'BEGIN { print (r + 0 <= d + 0) ? " — met" : " — not met" }')
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "${4:+$4×}" "${5:+≤ $5×$oordeel}"
}
tabel() {
    local kg cg rg zg tg pg
    kg=$(mediaan kvq_g_kopie); cg=$(mediaan cp_g); rg=$(mediaan rsync_g)
    zg=$(mediaan kvq_g_zip9); tg=$(mediaan zip_g); pg=$(mediaan tar_pigz_g)
    echo "| case | KVQ | peer | ratio | target |"
    echo "|---|---|---|---|---|"
    rij "gemengd: first backup, copy mode" "$(s "$kg")" "\`cp -a\` $(s "$cg")" "$(verhouding "$kg" "$cg")" 1.2
    rij "" "" "\`cp -a\` and \`sync -f\` $(s "$(mediaan cp_sync_g)")" "$(verhouding "$kg" "$(mediaan cp_sync_g)")" ""
    rij "" "" "\`rsync -a\` $(s "$rg")" "$(verhouding "$kg" "$rg")" ""
    rij "gemengd: first backup, compressed level 9" "$(s "$zg")" "\`zip -r -9\` $(s "$tg")" "$(verhouding "$zg" "$tg")" 0.45
    rij "" "" "\`tar \\| pigz -9 -p 2\` $(s "$pg")" "$(verhouding "$zg" "$pg")" 0.9
    rij "gemengd: size of the level 9 store" "$(mb $((store_g / 1024)))" "\`zip -r -9\` archive $(mb $((zip_grootte / 1024)))" \
        "$(awk -v a="$store_g" -v b="$zip_grootte" 'BEGIN { printf "%.3f", a / b }')" 1.02
    rij "gemengd: fast re-run, nothing changed" "$(s "$(mediaan kvq_g_snel)")" "\`rsync -a\` no-op $(s "$(mediaan rsync_g_nop)")" \
        "$(verhouding "$(mediaan kvq_g_snel)" "$(mediaan rsync_g_nop)")" 1.5
    rij "gemengd: fast re-run, $aantal_gewijzigd files (2 %) changed" "$(s "$(mediaan kvq_g_wijzig)")" \
        "\`rsync -a\` $(s "$(mediaan rsync_g_wijzig)")" "$(verhouding "$(mediaan kvq_g_wijzig)" "$(mediaan rsync_g_wijzig)")" 2
    rij "gemengd: restore, level 9 store with a password" "$(s "$(mediaan kvq_r)")" \
        "\`unzip -P\` per archive $(s "$(mediaan unzip_r)")" "$(verhouding "$(mediaan kvq_r)" "$(mediaan unzip_r)")" 0.6
    rij "" "" "\`unzip -P\` per folder $(s "$(mediaan unzip_map_r)")" "$(verhouding "$(mediaan kvq_r)" "$(mediaan unzip_map_r)")" ""
    rij "klein: first backup, copy mode" "$(s "$(mediaan kvq_k_kopie)")" "\`rsync -a\` $(s "$(mediaan rsync_k)")" \
        "$(verhouding "$(mediaan kvq_k_kopie)" "$(mediaan rsync_k)")" 1.2
    rij "klein: first backup, compressed level 9" "$(s "$(mediaan kvq_k_zip9)")" "\`zip -r -9\` $(s "$(mediaan zip_k)")" \
        "$(verhouding "$(mediaan kvq_k_zip9)" "$(mediaan zip_k)")" 1.0
    # One archive a file: making the 100,000 files alone is what rsync -a pays, uncompressed.
    rij "" "" "\`rsync -a\` (the same files, not compressed) $(s "$(mediaan rsync_k)")" \
        "$(verhouding "$(mediaan kvq_k_zip9)" "$(mediaan rsync_k)")" ""
    rij "klein: fast re-run, nothing changed" "$(s "$(mediaan kvq_k_snel)")" "\`rsync -a\` no-op $(s "$(mediaan rsync_k_nop)")" \
        "$(verhouding "$(mediaan kvq_k_snel)" "$(mediaan rsync_k_nop)")" 1.5
    rij "eenmap: first backup, copy mode" "$(s "$(mediaan kvq_e_kopie)")" "\`rsync -a\` $(s "$(mediaan rsync_e)")" \
        "$(verhouding "$(mediaan kvq_e_kopie)" "$(mediaan rsync_e)")" 1.5
    rij "eenmap: fast re-run, nothing changed" "$(s "$(mediaan kvq_e_snel)")" "\`rsync -a\` no-op $(s "$(mediaan rsync_e_nop)")" \
        "$(verhouding "$(mediaan kvq_e_snel)" "$(mediaan rsync_e_nop)")" 2
    local k=0 g
    for g in k_kopie k_zip9 k_snel; do ((${piek[$g]:-0} > k)) && k=${piek[$g]}; done
    printf '| klein: peak memory (largest of its runs) | %s | | | ≤ 64 MB — %s |\n' "$(mb "$k")" \
        "$( ((k <= 64 * 1024)) && echo met || echo not met)"
}
{
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, median of $rondes rounds, warm (sources and"
    echo "stores in the page cache), load average $belasting_begin at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end."
    echo "Corpora: gemengd $corpus_g; klein $corpus_k; eenmap (one folder) $corpus_e."
    echo
    tabel
    echo
    echo "The level 9 store takes $(mb $((store_blokken / 1024))) of disk blocks (one archive a file) beside its"
    echo "$(mb $((store_g / 1024))) of content. Peak memory of the program: gemengd copy $(mb "${piek[g_kopie]:-0}"), level 9"
    echo "$(mb "${piek[g_zip9]:-0}"); klein copy $(mb "${piek[k_kopie]:-0}"), level 9 $(mb "${piek[k_zip9]:-0}"); eenmap copy $(mb "${piek[e_kopie]:-0}")."
} >"$werk/blok.md"
echo
cat "$werk/blok.md"
if [[ "$readme" == 1 ]]; then
    vervang_sectie "$wortel/bench/README.md" '<!-- peer-begin -->' '<!-- peer-end -->' "$werk/blok.md"
    echo "geschreven in bench/README.md"
fi

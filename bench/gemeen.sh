# Shared by the benchmark scripts (sourced): the tests' FTP server and interleaved timing.
# The caller sets wortel; server_pid and tijden are for the caller.
# shellcheck shell=bash disable=SC2034,SC2154

# start_ftp_server <work folder> <home> [server options]: one user "klant" (password "geheim") on
# home, active mode as our client uses; sets poort and server_pid (the caller's trap kills it).
start_ftp_server() {
    local werk=$1 home=$2
    shift 2
    /usr/bin/python3 -u "$wortel/tests/net/ftpserver.py" --home "$home" --gebruiker klant --wachtwoord geheim \
        "$@" >"$werk/server.log" &
    server_pid=$!
    for _ in $(seq 100); do grep -q '^PORT ' "$werk/server.log" 2>/dev/null && break; sleep 0.1; done
    poort=$(awk '/^PORT / { print $2; exit }' "$werk/server.log")
    [[ -n "$poort" ]] || { echo "FTP server niet gestart" >&2; exit 2; }
}

# Every file over active FTP leaves a connection in TIME_WAIT on the loopback; thousands of them make
# every new data connection's port search slow and the figures depend on the round before. A run
# waits (at most 90 s) until the earlier rounds' connections are gone, as on a user's machine.
wacht_op_poorten() {
    command -v ss >/dev/null || return 0
    for _ in $(seq 90); do
        (($(ss -Htan state time-wait | wc -l) < 500)) && return 0
        sleep 1
    done
}

# meet <tool> [preparation]: one timed round of a tool (a shell function) after its preparation
# (a shell function, leeg when not given), added to tijden[tool].
declare -A tijden
meet() {
    local t0 t1
    "${2:-leeg}"
    t0=$(date +%s.%N)
    "$1"
    t1=$(date +%s.%N)
    tijden[$1]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }') "
}
mediaan_van() { grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mediaan() { tr ' ' '\n' <<<"${tijden[$1]}" | mediaan_van; }
verhouding() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# vervang_sectie <file> <begin marker> <end marker> <block file>: the lines between the two marker
# lines of file become the block's, so a re-run replaces its own figures and nothing else.
vervang_sectie() {
    local bestand=$1 begin=$2 einde=$3 blok=$4
    if ! grep -qxF "$begin" "$bestand" || ! grep -qxF "$einde" "$bestand"; then
        echo "markeringen $begin / $einde ontbreken in $bestand" >&2
        return 1
    fi
    awk -v b="$begin" -v e="$einde" -v blok="$blok" '
        $0 == b { print; while ((getline regel < blok) > 0) print regel; binnen = 1; next }
        $0 == e { binnen = 0 }
        !binnen' "$bestand" >"$bestand.nieuw"
    mv "$bestand.nieuw" "$bestand"
}

# maak_geval <folder> <source> <set options> [password]: a case of the program made afresh in
# folder: its own settings folder (KVQ_COMMON_APPDATA: app) holding KVQProgs.ini with D: mapped
# onto the source and E: onto the folder's e, the set "Nacht" backing up all of D: into E:\Doel,
# a private runtime folder (run) and TEMP (tmp). Set options as the set file holds them: location
# (0 local), compress J/N, level, fast mode J/N, fast mode kind (0 by date), delete the rest J/N,
# password J/N. The caller sets set_wachtwoord, the program's password of set files.
maak_geval() {
    local k=$1 sets
    rm -rf "$k"
    sets="$k/app/KVQ Halvik BV/KVQ Back-up/BackUpSets"
    mkdir -p "$sets" "$k/e/Doel" "$k/run" "$k/tmp" "$k/set"
    chmod 700 "$k/app" "$k/run"
    printf '[KVQ Stations]\nD=%s\nE=%s\n' "$2" "$k/e" >"$k/app/KVQ Halvik BV/KVQProgs.ini"
    printf '%s\r\n' V2 'E:\Doel' "$3" "${4:-}" D: 'X001Bron (D:)' @000 >"$k/set/Nacht"
    (cd "$k/set" && zip -q -P "$set_wachtwoord" "$sets/Nacht.KVQBckSet" Nacht)
    chmod 600 "$sets/Nacht.KVQBckSet"
}

# vind_helper <given path> <path below a build folder>: the benchmark helper given, or the newest
# of the build folders of this checkout; exits when there is none.
vind_helper() {
    local gegeven=$1 onder=$2 pad
    pad=${gegeven:-$(ls -t "$wortel"/build*/"$onder" 2>/dev/null | head -1 || true)}
    [[ -x "$pad" ]] || { echo "$(basename "$onder") niet gevonden; bouw met -DKVQ_BENCH=ON" >&2; exit 2; }
    realpath "$pad"
}

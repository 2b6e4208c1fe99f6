#!/usr/bin/env bash
# Runs every fuzz target for a while and reports executions, coverage and findings.
# Builds the targets with clang and libFuzzer (KVQ_FUZZ) in build-fuzz/ first when needed.
# Usage: bench/fuzz/run.sh [seconds per target, 600] [targets...]
# Findings (crash-*, timeout-*, oom-*) land in build-fuzz/fuzz-werk/<target>/; after the fix,
# copy the input into tests/fuzz/corpus/<target>/ so the replay test keeps it fixed.
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
wortel=$(cd "$hier/../.." && pwd)
seconden=${1:-600}
shift || true
doelen=("$@")
[[ ${#doelen[@]} -gt 0 ]] || doelen=(settekst setzip runindex structuur ftplijst opzoekadres ini zipuitpakken vingerafdruk)
command -v clang++ >/dev/null || { echo "clang ontbreekt (apt-get install clang)" >&2; exit 2; }

bouw="$wortel/build-fuzz"
if [[ ! -f "$bouw/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$wortel" -B "$bouw" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKVQ_FUZZ=ON -DKVQ_TESTS=OFF >/dev/null
fi
# Two runs side by side share one build: the second says KVQ_FUZZ_NIET_BOUWEN=1.
[[ -n "${KVQ_FUZZ_NIET_BOUWEN:-}" ]] || cmake --build "$bouw" --target "${doelen[@]/#/fuzz_}" >/dev/null

export QT_QPA_PLATFORM=offscreen
# Leaks of the Qt and libzip singletons are not findings of a reader.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
uitslag=0
printf '%-14s %12s %8s %8s %s\n' doel uitvoeringen dekking kenmerk bevinding
for doel in "${doelen[@]}"; do
    werk="$bouw/fuzz-werk/$doel"
    mkdir -p "$werk/corpus"
    log="$werk/log.txt"
    set +e
    (cd "$werk" && "$bouw/tests/fuzz/fuzz_$doel" -max_total_time="$seconden" -timeout=1 -rss_limit_mb=2048 \
        -print_final_stats=1 -dict="$wortel/tests/fuzz/woorden/$doel.dict" -artifact_prefix="$werk/" \
        "$werk/corpus" "$wortel/tests/fuzz/corpus/$doel") >"$log" 2>&1
    rc=$?
    set -e
    uitv=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{ print $2 }')
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | awk '{ print $2 }')
    bevinding=geen
    if [[ $rc -ne 0 ]]; then
        bevinding=$(ls "$werk" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' | head -1 || true)
        bevinding=${bevinding:-"afgebroken (zie $log)"}
        uitslag=1
    fi
    printf '%-14s %12s %8s %8s %s\n' "$doel" "${uitv:-?}" "${cov:-?}" "${ft:-?}" "$bevinding"
done
exit $uitslag

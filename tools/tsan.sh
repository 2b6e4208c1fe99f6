#!/usr/bin/env bash
# Builds the tests whose threads matter (the engine's backup and restore runs in tests/backup and
# tests/restore, the task pool, and kvq-backup's runner as processes) with ThreadSanitizer in a build folder of its own and runs them
# once. A reported race fails its test (halt_on_error), so a clean run ends with ctest's
# "100% tests passed".
#   bash tools/tsan.sh                 those tests
#   bash tools/tsan.sh 'tst_takenpool' another ctest regular expression
# Left out by default: the window tests (tests/app) and the tests that start the whole program
# (tst_afgebroken, tst_zonderrechten, tst_vsftpd, tst_zonderxattr). They drive Qt's widgets, event
# loop and thread pool, whose locks TSan cannot see into, so they report Qt's own hand-overs.
# Environment: KVQ_TSAN_BUILD (default build-tsan/), KVQ_TSAN_JOBS (default 2: the machine is
# shared), TSAN_OPTIONS (added to the script's own).
# Only races in third-party code that is not instrumented (Qt, libcurl, SQLite) are suppressed,
# in tools/tsan.supp, each with the reason.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${KVQ_TSAN_BUILD:-$top/build-tsan}"
regex="${1:-^tst_(backup|backup_gebruiker|backuprapport|ftpbackup|backupbesturing|backuppanel|stoppen|restore|restoreopen|restorebesturing|restorerapport|ftprestore|controle|takenpool|kvqbackup)\$}"
jobs="${KVQ_TSAN_JOBS:-2}"

cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVQ_TESTS=ON -DKVQ_TSAN=ON
# Only the programs of the chosen tests (a test run as another user shares its program).
mapfile -t doelen < <(cd "$dir" && ctest -N -R "$regex" |
  sed -n 's/^ *Test *#[0-9]*: \([A-Za-z0-9_]*\)$/\1/p' | sed 's/_gebruiker$//' | sort -u)
if [ "${#doelen[@]}" -eq 0 ]; then
  echo "Geen tests gevonden voor '$regex'." >&2
  exit 1
fi
cmake --build "$dir" --parallel "$jobs" --target "${doelen[@]}"

# die_after_fork=0: the tests start helpers (python3, unzip, the FTP server) through QProcess, whose
# child only execs; TSan would otherwise end it as a multi-threaded fork that starts a thread.
export TSAN_OPTIONS="suppressions=$top/tools/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 ${TSAN_OPTIONS:-}"
cd "$dir"
ctest --output-on-failure -R "$regex"

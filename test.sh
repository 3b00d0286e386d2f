#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once on SQLite, then
# the database tests again on a private PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")"
ROOT="$PWD"
JOBS="${JOBS:-$(nproc)}"

./scripts/install-deps.sh

# The compiler cache: one per machine, in the user's own cache folder
# (ccache's default, or CCACHE_DIR when the caller set one), so that a fresh
# clone in another folder hits what an earlier build compiled. The project
# sets its other options in the compiler launcher.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
mkdir -p "$CCACHE_DIR"
ccache -M "${CORVANE_CCACHE_SIZE:-8G}" >/dev/null 2>&1 || true
ccache -z >/dev/null 2>&1 || true
echo "== configure =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
echo "== build =="
cmake --build build -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
status=0
ccache -s 2>/dev/null | grep -E 'Hits|Misses|Cache size' || true
echo "== tests on SQLite =="
(cd build && ctest -j "$JOBS" --output-on-failure) || status=1
# keep the full output of this run beside the PostgreSQL run's
cp build/Testing/Temporary/LastTest.log build/Testing/Temporary/LastTest-sqlite.log 2>/dev/null || true

echo "== fuzz tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
# Only the fuzz tests (imports, spreadsheet files, the city agency's
# fixed-width file, damaged Paradox tables) and the few libraries they
# link, in a build folder of its own.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF >/dev/null
if cmake --build build-asan -j "$JOBS" --target test_person_import_fuzz test_wage_import_fuzz test_sheet_fuzz test_fixed_recv_file test_paradox_file; then
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest -j "$JOBS" -R '^(test_person_import_fuzz|test_wage_import_fuzz|test_sheet_fuzz|test_fixed_recv_file|test_paradox_file)$' --output-on-failure) || status=1
else
  status=1
fi

echo "== database tests on PostgreSQL =="
source ./scripts/pg-cluster.sh
# the cluster's folder goes on every exit, also an interrupted or failed start
trap pg_cluster_stop EXIT
if pg_cluster_start; then
  (cd build && CORVANE_TEST_PG="$PG_SPEC" ctest -j "$JOBS" -L db --output-on-failure) || status=1
  pg_cluster_stop
  trap - EXIT
else
  echo "could not start PostgreSQL"
  status=1
fi
exit $status

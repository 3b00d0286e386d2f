#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once on SQLite, then
# the database tests again on a private PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")"
ROOT="$PWD"
JOBS="${JOBS:-$(nproc)}"

./scripts/install-deps.sh

# The compiler cache (the project sets its options in the compiler launcher).
export CCACHE_DIR="${CCACHE_DIR:-$ROOT/.ccache}"
echo "== configure =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
echo "== build =="
cmake --build build -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
status=0
echo "== tests on SQLite =="
(cd build && ctest -j "$JOBS" --output-on-failure) || status=1
# keep the full output of this run beside the PostgreSQL run's
cp build/Testing/Temporary/LastTest.log build/Testing/Temporary/LastTest-sqlite.log 2>/dev/null || true

echo "== fuzz tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
# Only the fuzz tests (imports, spreadsheet files) and the few libraries they
# link, in a build folder of its own.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF >/dev/null
if cmake --build build-asan -j "$JOBS" --target test_person_import_fuzz test_wage_import_fuzz test_sheet_fuzz; then
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest -j "$JOBS" -R '^(test_person_import_fuzz|test_wage_import_fuzz|test_sheet_fuzz)$' --output-on-failure) || status=1
else
  status=1
fi

echo "== database tests on PostgreSQL =="
source ./scripts/pg-cluster.sh
if pg_cluster_start; then
  trap pg_cluster_stop EXIT
  (cd build && CORVANE_TEST_PG="$PG_SPEC" ctest -j "$JOBS" -L db --output-on-failure) || status=1
  pg_cluster_stop
  trap - EXIT
else
  echo "could not start PostgreSQL"
  status=1
fi
exit $status

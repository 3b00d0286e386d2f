#!/usr/bin/env bash
# Times each phase of ./test.sh from a clean clone, as CI runs it.
#
#   scripts/measure-test.sh [--warm] [commit]   (default: HEAD of this repository)
#
# Environment: CORES (the CPUs the run is pinned to, default 0,1), JOBS
# (default 2), KEEP=1 keeps the clones (their paths are printed).
# The clone builds with an empty compiler cache of its own (a temporary
# CCACHE_DIR), as a fresh CI machine does: the cold run. With --warm a second
# clean clone in another folder is then built and tested with the same cache,
# as CI runs after a build of the same code on the same machine: the warm run,
# with the cache's hit rate. MEASURE_CACHE=<folder> runs in that compiler
# cache instead of an empty one (and keeps it): with the developer's own cache
# (~/.cache/ccache) after a build of the same commit, a single run is the
# warm run. Installs are expected to be present already.
#
# Prints one line per phase (configure, build, SQLite tests, sanitizer build
# and run, PostgreSQL tests) and the number of QtTest functions the SQLite
# run executed. The timestamped output of each run stays in <clone>.log.
#
#   scripts/measure-test.sh --count <build folder>
# only counts the QtTest functions in the last test logs of a build folder;
#   scripts/measure-test.sh --list <build folder>
# lists the test functions of every test there (test::function).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# The QtTest functions a ctest log shows executed: one per class::function,
# data rows and the init/cleanup functions not counted.
count_functions() {
  local log="$1"
  grep -aoE '^(PASS|FAIL!|SKIP|XFAIL|XPASS|BPASS|BFAIL|BXPASS|BXFAIL) *: +[A-Za-z_0-9:]+::[A-Za-z_0-9]+\(' "$log" |
    sed -E 's/^[A-Z!]+ *: +//; s/\($//' |
    grep -vE '::(initTestCase|cleanupTestCase|init|cleanup)$' | sort -u | wc -l
}

# The QtTest functions every test of a build folder holds (QtTest's
# -functions), one "test class::function" a line: the same list before and
# after a change of the build shows that every test function still runs.
list_functions() {
  local dir="$1"
  (cd "$dir" && ctest --show-only=json-v1) | python3 -c '
import json, subprocess, sys, os
tests = json.load(sys.stdin)["tests"]
for t in tests:
    cmd = t.get("command")
    if not cmd or not os.path.basename(cmd[0]).startswith(("test_", "corvane_tests_")):
        continue
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run(cmd + ["-functions"], capture_output=True, text=True, env=env).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.endswith("()"):
            print(t["name"] + "::" + line[:-2])
'
}

if [ "${1:-}" = "--list" ]; then
  list_functions "${2:?build folder}" | sort
  exit 0
fi

if [ "${1:-}" = "--count" ]; then
  dir="${2:?build folder}"
  for log in "$dir"/Testing/Temporary/LastTest*.log; do
    echo "$(basename "$log"): $(count_functions "$log") QtTest functions"
  done
  exit 0
fi

warm=0
if [ "${1:-}" = "--warm" ]; then warm=1; shift; fi
commit="${1:-HEAD}"
CORES="${CORES:-0,1}"
JOBS="${JOBS:-2}"
if [ -n "${MEASURE_CACHE:-}" ]; then
  cache="$MEASURE_CACHE"
else
  cache="$(mktemp -d /tmp/corvane-measure-ccache.XXXXXX)"
fi

# measure <label>: one clean clone, ./test.sh in it with the shared $cache.
measure() {
  local label="$1"
  local clone
  clone="$(mktemp -d /tmp/corvane-measure.XXXXXX)"
  git clone -q --no-local "$here" "$clone"
  git -C "$clone" checkout -q "$(git -C "$here" rev-parse "$commit")"
  echo "== $label: $(git -C "$clone" log -1 --format='%h %s') in $clone on CPUs $CORES, JOBS=$JOBS"
  echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
  local log="$clone.log"
  local start end rc
  start=$(date +%s.%N)
  set +e
  (cd "$clone" && env -u CCACHE_BASEDIR CCACHE_DIR="$cache" JOBS="$JOBS" taskset -c "$CORES" ./test.sh 2>&1) |
    while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done >"$log"
  rc=${PIPESTATUS[0]}
  set -e
  end=$(date +%s.%N)
  echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"

  # The first line of a phase: the explicit markers of test.sh, or for the
  # configure/build boundary the first build step.
  first() { grep -m1 -aE "$1" "$log" | cut -d' ' -f1; }
  local t_build t_sqlite t_asan t_pg
  t_build=$(first '^[0-9.]+ (== build ==|\[1/[0-9]+\])')
  t_sqlite=$(first '^[0-9.]+ == tests on SQLite')
  t_asan=$(first '^[0-9.]+ == fuzz tests')
  t_pg=$(first '^[0-9.]+ == database tests on PostgreSQL')
  span() { if [ -n "$1" ] && [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.0f s", b - a }' ; else printf '     ? s'; fi; }
  printf '%-32s %s\n' "configure (with install check)" "$(span "$start" "$t_build")"
  printf '%-32s %s\n' "build" "$(span "$t_build" "$t_sqlite")"
  printf '%-32s %s\n' "SQLite tests" "$(span "$t_sqlite" "$t_asan")"
  printf '%-32s %s\n' "sanitizer build and run" "$(span "$t_asan" "$t_pg")"
  printf '%-32s %s\n' "PostgreSQL tests" "$(span "$t_pg" "$end")"
  printf '%-32s %s\n' "total" "$(span "$start" "$end")"
  echo "build steps: $(grep -aoE '\[[0-9]+/[0-9]+\] Building' "$log" | head -1 | sed -E 's/.*\/([0-9]+)\] Building/\1/')"
  # test.sh prints the cache's statistics of its main build.
  grep -aE ' (Hits|Misses): ' "$log" | head -2 | cut -d' ' -f2- | sed 's/^/compiler cache (main build): /'
  local sqlite_log="$clone/build/Testing/Temporary/LastTest-sqlite.log"
  if [ -f "$sqlite_log" ]; then
    echo "QtTest functions executed on SQLite: $(count_functions "$sqlite_log")"
  fi
  echo "test.sh exit status: $rc; the timestamped output: $log"
  if [ "${KEEP:-0}" != 1 ]; then rm -rf "$clone"; fi
}

if [ -n "${MEASURE_CACHE:-}" ]; then
  measure "in $cache"
else
  measure cold
fi
if [ "$warm" = 1 ]; then
  measure warm
fi
if [ "${KEEP:-0}" != 1 ] && [ -z "${MEASURE_CACHE:-}" ]; then rm -rf "$cache"; fi

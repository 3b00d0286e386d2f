#!/usr/bin/env bash
# Builds the benchmarks (Release, bench targets only) and runs them on SQLite
# and on a private PostgreSQL cluster, then prints one table: benchmark,
# engine, ours, floor, ratio and the spread over the repetitions. Pairs of
# ours and floor come from bench/pairs.txt.
#
#   bench/run-all.sh [options]
#     --engine sqlite|postgres|both   engines to run (default both)
#     --repetitions N                 repetitions of each benchmark (default 3)
#     --programs REGEX                benchmark programs to build and run, by name
#                                     (default every bench_* program)
#     --filter REGEX                  benchmarks to run inside each program
#                                     (Google Benchmark's --benchmark_filter; with
#                                     --engine postgres, a regex without ^ or $)
#     --min-time SECONDS              --benchmark_min_time for benchmarks that do not
#                                     fix their iterations
#     --reverse                       each program runs its benchmarks in the opposite
#                                     order, last registered first (--reverse_order)
#     --cpus LIST                     cores the benchmarks and the server run on
#                                     (taskset list, default 0-1; "" for any)
#     --build-dir DIR                 Release build folder (default build-rel)
#     --out DIR                       where the JSON results go (default a temporary folder)
#     --no-build                      run what is built
#     --table-only DIR[,DIR...]       print the table of results already in DIR (several
#                                     folders, runs taken in turn, count as repetitions)
#   The databases (SQLite files, the PostgreSQL cluster) go under $TMPDIR (default
#   /tmp); TMPDIR=/dev/shm keeps a slow or shared disk out of the timings.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
engine=both
reps=3
programs='.'
filter=''
min_time=''
reverse=0
cpus='0-1'
build_dir="$root/build-rel"
out=''
build=1
table_only=''

while [ $# -gt 0 ]; do
  case "$1" in
    --engine) engine="$2"; shift 2 ;;
    --repetitions) reps="$2"; shift 2 ;;
    --programs) programs="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --min-time) min_time="$2"; shift 2 ;;
    --reverse) reverse=1; shift ;;
    --cpus) cpus="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --table-only) table_only="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -e/{/^set -e/d;p}' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

table() {
  python3 "$root/bench/bench_table.py" "$root/bench/pairs.txt" "$@"
}

if [ -n "$table_only" ]; then
  IFS=, read -r -a dirs <<<"$table_only"
  table "${dirs[@]}"
  exit 0
fi

case "$engine" in sqlite|postgres|both) ;; *) echo "--engine: sqlite, postgres or both" >&2; exit 2 ;; esac

mapfile -t all < <(grep -o 'add_executable(bench_[A-Za-z0-9_]*' "$root/bench/CMakeLists.txt" | sed 's/add_executable(//')
targets=()
for t in "${all[@]}"; do
  if [[ "$t" =~ $programs ]]; then targets+=("$t"); fi
done
if [ ${#targets[@]} -eq 0 ]; then echo "no benchmark program matches $programs" >&2; exit 2; fi

pin=()
if [ -n "$cpus" ]; then pin=(taskset -c "$cpus"); fi

if [ "$build" -eq 1 ]; then
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
  fi
  taskset -c 2-7 nice -n 5 ninja -C "$build_dir" -j2 "${targets[@]}"
fi

if [ -z "$out" ]; then out="$(mktemp -d /tmp/corvane-bench.XXXXXX)"; fi
mkdir -p "$out"

# A benchmark names its engine as a part of its name ("/sqlite", "/postgres",
# "/postgresql"); one that names none uses no database or SQLite only. The
# programs register PostgreSQL benchmarks only when CORVANE_TEST_PG is set,
# so SQLite alone needs no filter; PostgreSQL alone adds "/postgres" to the
# filter (Google Benchmark's regular expressions have no lookahead).
full_filter="$filter"
if [ "$engine" = postgres ]; then
  if [ -n "$filter" ]; then
    full_filter="(${filter}).*/postgres|/postgres.*(${filter})"
  else
    full_filter='/postgres'
  fi
fi

pg_started=0
if [ "$engine" != sqlite ]; then
  # shellcheck source=../scripts/pg-cluster.sh
  source "$root/scripts/pg-cluster.sh"
  PG_CLUSTER_BASE="${TMPDIR:-/tmp}"
  # the server's processes inherit the cores of the one that starts it
  if [ ${#pin[@]} -gt 0 ]; then taskset -pc "$cpus" $$ >/dev/null; fi
  # another cluster starting at the same time may take the free port first
  for attempt in 1 2 3 4 5; do
    if pg_cluster_start; then pg_started=1; break; fi
    if [ -n "${PG_DIR:-}" ]; then rm -rf "$PG_DIR"; fi   # the server did not start
    PG_DIR=""
    sleep $((attempt * 3))
  done
  if [ ${#pin[@]} -gt 0 ]; then taskset -pc "$(cat /sys/devices/system/cpu/online)" $$ >/dev/null; fi
  if [ "$pg_started" -ne 1 ]; then echo "PostgreSQL did not start" >&2; exit 1; fi
  trap 'pg_cluster_stop' EXIT
  export CORVANE_TEST_PG="$PG_SPEC"
else
  unset CORVANE_TEST_PG
fi

args=(--benchmark_repetitions="$reps" --benchmark_out_format=json)
if [ -n "$full_filter" ]; then args+=(--benchmark_filter="$full_filter"); fi
if [ -n "$min_time" ]; then args+=(--benchmark_min_time="$min_time"); fi
if [ "$reverse" -eq 1 ]; then args+=(--reverse_order); fi

export QT_QPA_PLATFORM=offscreen
for t in "${targets[@]}"; do
  echo "== $t" >&2
  rc=0
  "${pin[@]}" "$build_dir/bin/$t" "${args[@]}" --benchmark_out="$out/$t.json" >"$out/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$out/$t.rc"
  if [ "$rc" -ne 0 ]; then echo "   $t exited with $rc (see $out/$t.log)" >&2; fi
done

echo "results in $out" >&2
table "$out"
if [ "$pg_started" -eq 1 ]; then pg_cluster_stop; trap - EXIT; fi

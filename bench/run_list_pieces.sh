#!/usr/bin/env bash
# Runs cases of bench_list_pieces, each in a process of its own, with the
# load average (/proc/loadavg) before each beside its result.
#
#   bench/run_list_pieces.sh [-b BIN] [-n ROUNDS] CASE...
#       each case ROUNDS times (default 1), in the order given
#   bench/run_list_pieces.sh [-b BIN] [-n ROUNDS] -x CASE_A CASE_B
#       the two alternately, A B B A per round, then the mean time of each
#       and A / B (a ratio measured under load)
#
# A case is a benchmark's name with its rows, as --benchmark_list_tests
# shows it without its suffixes: person/sort_header/100000,
# person/floor_read_to_end/100000. BIN defaults to build-rel/bin/bench_list_pieces
# (else build/bin/bench_list_pieces) below the repository; CORVANE_BENCH_PIECES_ROWS
# lets the program register other row counts (e.g. 2000).
set -euo pipefail

# the comment above, as the usage
usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }

root=$(cd "$(dirname "$0")/.." && pwd)
bin=""
rounds=1
alternate=0
while getopts "b:n:xh" opt; do
    case $opt in
    b) bin=$OPTARG ;;
    n) rounds=$OPTARG ;;
    x) alternate=1 ;;
    *) usage; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [[ -z $bin ]]; then
    for b in "$root/build-rel/bin/bench_list_pieces" "$root/build/bin/bench_list_pieces"; do
        if [[ -x $b ]]; then bin=$b; break; fi
    done
fi
if [[ -z $bin || ! -x $bin ]]; then
    echo "no bench_list_pieces program (build it, or name it with -b)" >&2
    exit 2
fi
if (($# == 0)) || ((alternate && $# != 2)); then
    usage >&2
    exit 2
fi

export QT_QPA_PLATFORM=offscreen
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# One case in its own process: "load <1 5 15 min> | <the result line>".
run_case() {
    local name=$1 load line
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    # (the name as a pattern: its dots and the like are matched as they are)
    local pattern
    pattern=$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    line=$("$bin" --benchmark_filter="^${pattern}(/|\$)" --benchmark_counters_tabular=false 2>/dev/null \
        | grep -E "^${pattern}(/| )" || true)
    if [[ -z $line ]]; then
        line="$name: no result (no such case, or it failed: run it alone to see why)"
    fi
    printf 'load %s | %s\n' "$load" "$line"
    # the wall time in ms for the summary (the console's first time column)
    awk -v n="$name" '{ t = $2; u = $3;
        if (u == "s") t *= 1000; else if (u == "us") t /= 1000; else if (u == "ns") t /= 1e6;
        if ($0 !~ /ERROR/) print n, t }' <<<"$line" >>"$results"
}

if ((alternate)); then
    a=$1 b=$2
    for ((r = 0; r < rounds; ++r)); do
        run_case "$a"; run_case "$b"; run_case "$b"; run_case "$a"
    done
    awk -v a="$a" -v b="$b" '
        $1 == a { sa += $2; na++ } $1 == b { sb += $2; nb++ }
        END {
            if (na && nb) {
                printf "mean %s: %.3f ms (%d runs)\nmean %s: %.3f ms (%d runs)\n", a, sa / na, na, b, sb / nb, nb
                if (sb > 0) printf "A / B = %.3f\n", (sa / na) / (sb / nb)
            }
        }' "$results"
else
    for ((r = 0; r < rounds; ++r)); do
        for name in "$@"; do run_case "$name"; done
    done
fi

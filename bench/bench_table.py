#!/usr/bin/env python3
"""One table of benchmark results: benchmark, engine, ours, floor, ratio, spread.

bench_table.py PAIRS RESULTS_DIR [RESULTS_DIR...]

RESULTS_DIR holds one Google Benchmark JSON file per program (PROGRAM.json,
as bench/run-all.sh writes them, with PROGRAM.rc its exit code). Times are
the medians of the repetitions' wall-clock time per iteration in ms; the
spread is (slowest - fastest) / median over the repetitions. Several
folders (runs of the same programs taken in turn with others, say) count
as repetitions of one run.
"""
import json
import os
import re
import statistics
import sys

ENGINES = {"sqlite": "sqlite", "postgres": "postgres", "postgresql": "postgres"}
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def split_name(name):
    """(key, engine) of a run name: the engine part and "/iterations:N" removed."""
    engine = "-"
    parts = []
    for part in name.split("/"):
        if part in ENGINES:
            engine = ENGINES[part]
        elif re.fullmatch(r"(iterations|repeats|min_time|threads|real_time|manual_time)(:.*)?", part):
            continue
        else:
            parts.append(part)
    return "/".join(parts), engine


def read_pairs(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if len(line) == 3:
                pairs.append((*line, None))
            elif len(line) == 4:
                pairs.append(tuple(line))
    return pairs


def read_results(folders):
    """{(program, key, engine): {"times": [...], "error": str}} and the programs that failed."""
    results = {}
    failed = {}
    for folder in folders:
        read_folder(folder, results, failed)
    return results, failed


def read_folder(folder, results, failed):
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        program = file[:-5]
        rc_file = os.path.join(folder, program + ".rc")
        if os.path.exists(rc_file):
            rc = open(rc_file).read().strip()
            if rc != "0":
                failed[program] = rc
        try:
            data = json.load(open(os.path.join(folder, file), encoding="utf-8"))
        except (ValueError, OSError):
            log = os.path.join(folder, program + ".log")
            quiet = os.path.exists(log) and "Failed to match any benchmarks" in open(log, errors="replace").read()
            if not quiet:   # a program with nothing to run on the engines asked for is no failure
                failed.setdefault(program, "no JSON")
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            key, engine = split_name(b.get("run_name", b["name"]))
            entry = results.setdefault((program, key, engine), {"times": [], "error": ""})
            if b.get("error_occurred"):
                entry["error"] = b.get("error_message", "error")
                continue
            entry["times"].append(b["real_time"] * UNIT_MS.get(b.get("time_unit", "ns"), 1e-6))


def summary(entry):
    times = entry["times"] if entry else []
    if not times:
        return None, None
    med = statistics.median(times)
    spread = (max(times) - min(times)) / med if med > 0 and len(times) > 1 else None
    return med, spread


def fmt_ms(v):
    if v is None:
        return "-"
    return f"{v:.3f}" if v < 10 else f"{v:.1f}"


def fmt_spread(v):
    return "-" if v is None else f"{100 * v:.0f}%"


def main():
    pairs = read_pairs(sys.argv[1])
    results, failed = read_results(sys.argv[2:])
    rows = []
    used = set()
    for (program, key, engine), entry in sorted(results.items()):
        for p_program, ours, floor, p_engine in pairs:
            if p_program != program or not (key == ours or key.startswith(ours + "/")):
                continue
            if p_engine is not None and ENGINES.get(p_engine, p_engine) != engine:
                continue
            floor_key = floor + key[len(ours):]
            floor_entry = results.get((program, floor_key, engine))
            used.add((program, key, engine))
            used.add((program, floor_key, engine))
            o, o_spread = summary(entry)
            f, f_spread = summary(floor_entry)
            ratio = f"{o / f:.2f}x" if o is not None and f else "-"
            error = entry["error"] or (floor_entry["error"] if floor_entry else "")
            rows.append((f"{program} {key}", engine, fmt_ms(o), fmt_ms(f), ratio,
                         f"{fmt_spread(o_spread)} / {fmt_spread(f_spread)}", error))
    for (program, key, engine), entry in sorted(results.items()):
        if (program, key, engine) in used:
            continue
        o, o_spread = summary(entry)
        rows.append((f"{program} {key}", engine, fmt_ms(o), "-", "-", fmt_spread(o_spread), entry["error"]))

    head = ("benchmark", "engine", "ours ms", "floor ms", "ratio", "spread ours / floor", "error")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    print(" | ".join(h.ljust(w) for h, w in zip(head, widths)).rstrip())
    print("-|-".join("-" * w for w in widths))
    for r in rows:
        print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
    for program, rc in sorted(failed.items()):
        print(f"{program}: exited with {rc}")
    return 1 if failed or any(r[-1] for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())

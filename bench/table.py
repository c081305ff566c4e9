#!/usr/bin/env python3
"""Prints the benchmark run (Google Benchmark JSON) as one table: benchmark, our time, the
baseline's time, the ratio, and heap allocations per iteration.

A benchmark names its baseline in its label ("vs BM_Other", or "vs realtime:SECONDS" for one
iteration that stands for SECONDS of real time)."""
import json
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(run):
    return run["cpu_time"] * UNITS[run.get("time_unit", "ns")]


def show(t):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= scale:
            return f"{t / scale:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"


def main(path):
    with open(path) as f:
        data = json.load(f)
    runs = [r for r in data["benchmarks"] if r.get("run_type", "iteration") == "iteration"]
    by_name = {r["name"]: r for r in runs}
    rows = [("benchmark", "ours", "baseline", "time", "ratio", "allocs/iter")]
    for r in runs:
        label = r.get("label", "")
        base_name, base_time, ratio = "-", "-", "-"
        if label.startswith("vs "):
            target = label[3:]
            if target.startswith("realtime:"):
                real = float(target.split(":", 1)[1])
                base_name, base_time = "real time", show(real)
                ratio = f"{real / seconds(r):.1f}x faster than real time"
            elif target in by_name:
                base = by_name[target]
                base_name, base_time = target, show(seconds(base))
                ratio = f"{seconds(r) / seconds(base):.2f}"
            else:
                base_name = target + " (not run)"
        allocs = r.get("allocs/iter")
        rows.append((r["name"], show(seconds(r)), base_name, base_time, ratio,
                     "-" if allocs is None else f"{allocs:.2f}"))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for i, row in enumerate(rows):
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))
    errors = [r["name"] for r in data["benchmarks"] if r.get("error_occurred")]
    if errors:
        print("failed: " + ", ".join(errors))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/release/bench.json"))

#!/usr/bin/env python3
"""Prints each image's decoding times and our reader's ratios to the others.

Reads the JSON that png_bench writes with --benchmark_out=FILE (or --benchmark_format=json
on standard output). With repetitions the medians are used, otherwise the single runs.
"""
import json
import sys
from collections import defaultdict

DECODERS = ("ours", "libpng", "libspng", "inflate")


def times(report):
    runs = report["benchmarks"]
    medians = [run for run in runs if run.get("aggregate_name") == "median"]
    chosen = medians or [run for run in runs if run.get("run_type", "iteration") == "iteration"]
    table = defaultdict(dict)
    for run in chosen:
        image, decoder = run["run_name"].rsplit("/", 1)
        table[image][decoder] = run["cpu_time"]
    return table


def main():
    source = open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin
    table = times(json.load(source))
    print(f"{'image':24}" + "".join(f"{name:>10}" for name in DECODERS) + "  ours/libpng  ours/libspng  ours/inflate")
    for image, row in table.items():
        cells = "".join(f"{row[name]:10.2f}" if name in row else f"{'-':>10}" for name in DECODERS)
        ratios = "".join(f"{row['ours'] / row[name]:12.2f}  " if "ours" in row and name in row else f"{'-':>12}  "
                         for name in DECODERS[1:])
        print(f"{image:24}{cells}  {ratios}")


if __name__ == "__main__":
    main()

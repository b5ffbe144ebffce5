#!/usr/bin/env python3
"""Time from process start to the first painted document window of Quillmark.

Run under a display (for example: xvfb-run -a python3 bench/startup/measure.py).
Prints every run and the median in milliseconds.
"""
import statistics
import subprocess
import sys
import time
from pathlib import Path

probe = Path(__file__).resolve().parents[2] / "build" / "bin" / "startup_probe"
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 15
times = []
for _ in range(runs):
    start = time.monotonic_ns()
    out = subprocess.run([str(probe)], capture_output=True, text=True, timeout=60).stdout.strip().splitlines()
    painted = int(out[-1])
    times.append((painted - start) / 1e6)
for t in times:
    print(f"{t:8.1f} ms")
print(f"median {statistics.median(times):.1f} ms over {runs} runs")

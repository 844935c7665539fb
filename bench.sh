#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks (Release, build-bench/), runs them once and prints every figure as a ratio
# against its goal. The synthetic collections are made in build-bench/bench-data on the first run.
# Exit status 1 when a figure misses its goal. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=search).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORUNDEL_BENCH=ON >/dev/null
cmake --build build-bench --target vorundel-bench
QT_QPA_PLATFORM=offscreen build-bench/vorundel-bench \
  --benchmark_out=build-bench/bench.json --benchmark_out_format=json "$@"
echo
python3 bench/summary.py build-bench/bench.json

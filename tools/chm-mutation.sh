#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CHM mutation run: damaged copies of every file of the CHM corpus read as the help window
# reads them, by the reader's side and the helper both built with ASan + UBSan (build-sanitize/,
# as ./test.sh --sanitize makes it). A fault that ends the reader's side fails the run.
#   tools/chm-mutation.sh [SEED [COUNT [CORPUS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-20270101}
count=${2:-5000}
corpus=${3:-../shared/corpus/chm}
dir=build-sanitize
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORUNDEL_SANITIZE=ON -DVORUNDEL_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
fi
cmake --build "$dir" --target vorundel-chm-mutate vorundel-chm
# The reader's side stops at its first report; the helper's reports end only the helper.
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$dir/vorundel-chm-mutate" --seed "$seed" --count "$count" "$corpus"/*.chm 2>"$dir/chm-mutation.log"
status=$?
echo "helper faults contained: $(grep -c -E 'ERROR: AddressSanitizer|runtime error|double free|corrupted' "$dir/chm-mutation.log" || true) (in $dir/chm-mutation.log)"
exit $status

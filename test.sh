#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. --sanitize builds with ASan + UBSan into build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
dir=build
args=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  args=(-DCMAKE_BUILD_TYPE=Debug -DVORUNDEL_SANITIZE=ON -DVORUNDEL_BENCH=OFF
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}"
cmake --build "$dir"
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"

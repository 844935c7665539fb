#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds, and runs every test. --sanitize builds
# with ASan + UBSan into build-sanitize/ and runs the suite there. On CI (CI=true) both run: the
# normal suite, then the sanitizer one.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh

# The house style first: an unformatted file fails before anything is built (tools/format.sh mends
# it), and so does a source file without its licence line.
style_check() {
  git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format-14 --dry-run -Werror
  local missing
  missing=$(git ls-files '*.cpp' '*.h' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py' .ci/run | while read -r f; do
    head -n 2 "$f" | grep -q '^\(//\|#\) SPDX-License-Identifier: GPL-3.0-or-later$' || echo "  $f"
  done)
  if [ -n "$missing" ]; then
    printf 'No SPDX-License-Identifier line at the top of:\n%s\n' "$missing" >&2
    return 1
  fi
}

suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
}

sanitized() {
  # Any report fails its test; leaks in system libraries we cannot free are listed in tools/lsan.supp.
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
    suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVORUNDEL_SANITIZE=ON -DVORUNDEL_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
}

style_check
if [ "${1:-}" = "--sanitize" ]; then
  sanitized
else
  suite build -DCMAKE_BUILD_TYPE=Release
  if [ "${CI:-}" = true ]; then
    sanitized
  fi
fi

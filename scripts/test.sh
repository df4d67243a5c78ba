#!/usr/bin/env bash
# Set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
# errors, and run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-test -DQUINCUNX_SANITIZE=ON -DQUINCUNX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-test -j"$(nproc)"
# The optimised build of everything (program, tests, benchmarks) must be free
# of warnings too: the optimiser's inlining finds warnings a debug build
# does not.
cmake -S . -B build-release -DQUINCUNX_WERROR=ON -DQUINCUNX_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-release -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# A random-key soak of the whole program: scripts/soak.sh [KEYS [SEED]]
# (default 300000 keys, seed 1). Builds the test suite with the sanitizers
# (as scripts/test.sh does) and drives that many keys through the headless
# harness: random keys on a loaded table with samples defined, and walks
# that take every analysis to its report and its graph; a fault names the
# key and the seed that reproduce it. scripts/coverage.sh shows what a run
# reaches.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${1:-300000}
seed=${2:-1}
scripts/setup.sh
cmake -S . -B build-test -DQUINCUNX_SANITIZE=ON -DQUINCUNX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test -j"$(nproc)" --target quincunx_tests quincunx
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QUINCUNX_SOAK_KEYS=$keys QUINCUNX_SOAK_SEED=$seed exec build-test/tests/quincunx_tests --gtest_filter='Soak.*'

#!/usr/bin/env bash
# A random-key soak of the whole program: scripts/soak.sh [KEYS [SEED]]
# (default 100000 keys, seed 1). Builds the test suite with the sanitizers
# (as scripts/test.sh does) and drives that many random keys through the
# headless harness on a loaded table; a fault names the key and the seed
# that reproduce it.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${1:-100000}
seed=${2:-1}
scripts/setup.sh
cmake -S . -B build-test -DQUINCUNX_SANITIZE=ON -DQUINCUNX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test -j"$(nproc)" --target quincunx_tests quincunx
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QUINCUNX_SOAK_KEYS=$keys QUINCUNX_SOAK_SEED=$seed exec build-test/tests/quincunx_tests --gtest_filter='Soak.*'

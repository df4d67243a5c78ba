#!/usr/bin/env bash
# Line coverage of a soak run, per folder of src/: scripts/coverage.sh [KEYS [SEED]]
# (default 300000 keys, seed 1). Builds the test suite with gcov's counts
# (-DQUINCUNX_COVERAGE=ON, no sanitizers: scripts/soak.sh runs those) in
# build-coverage, runs the soak alone on fresh counts and prints the share of
# the lines of each folder that it executed (scripts/coverage_table.py; add
# --files after the seed for the lines each file left unexecuted).
# JOBS sets the build's parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${1:-300000}
seed=${2:-1}
scripts/setup.sh
cmake -S . -B build-coverage -DQUINCUNX_COVERAGE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-coverage -j"${JOBS:-$(nproc)}" --target quincunx_tests quincunx
# The counts of the build's own test discovery go first.
find build-coverage -name '*.gcda' -delete
QUINCUNX_SOAK_KEYS=$keys QUINCUNX_SOAK_SEED=$seed build-coverage/tests/quincunx_tests --gtest_filter='Soak.*'
python3 scripts/coverage_table.py build-coverage . ${3:+"$3"}

#!/usr/bin/env bash
# Set up, build and start the program in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DQUINCUNX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/quincunx

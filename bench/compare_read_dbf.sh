#!/usr/bin/env bash
# The table-file reader against R's read.dbf (package foreign) on the same
# full table (750 rows by 20 columns), in one run: bench/compare_read_dbf.sh
# BUILD_DIR. Needs R with the foreign package (Debian: r-base-core,
# r-cran-foreign), which neither the program nor its tests use.
set -euo pipefail
build=${1:-build-release}
file=$(mktemp --suffix=.dbf)
trap 'rm -f "$file"' EXIT
QUINCUNX_BENCH_DBF="$file" "$build/bench/bench_dbase" --benchmark_filter=BM_dbf_load \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep median
Rscript -e '
  invisible(Sys.setlocale("LC_CTYPE", "C"))
  suppressMessages(library(foreign))
  f <- commandArgs(trailingOnly = TRUE)[1]
  t <- numeric(5)
  for (k in 1:5) { s <- proc.time()[["elapsed"]]; for (i in 1:500) d <- read.dbf(f, as.is = TRUE); t[k] <- (proc.time()[["elapsed"]] - s) / 500 }
  stopifnot(nrow(d) == 750, ncol(d) == 20)
  cat(sprintf("R read.dbf median %.3f ms (5 runs of 500 reads)\n", 1000 * median(t)))
' "$file"

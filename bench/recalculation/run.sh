#!/usr/bin/env bash
# A write into the first cell of a formula chain (each cell adds 1 to the one above it),
# so that every formula of the chain is computed anew and written with its new result.
#   bench/recalculation/run.sh BUILD_DIR     (a Release build with -DQUVELA_BENCHMARKS=ON)
# QUVELA_CHAIN_CELLS sets the length of the chain (default 200000).
set -euo pipefail
"$1/bin/bench_formula_chain" "${QUVELA_CHAIN_CELLS:-200000}"

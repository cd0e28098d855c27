#!/usr/bin/env bash
# Sets up, builds and runs every test, offscreen. Ends with CTest's summary.
# The benchmarks are built too, so that a change that breaks one is seen
# here; they are not run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh -DPELKO_BUILD_BENCHMARKS=ON
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 900

#!/usr/bin/env bash
# Sets up, builds and runs every test, offscreen. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 900

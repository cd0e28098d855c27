#!/usr/bin/env bash
# Sets up, builds and runs every test, offscreen. Ends with CTest's summary.
# The tests build the program as tools/build.sh does (-O2, NDEBUG) but
# without debug information, which costs about a quarter of the compile
# time and most of the link time. They build into build-tests/, so that
# the program's own build in build/ is not made again each time.
# The benchmarks are built too, so that a change that breaks one is seen
# here; they are not run.
# Besides each test in a process of its own, each test program runs once
# with all its tests in one process in a shuffled order (ShuffledOrder.*).
# The order changes from run to run; its seed is printed, and
# GTEST_RANDOM_SEED=N gives the order of seed N again.
set -euo pipefail
cd "$(dirname "$0")/.."
PELKO_BUILD_DIR=build-tests bash tools/build.sh -DPELKO_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
export QT_QPA_PLATFORM=offscreen
export GTEST_RANDOM_SEED="${GTEST_RANDOM_SEED:-$((RANDOM % 99999 + 1))}"
echo "Test programs shuffled with GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED"
cd build-tests
ctest --output-on-failure --parallel "$(nproc)" --timeout 900

#!/usr/bin/env bash
# Sets up, builds and runs every test, offscreen: each test in a process of
# its own (CTest), then each test program once with its tests in one
# process in a shuffled order, so that a test that passes only after (or
# only before) another is seen. Ends with the shuffled runs' summary.
# The tests build the program as tools/build.sh does (-O2, NDEBUG) but
# without debug information, which costs about a quarter of the compile
# time and most of the link time. They build into build-tests/, so that
# the program's own build in build/ is not made again each time.
# The benchmarks are built too, so that a change that breaks one is seen
# here; they are not run.
# The shuffled order changes from run to run; its seed is printed, and
# PELKO_TEST_SEED=N gives the order of seed N again.
set -euo pipefail
cd "$(dirname "$0")/.."
PELKO_BUILD_DIR=build-tests bash tools/build.sh -DPELKO_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
export QT_QPA_PLATFORM=offscreen
cd build-tests
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 || status=$?

export PELKO_TEST_SEED="${PELKO_TEST_SEED:-$((RANDOM % 99999 + 1))}"
rm -rf Testing/Shuffled
mkdir -p Testing/Shuffled
# One test program shuffled; what it says comes out in one piece, so that
# the programs running side by side do not mix their lines.
shuffled() {
  local program="$1" name log failed
  name="$(basename "$program")"
  log="Testing/Shuffled/$name.log"
  if timeout 1800 "$program" --gtest_shuffle --gtest_random_seed="$PELKO_TEST_SEED" >"$log" 2>&1; then
    echo "$name: passed"
    return 0
  fi
  failed="$(grep -E '^\[  FAILED  \] [^ ]+($|, where )' "$log" || tail -n 5 "$log")"
  printf '%s: FAILED (build-tests/%s); again: build-tests/%s --gtest_shuffle --gtest_random_seed=%s\n%s\n' \
    "$name" "$log" "$program" "$PELKO_TEST_SEED" "$(sed 's/^/    /' <<<"$failed")"
  return 1
}
export -f shuffled
echo
echo "Each test program in one process, its tests shuffled with seed $PELKO_TEST_SEED:"
find tests -maxdepth 1 -type f -executable -name 'test_*' | sort |
  xargs -P "$(nproc)" -I{} bash -c 'shuffled "$1"' _ {} || status=1
if [ "$status" -eq 0 ]; then
  echo "Every test passed, alone and shuffled (seed $PELKO_TEST_SEED)."
else
  echo "Some tests failed (shuffled with seed $PELKO_TEST_SEED; PELKO_TEST_SEED=$PELKO_TEST_SEED repeats it)."
fi
exit "$status"

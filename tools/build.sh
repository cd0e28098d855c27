#!/usr/bin/env bash
# Sets up the machine (Debian packages) and builds into build/, or into the
# folder named by PELKO_BUILD_DIR. PELKO_BUILD_TARGETS names the targets to
# build (space separated); without it, everything: the program, the tests
# and whatever the configuration turns on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir="${PELKO_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${PELKO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"

#!/usr/bin/env bash
# Sets up the machine (Debian packages) and builds the program and tests
# into build/, or into the folder named by PELKO_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir="${PELKO_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

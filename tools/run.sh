#!/usr/bin/env bash
# Sets up, builds and starts the program from its program folder. Only the
# program and what its folder holds (System/, the database templates) are
# built: the tests are the test command's.
set -euo pipefail
cd "$(dirname "$0")/.."
PELKO_BUILD_TARGETS=PelkoSNC bash tools/build.sh
exec build/PelkoSNC/PelkoSNC

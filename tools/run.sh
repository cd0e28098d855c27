#!/usr/bin/env bash
# Sets up, builds and starts the program from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec build/PelkoSNC/PelkoSNC

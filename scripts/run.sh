#!/usr/bin/env bash
# Builds the program and starts it. It runs in build/run, a working directory of its
# own outside the sources: gauges.txt lands there, next to a copy of the help file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target vellicor

run_dir=build/run
mkdir -p "$run_dir"
if [ -f data/Help.ned ]; then
    cp data/Help.ned "$run_dir/Help.ned"
fi
cd "$run_dir"
exec ../dev/qt/vellicor

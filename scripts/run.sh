#!/usr/bin/env bash
# Builds the program and starts it. It runs in build/run, a working directory of its
# own outside the sources: gauges.txt lands there, next to a copy of the help file and
# a sample panel.cfg to search.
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
# A panel.cfg of the user's own there is kept.
if [ -f data/panel.cfg ] && [ ! -e "$run_dir/panel.cfg" ]; then
    cp data/panel.cfg "$run_dir/panel.cfg"
fi
cd "$run_dir"
exec ../dev/qt/vellicor

#!/usr/bin/env bash
# Builds the gauge scanner's fuzz target and runs it.
#   scripts/fuzz.sh [SECONDS]    (default: until stopped or until it finds something)
# New inputs it finds go to build/fuzz/corpus; a finding is saved in build/fuzz/findings/
# and makes the script fail. Replay one with: build/fuzz/fuzz/fuzz_gauge_scanner FILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-0}
case $seconds in
'' | *[!0-9]*)
    echo "usage: $0 [SECONDS]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh scripts/packages.txt scripts/check-packages.txt
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLICOR_BUILD_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_gauge_scanner

mkdir -p "$build/corpus" "$build/findings"
# The first directory collects what the fuzzer finds; the others only seed it.
# max_len reaches past the 32,767-byte bound, so inputs longer than it are tried too.
exec "$build/fuzz/fuzz_gauge_scanner" \
    -max_total_time="$seconds" \
    -max_len=33000 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -dict=fuzz/gauge_scanner.dict \
    -artifact_prefix="$build/findings/" \
    "$build/corpus" fuzz/corpus tests/samples

#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (the asan
# preset, in build/asan) and runs the whole test suite there, leak detection on.
# Any finding aborts the test it happens in, which fails this check.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

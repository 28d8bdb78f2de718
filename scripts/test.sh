#!/usr/bin/env bash
# Builds the project and runs every test and check. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything at once, so that sudo asks for a password at most once and a missing
# package shows before the first build. A check may install its own list too.
scripts/install-deps.sh scripts/packages.txt scripts/check-packages.txt scripts/windows-packages.txt
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev

# Further checks (sanitizers, fuzzing, lint, packaging), each a script of its own.
for check in scripts/checks/*.sh; do
    [ -e "$check" ] || continue
    echo "== $(basename "$check")"
    "$check"
done
echo "All tests passed."

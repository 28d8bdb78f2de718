#!/usr/bin/env bash
# Lists the project's source files whose names match the given patterns, each
# ending in a NUL, relative to the top of the sources:
#   scripts/source-files.sh '*.h' '*.cpp'
# In a git work tree these are the tracked files still present; in a source tree
# without git (a release tarball, git archive) every matching file outside build/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

if command -v git >/dev/null 2>&1 \
    && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
    git ls-files -z -- "$@" | while IFS= read -r -d '' file; do
        # A file deleted in the work tree but still tracked is not ours to judge.
        [ -f "$file" ] && printf '%s\0' "$file"
    done
    exit 0
fi

names=()
for pattern in "$@"; do
    names+=(${names[0]+-o} -name "$pattern")
done
find . \( -path ./build -o -path ./.git -o -path ./.cache \) -prune -o -type f \( "${names[@]}" \) -printf '%P\0' \
    | sort -z

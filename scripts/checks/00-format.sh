#!/usr/bin/env bash
# Fails when clang-format, with the repository's .clang-format, would change any
# tracked C++ file, and lists those files. Fix them with: clang-format -i <file>...
set -euo pipefail
cd "$(dirname "$0")/../.."

command -v clang-format >/dev/null || { echo "00-format: clang-format is not installed" >&2; exit 1; }

unformatted=()
while IFS= read -r -d '' file; do
    # A file deleted in the work tree but still tracked is not ours to judge.
    [ -f "$file" ] || continue
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.h' '*.cpp')

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "00-format: clang-format would change ${#unformatted[@]} file(s):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Run: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "00-format: every tracked C++ file is formatted"

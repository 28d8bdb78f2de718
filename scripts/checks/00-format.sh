#!/usr/bin/env bash
# Fails when clang-format, with the repository's .clang-format, would change any
# of the project's C++ files, and lists those files. Fix them with:
# clang-format -i <file>...
set -euo pipefail
cd "$(dirname "$0")/../.."

command -v clang-format >/dev/null || { echo "00-format: clang-format is not installed" >&2; exit 1; }

mapfile -d '' -t files < <(scripts/source-files.sh '*.h' '*.cpp')
# No file found means the listing failed, not that all is well.
[ ${#files[@]} -gt 0 ] || { echo "00-format: found no C++ file to check" >&2; exit 1; }
unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "00-format: clang-format would change ${#unformatted[@]} file(s):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Run: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "00-format: all ${#files[@]} C++ files are formatted"

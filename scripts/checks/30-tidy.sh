#!/usr/bin/env bash
# Runs clang-tidy (the checked-in .clang-tidy) on every .cpp file of the project
# that the build compiles, and through them on the project's own headers. Any
# warning fails the check. Usage: 30-tidy.sh [build-dir]  (default: build/dev)
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD

command -v clang-tidy >/dev/null || { echo "30-tidy: clang-tidy is not installed" >&2; exit 1; }

# The generated moc, uic and rcc files must exist for the sources to parse, so the
# build has to be up to date (a no-op after scripts/test.sh has built it).
if [ $# -gt 0 ]; then
    build_dir=$(cd "$1" && pwd)
    cmake --build "$build_dir" >/dev/null
else
    build_dir=$source_dir/build/dev
    [ -f "$build_dir/compile_commands.json" ] || cmake --preset dev >/dev/null
    cmake --build --preset dev >/dev/null
fi
database=$build_dir/compile_commands.json
[ -f "$database" ] || { echo "30-tidy: $database is missing" >&2; exit 1; }

mapfile -t compiled < <(grep -o '"file": *"[^"]*"' "$database" | sed -e 's/^"file": *"//' -e 's/"$//' | sort -u)
sources=()
skipped=()
while IFS= read -r -d '' file; do
    if printf '%s\n' "${compiled[@]}" | grep -qxF "$source_dir/$file"; then
        sources+=("$file")
    else
        skipped+=("$file")
    fi
done < <(scripts/source-files.sh '*.cpp')
[ ${#sources[@]} -gt 0 ] || { echo "30-tidy: no source file found in $database" >&2; exit 1; }
if [ ${#skipped[@]} -gt 0 ]; then
    echo "30-tidy: not compiled in this build, so not checked: ${skipped[*]}"
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${sources[@]}" \
    | xargs -0 -n 1 -P "$(nproc)" clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' \
        >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    # One header's warning shows up once for every source that includes it.
    grep -E '(warning|error):' "$log" | sort -u >&2 || cat "$log" >&2
    echo "30-tidy: clang-tidy found problems; for the full text run: clang-tidy -p $build_dir <file>" >&2
    exit 1
fi
echo "30-tidy: clang-tidy is clean on ${#sources[@]} source files"

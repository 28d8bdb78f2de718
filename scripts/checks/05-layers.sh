#!/usr/bin/env bash
# Checks that the link lines keep the layers apart: search/, files/, platform/ and form/
# link no Qt, only qt/ links Widgets itself, and no front end (qt/, win32/) links
# another. A configure of the tree into a temporary folder reads every target's link
# libraries (cmake/check_layers.cmake); nothing is built.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
if ! cmake -S . -B "$build" -DCMAKE_PROJECT_INCLUDE="$PWD/cmake/check_layers.cmake" \
    >"$build/configure.log" 2>&1; then
    grep -E "layers:|CMake Error" "$build/configure.log" >&2 || cat "$build/configure.log" >&2
    echo "05-layers: a layer links what it must not (or the configure failed)" >&2
    exit 1
fi
grep -q "layers: every target links what its layer allows" "$build/configure.log" || {
    cat "$build/configure.log" >&2
    echo "05-layers: the check did not run" >&2
    exit 1
}
echo "05-layers: search/, files/, platform/ and form/ link no Qt, only qt/ links Widgets, no front end links another"

#!/usr/bin/env bash
# Checks that the link lines keep the layers apart: search/, files/ and form/ link no Qt,
# platform/ links Qt Core but not Qt Gui or Widgets, and only qt/ links Widgets
# itself. A configure of the tree into a temporary folder reads every target's link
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
echo "05-layers: search/, files/ and form/ link no Qt, platform/ only Qt Core, only qt/ links Widgets"

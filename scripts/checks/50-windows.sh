#!/usr/bin/env bash
# Cross-builds search/, files/ and their tests for 64-bit Windows (the windows-cross
# preset: MinGW-w64, linked statically) and runs the tests under Wine, in a Wine
# prefix of the build's own, with no display. Fails when a test fails there.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build_dir=$source_dir/build/windows-cross

scripts/install-deps.sh scripts/windows-packages.txt

cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
programs=("$build_dir"/tests/core/*.exe "$build_dir"/tests/form/*.exe)
[ -e "${programs[0]}" ] || { echo "50-windows: the build made no .exe test program" >&2; exit 1; }
echo "50-windows: built ${#programs[@]} Windows test programs: $(cd "$build_dir" && echo tests/core/*.exe tests/form/*.exe)"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# The same environment as the windows-cross test preset: Wine must never wait for a
# display or offer to install Mono or Gecko.
export WINEPREFIX=$build_dir/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
unset WAYLAND_DISPLAY
export HOME=${HOME:-$build_dir}
trap '"$wineserver" -k 2>/dev/null || true' EXIT

# The prefix is made once, before the tests start side by side.
if ! timeout 120 "$wine" wineboot --init </dev/null >/dev/null 2>&1; then
    echo "50-windows: Wine could not set up its prefix in $WINEPREFIX" >&2
    exit 1
fi
echo "50-windows: running the tests under $("$wine" --version)"
timeout 600 ctest --preset windows-cross -j8 </dev/null

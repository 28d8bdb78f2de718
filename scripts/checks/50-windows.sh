#!/usr/bin/env bash
# Cross-builds the Qt-free layers, the Win32 front end (vellicor.exe) and their tests
# for 64-bit Windows (the windows-cross preset: MinGW-w64, linked statically) and runs
# the tests under Wine with no display: the layers' tests in a Wine prefix of the
# build's own, the window tests in a second one on Wine's null display driver.
# Fails when a test fails there, or when vellicor.exe is larger than 2 MB or needs a
# DLL that is not Windows' own.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build_dir=$source_dir/build/windows-cross

scripts/install-deps.sh scripts/windows-packages.txt

cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
programs=("$build_dir"/tests/core/*.exe "$build_dir"/tests/form/*.exe "$build_dir"/tests/win32/*.exe)
[ -e "${programs[0]}" ] || { echo "50-windows: the build made no .exe test program" >&2; exit 1; }
echo "50-windows: built ${#programs[@]} Windows test programs: $(cd "$build_dir" && echo tests/core/*.exe tests/form/*.exe tests/win32/*.exe)"

# The program: one file of at most 2 MB that needs no DLL beyond Windows' own.
program=$build_dir/win32/vellicor.exe
[ -f "$program" ] || { echo "50-windows: the build made no win32/vellicor.exe" >&2; exit 1; }
size=$(stat -c %s "$program")
if [ "$size" -gt $((2 * 1024 * 1024)) ]; then
    echo "50-windows: vellicor.exe is $size bytes, more than 2 MB" >&2
    exit 1
fi
if x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug'; then
    echo "50-windows: vellicor.exe is not stripped" >&2
    exit 1
fi
mapfile -t dlls < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in "${dlls[@]}"; do
    case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | shlwapi.dll | \
        advapi32.dll | ole32.dll | msvcrt.dll) ;;
    *)
        echo "50-windows: vellicor.exe needs $dll, which is not one of Windows' own DLLs" >&2
        exit 1
        ;;
    esac
done
echo "50-windows: vellicor.exe is $size bytes, stripped, and needs only ${dlls[*]}"
scripts/make-torch-icon.sh --check

# clang-tidy on the Win32 front end, its tests and the packages' test driver, which
# only this build compiles:
# the cross build's own commands, read with the MinGW headers for a Windows target.
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
cxx_headers=/usr/lib/gcc/x86_64-w64-mingw32/$gcc_version/include/c++
tidy_log=$(mktemp)
if ! find win32 tests/win32 tests/windows_packages -name '*.cpp' -print0 | xargs -0 -n 1 -P "$(nproc)" \
    clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' \
        --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++ \
        --extra-arg=-isystem"$cxx_headers" --extra-arg=-isystem"$cxx_headers/x86_64-w64-mingw32" \
        --extra-arg=-isystem/usr/x86_64-w64-mingw32/include >"$tidy_log" 2>&1; then
    grep -E '(warning|error):' "$tidy_log" | sort -u >&2 || cat "$tidy_log" >&2
    rm -f "$tidy_log"
    echo "50-windows: clang-tidy found problems in the Win32 front end" >&2
    exit 1
fi
rm -f "$tidy_log"
echo "50-windows: clang-tidy is clean on the Win32 front end and its tests"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# The same environment as the windows-cross test preset: Wine must never wait for a
# display or offer to install Mono or Gecko.
export WINEPREFIX=$build_dir/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
unset WAYLAND_DISPLAY
export HOME=${HOME:-$build_dir}
trap '"$wineserver" -k 2>/dev/null || true; WINEPREFIX=$build_dir/wine-null "$wineserver" -k 2>/dev/null || true' EXIT

# The prefix is made once, before the tests start side by side.
if ! timeout 120 "$wine" wineboot --init </dev/null >/dev/null 2>&1; then
    echo "50-windows: Wine could not set up its prefix in $WINEPREFIX" >&2
    exit 1
fi
echo "50-windows: running the tests under $("$wine" --version)"
timeout 600 ctest --preset windows-cross -j8 </dev/null

#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and runs them; the closing table
# gives every figure as a ratio to its floor, measured in this same run.
# Arguments go to Google Benchmark, e.g. --benchmark_filter=Scan or
# --benchmark_repetitions=9. See docs/PERFORMANCE.md.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh scripts/packages.txt scripts/bench-packages.txt
# The tests' support library is configured too (the benchmark uses its fixtures);
# only the benchmark's targets are built.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELLICOR_BUILD_BENCH=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target vellicor_bench vellicor_bench_rss \
    vellicor_bench_start vellicor_bench_lists
# The Windows program's figures, where MinGW-w64 and Wine are installed: its probes
# cross-built in Release into build/bench/windows, which the benchmark runs under
# Wine in its own prefix, build/bench/wine.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || true)
if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 && [ -n "$wine" ]; then
    scripts/install-deps.sh scripts/windows-packages.txt
    cmake -S . -B build/bench/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DVELLICOR_QT_LAYERS=OFF \
        -DVELLICOR_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build build/bench/windows -j"$(nproc)" --target vellicor_bench_win32 \
        vellicor_bench_win32_floor
    # The benchmark stops its wineserver at the end; this one too if it is stopped.
    wineserver=/usr/lib/wine/wineserver
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo true)
    trap 'WINEPREFIX="$PWD/build/bench/wine" timeout 30 "$wineserver" -k 2>/dev/null || true' EXIT
else
    echo "bench: no MinGW-w64 or no Wine; the Windows program's figures are not run" >&2
fi
# Qt wants a private runtime directory; a root shell without a session has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$PWD/build/bench/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
# The windows are measured on the offscreen platform; start-up and the lists are timed
# to the frames drawn on an X server: the session's own, or else a private Xvfb on a
# free display.
server=()
if [ -z "${DISPLAY:-}" ]; then
    server=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
fi
QT_QPA_PLATFORM=offscreen "${server[@]}" build/bench/bench/vellicor_bench "$@"

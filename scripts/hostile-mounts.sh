#!/usr/bin/env bash
# Starts the program beside mounts that would hold up a careless start and prints
# the time until its main window is mapped: with the usual mount table, with a FUSE
# mount whose getattr, statfs and readdir sleep a minute (scripts/hostile-mounts/
# sleepfs.c), and with 4,000 more mounts. Fails when either of the last two takes a
# second longer than the first. Usage: hostile-mounts.sh [PROGRAM] (default: this
# tree's own, built in build/hostile-mounts). Needs root (a private mount namespace, so nothing
# outside this script sees the mounts) and /dev/fuse; not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

[ "$(id -u)" -eq 0 ] || { echo "hostile-mounts: run as root" >&2; exit 1; }
[ -c /dev/fuse ] || { echo "hostile-mounts: /dev/fuse is missing" >&2; exit 1; }
scripts/install-deps.sh scripts/packages.txt \
    <(printf "%s\n" fuse3 libfuse3-dev pkg-config gcc xvfb xauth xdotool)
if [ $# -gt 0 ]; then
    program=$(realpath "$1")
else
    cmake -S . -B build/hostile-mounts -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build build/hostile-mounts --target vellicor
    program=$source_dir/build/hostile-mounts/qt/vellicor
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-mounts.XXXXXX")
trap 'rm -rf "$work"' EXIT
gcc -O2 -Wall -o "$work/sleepfs" scripts/hostile-mounts/sleepfs.c \
    $(pkg-config --cflags --libs fuse3)
mkdir -m 700 "$work/runtime"
mkdir "$work/panel" "$work/hung" "$work/many"
cp tests/samples/c172.panel.cfg "$work/panel/panel.cfg"

cat >"$work/inside.sh" <<'SCRIPT'
set -euo pipefail
program=$1 work=$2
mount --make-rprivate /

# Seconds from the start until a window titled Vellicor is mapped; the median of three.
time_to_window() {
    local times=()
    for _ in 1 2 3; do
        times+=("$(xvfb-run -a bash -c '
            cd "$2/panel"
            start=$(date +%s%N)
            XDG_RUNTIME_DIR=$2/runtime "$1" 2>/dev/null &
            pid=$!
            until xdotool search --onlyvisible --name "^Vellicor\$" >/dev/null 2>&1; do
                sleep 0.01
                if [ $(( $(date +%s%N) - start )) -gt 300000000000 ]; then break; fi
            done
            end=$(date +%s%N)
            kill "$pid"
            wait "$pid" 2>/dev/null || true
            echo $(( (end - start) / 1000000 ))' _ "$program" "$work")")
    done
    printf "%s\n" "${times[@]}" | sort -n | sed -n 2p
}

usual=$(time_to_window)
echo "usual mount table ($(wc -l </proc/self/mountinfo) lines): ${usual} ms"

SLEEPFS_SECONDS=60 "$work/sleepfs" "$work/hung" -o fsname=sleepfs,subtype=sleepfs
hung=$(time_to_window)
echo "with a mount that sleeps 60 s in getattr and statfs: ${hung} ms"
umount -l "$work/hung"

mkdir -p "$work/source"
for i in $(seq 4000); do
    mkdir "$work/many/$i"
    # Half of them are bind mounts the drive list offers, half tmpfs it leaves out.
    if [ $((i % 2)) -eq 0 ]; then
        mount -t tmpfs -o size=4k tmpfs "$work/many/$i"
    else
        mount --bind "$work/source" "$work/many/$i"
    fi
done
many=$(time_to_window)
echo "with 4,000 more mounts ($(wc -l </proc/self/mountinfo) lines): ${many} ms"

status=0
for figure in "$hung" "$many"; do
    if [ "$figure" -gt $((usual + 1000)) ]; then status=1; fi
done
exit $status
SCRIPT
if unshare -m bash "$work/inside.sh" "$program" "$work"; then
    echo "hostile-mounts: the window appears as fast with them as without"
else
    echo "hostile-mounts: a mount held up the start" >&2
    exit 1
fi

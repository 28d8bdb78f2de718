#!/usr/bin/env bash
# Takes the README's screenshots of the four windows from the real program: builds
# it, runs it on a virtual X display in a scratch working directory holding a
# sample panel.cfg and Help.ned, drives it with the keyboard as a user would and
# saves each window as docs/screenshots/<name>.png: the main window with the focus
# in the file list (main) and in the directory list (main-directories), and the
# whole screen of a second run at Qt's scale factor 2 and 144 dots per inch, where
# the window at its font's scale would not fit (small-screen).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
out_dir=$source_dir/docs/screenshots

scripts/install-deps.sh scripts/packages.txt <(printf "%s\n" fonts-dejavu-core xvfb xauth xdotool imagemagick)
cmake -S . -B build/screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/screenshots --target vellicor
program=$source_dir/build/screenshots/qt/vellicor

# A fixed, readable path: it shows in the main window's path box.
work=${TMPDIR:-/tmp}/vellicor-shots
aircraft=$work/C172
rm -rf "$work"
mkdir -p "$aircraft/panel"
cp tests/samples/c172.panel.cfg "$aircraft/panel/panel.cfg"
cp data/Help.ned "$aircraft/panel/Help.ned"
trap 'rm -rf "$work"' EXIT
# Qt wants a private runtime directory and warns without one.
mkdir -m 700 "$work/runtime"

mkdir -p "$out_dir"
cat >"$work/drive.sh" <<'SCRIPT'
set -euo pipefail
program=$1 out_dir=$2 run=$3

# Waits for the visible top-level window titled exactly $1 and gives it the focus
# (there is no window manager to do that).
window() {
    local id
    id=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    xdotool windowfocus --sync "$id"
    sleep 0.5
    echo "$id"
}
shoot() {
    # -strip drops the time stamps, so an unchanged window gives an unchanged file.
    import -window "$1" -strip "$out_dir/$2.png"
    echo "screenshots: $out_dir/$2.png"
}

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# Keep the pointer away from the windows, so no tooltip shows.
xdotool mousemove 1270 1010

main=$(window Vellicor)
if [ "$run" = small-screen ]; then
    import -window root -strip "$out_dir/small-screen.png"
    echo "screenshots: $out_dir/small-screen.png"
    exit 0
fi
# The focus starts on the directory list: Tab to the file list, Space selects panel.cfg.
xdotool key Tab
sleep 0.3
xdotool key space
sleep 0.5
shoot "$main" main
xdotool key shift+Tab
sleep 0.5
shoot "$main" main-directories

xdotool key ctrl+s
shoot "$(window 'Search Results')" results
xdotool key Escape

# Opens an item of the Help menu by its access key.
help_menu() {
    window Vellicor >/dev/null
    xdotool key alt+h
    sleep 0.5
    xdotool key "$1"
}
help_menu h
shoot "$(window Help)" help
xdotool key Escape

help_menu a
shoot "$(window Quillfen)" about
xdotool key Escape
SCRIPT

# A window that never appears would make xdotool wait for ever.
(cd "$aircraft/panel" && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" timeout 120 \
    xvfb-run -a -s '-screen 0 1280x1024x24' bash "$work/drive.sh" "$program" "$out_dir" windows)
(cd "$aircraft/panel" && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
    QT_SCALE_FACTOR=2 QT_FONT_DPI=144 timeout 120 \
    xvfb-run -a -s '-screen 0 1280x1024x24' bash "$work/drive.sh" "$program" "$out_dir" small-screen)

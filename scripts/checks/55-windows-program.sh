#!/usr/bin/env bash
# Runs the real vellicor.exe under Wine on a virtual X display with a window manager
# and drives it with the keyboard as a user would (xdotool): one whole search of a
# sample panel.cfg, whose gauges.txt must hold the very bytes the Linux program
# writes for the same file (driven the same way), then the help and about windows
# opened and closed, then Ctrl+X and Yes, after which the program must have ended.
# Everything runs in build/windows-cross/e2e, with a Wine prefix and a HOME of its
# own there; its own wineserver is stopped at the end.
#   scripts/checks/55-windows-program.sh              the check
#   scripts/checks/55-windows-program.sh --screenshots
#       also saves each window and message box as docs/screenshots/windows/NAME.png
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
shots=
[ "${1:-}" = --screenshots ] && shots=$source_dir/docs/screenshots/windows

scripts/install-deps.sh scripts/packages.txt scripts/windows-packages.txt \
    <(printf "%s\n" xvfb xauth xdotool openbox imagemagick fonts-dejavu-core)
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross --target vellicor
cmake --preset dev >/dev/null
cmake --build --preset dev --target vellicor
windows_program=$source_dir/build/windows-cross/win32/vellicor.exe
linux_program=$source_dir/build/dev/qt/vellicor

work=$source_dir/build/windows-cross/e2e
rm -rf "$work"
mkdir -p "$work/home" "$work/runtime" "$work/windows/Aircraft" "$work/linux/Aircraft"
chmod 700 "$work/runtime"
for side in windows linux; do
    cp tests/samples/c172.panel.cfg "$work/$side/Aircraft/panel.cfg"
    cp data/Help.ned "$work/$side/Aircraft/Help.ned"
    # Not a panel.cfg, for the warning question.
    cp tests/samples/c172.panel.cfg "$work/$side/Aircraft/aircraft.cfg"
done

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX=$work/wine HOME=$work/home WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

cat >"$work/drive.sh" <<'SCRIPT'
set -euo pipefail
wine=$1 wineserver=$2 windows_program=$3 linux_program=$4 work=$5 shots=$6
# Title bars with the close button alone, as Windows draws them for these windows
# (Wine offers the window manager every function for every window).
mkdir -p "$work/openbox"
cat >"$work/openbox/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NLC</titleLayout></theme>
</openbox_config>
RC
openbox --config-file "$work/openbox/rc.xml" >/dev/null 2>&1 &
sleep 1
# The pointer out of the way, so that no tooltip shows.
xdotool mousemove 1020 760

# What the screen showed goes beside the message, for a look.
fail() {
    import -window root "$work/failure.png" 2>/dev/null || true
    echo "55-windows-program: $* (the screen: $work/failure.png)" >&2
    exit 1
}
# The visible window titled exactly $1, activated; waits for it at most 30 seconds.
window() {
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) \
        || fail "no window \"$1\" appeared"
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    sleep 0.7
    echo "$id"
}
gone() {
    local tries=0
    while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt 50 ] || fail "the window \"$1\" did not close"
        sleep 0.2
    done
}
shoot() {
    [ -n "$shots" ] || return 0
    sleep 0.5
    # -frame: with the window manager's title bar; -strip: no time stamps, so an
    # unchanged window gives an unchanged file.
    import -frame -window "$1" -strip "$shots/$2.png"
    echo "55-windows-program: $shots/$2.png"
}
key() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}

# The Linux program's record of the sample, driven the same way: Tab to the file
# list, Space selects panel.cfg, Ctrl+S searches; Esc closes the results, Ctrl+X
# and Enter (Yes) quit.
(cd "$work/linux/Aircraft" && XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    exec "$linux_program") &
linux=$!
window Vellicor >/dev/null
key Tab
key space
key ctrl+s
window "Search Results" >/dev/null
key Escape
key ctrl+x
sleep 0.5
key Return
timeout 20 tail --pid=$linux -f /dev/null || fail "the Linux program did not end"
[ -s "$work/linux/Aircraft/gauges.txt" ] || fail "the Linux program wrote no gauges.txt"

# The Windows program. A drive letter whose root is no directory, for the drive error.
timeout 120 "$wine" wineboot --init </dev/null >/dev/null 2>&1 || fail "Wine could not make its prefix"
: >"$work/not-a-medium"
ln -sfn "$work/not-a-medium" "$WINEPREFIX/dosdevices/q:"
# Wine's mount manager reads the drive letters when it starts: with the next server.
timeout 60 "$wineserver" -w || fail "the wineserver did not end"
(cd "$work/windows/Aircraft" && exec "$wine" "$windows_program") </dev/null &
windows=$!
main=$(window Vellicor)
# The focus starts on the directory list: Tab to the file list, Down selects its
# first row, panel.cfg.
key Tab
key Down
shoot "$main" main
key ctrl+s
results=$(window "Search Results")
shoot "$results" results
cmp "$work/linux/Aircraft/gauges.txt" "$work/windows/Aircraft/gauges.txt" \
    || fail "gauges.txt of vellicor.exe differs from the Linux program's"
echo "55-windows-program: gauges.txt of vellicor.exe has the Linux program's $(stat -c %s "$work/windows/Aircraft/gauges.txt") bytes"
key Escape
gone "Search Results"
window Vellicor >/dev/null

# Help and about, from the Help menu by its access keys.
key alt+h
key h
help=$(window Help)
grep -q . "$work/windows/Aircraft/Help.ned"
shoot "$help" help
key Escape
gone Help
window Vellicor >/dev/null
key alt+h
key a
about=$(window Quillfen)
shoot "$about" about
key Escape
gone Quillfen
echo "55-windows-program: help and about opened and closed"

if [ -n "$shots" ]; then
    # The message boxes. The focus is back on the file list. Tab Tab: the filter;
    # Down: Configuration files, listed anew with nothing selected; Alt+S searches:
    # the information box.
    window Vellicor >/dev/null
    key Tab
    key Tab
    key Down
    key alt+s
    box=$(window 'Information:')
    shoot "$box" box-no-selection
    key Return
    gone 'Information:'
    # Alt+S left the focus on the button. Back to the file list, where aircraft.cfg,
    # the first row, is not a panel.cfg: the warning question, No.
    window Vellicor >/dev/null
    key shift+Tab
    key shift+Tab
    key shift+Tab
    key Down
    key ctrl+s
    box=$(window Warning)
    shoot "$box" box-not-panel
    key n
    gone Warning
    # Tab to the drive list, on Z:; Up: Q:, the drive without a medium (the prefix has
    # C:, Q: and Z:): the drive error.
    window Vellicor >/dev/null
    key Tab
    key Up
    box=$(window Error)
    shoot "$box" box-drive-error
    key Return
    gone Error
fi

# Ctrl+X: the exit question; Enter answers Yes, its default.
window Vellicor >/dev/null
key ctrl+x
question=$(window "Exit warning")
shoot "$question" box-exit
key Return
timeout 20 tail --pid=$windows -f /dev/null \
    || fail "vellicor.exe did not end after Yes to the exit question"
echo "55-windows-program: the exit question's Yes ended vellicor.exe"
SCRIPT

[ -z "$shots" ] || mkdir -p "$shots"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
timeout 300 xvfb-run -a -s '-screen 0 1024x768x24' \
    bash "$work/drive.sh" "$wine" "$wineserver" "$windows_program" "$linux_program" "$work" "$shots"
echo "55-windows-program: vellicor.exe searched, showed help and about, and ended under Wine"

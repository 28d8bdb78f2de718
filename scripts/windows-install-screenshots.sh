#!/usr/bin/env bash
# Takes the README's screenshots of the Windows installer and of the program it
# installs, under Wine on a virtual X display with a window manager: builds the
# packages (the windows-cross preset), runs the installer in a Wine prefix of its
# own whose HOME is a folder of the build, installs with the keyboard, starts the
# program through its Start-menu shortcut and saves
# docs/screenshots/windows-install/installer.png and started.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
out_dir=$source_dir/docs/screenshots/windows-install

scripts/install-deps.sh scripts/windows-packages.txt \
    <(printf "%s\n" xvfb xauth xdotool imagemagick openbox)
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross --target windows_packages
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows-cross/CMakeCache.txt)
installer=$source_dir/build/windows-cross/packaging/windows/vellicor-$version-windows-x64-setup.exe

work=$source_dir/build/windows-cross/install-screenshots
rm -rf "$work"
mkdir -p "$work/home" "$out_dir"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX=$work/wine HOME=$work/home WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
trap '"$wineserver" -k 2>/dev/null || true' EXIT

cat >"$work/drive.sh" <<'SCRIPT'
set -euo pipefail
wine=$1 installer=$2 out_dir=$3 sample=$4
openbox >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null || true' EXIT

# Waits for the visible window whose title matches $1 and gives it the focus.
window() {
    local id
    id=$(xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    sleep 1
    echo "$id"
}
# -strip drops the time stamps, so an unchanged window gives an unchanged file.
shoot() {
    import -window "$1" -frame -strip "$out_dir/$2.png"
    echo "windows-install-screenshots: $out_dir/$2.png"
}

"$wine" wineboot --init >/dev/null 2>&1
xdotool mousemove 1270 1010
"$wine" "$installer" &
setup_pid=$!
setup=$(window "^Vellicor Setup")
shoot "$setup" installer
# Install, then Close when it is done: the shortcut is there, and the entry in the
# list of apps, written right after it.
xdotool key Return
start_menu=$("$wine" cmd /c echo %APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs | tr -d '\r')
until [ -e "$("$wine" winepath -u "$start_menu")/Vellicor.lnk" ]; do sleep 0.5; done
sleep 2
xdotool key Return
wait "$setup_pid"

# The user's panel file in the shortcut's folder, Documents\Vellicor.
documents=$("$wine" winepath -u "$("$wine" cmd /c echo %USERPROFILE%\\Documents\\Vellicor | tr -d '\r')")
cp "$sample" "$documents/panel.cfg"
"$wine" start "$start_menu\\Vellicor.lnk"
main=$(window "^Vellicor\$")
# The focus starts on the directory list: Tab to the file list, Home selects panel.cfg.
xdotool key Tab
sleep 0.3
xdotool key Home
sleep 1
shoot "$main" started
SCRIPT

timeout 300 xvfb-run -a -s '-screen 0 1280x1024x24' \
    bash "$work/drive.sh" "$wine" "$installer" "$out_dir" "$source_dir/tests/samples/c172.panel.cfg"

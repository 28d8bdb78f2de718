#!/usr/bin/env bash
# Runs the program on a virtual X display with the accessibility bus of a session
# D-Bus, as a screen reader would meet it, and checks its AT-SPI tree: every list,
# text box and button named, the labels tied to their lists, the focus shown, the
# status line announced (tests/accessibility/atspi_check.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD

cmake --preset dev >/dev/null
cmake --build --preset dev --target vellicor >/dev/null
program=$source_dir/build/dev/qt/vellicor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/home"
cp tests/samples/c172.panel.cfg "$work/panel.cfg"
cp data/Help.ned "$work/Help.ned"

# Qt joins the accessibility bus only when asked to; a desktop asks through
# its settings, here the environment does.
(cd "$work" && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    NO_AT_BRIDGE=0 timeout 180 xvfb-run -a -s '-screen 0 1280x1024x24' \
    dbus-run-session -- /usr/bin/python3 "$source_dir/tests/accessibility/atspi_check.py" "$program")

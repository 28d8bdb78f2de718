#!/usr/bin/env bash
# Builds the Debian package from the install rules, installs it (dpkg -i as root,
# otherwise unpacked into a scratch root), checks the installed files with their
# validators and that the installed program starts and maps its main window on a
# virtual X display, then removes what it installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build_dir=$source_dir/build/package
app_id=org.example.Vellicor

# Two runs at once would fight over build/package and the dpkg database.
exec 9>"${TMPDIR:-/tmp}/vellicor-package-check.lock"
flock 9

fail() {
    echo "40-package: $*" >&2
    exit 1
}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir"
rm -f "$build_dir"/vellicor_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/vellicor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vellicor .deb"
deb=${debs[0]}
echo "40-package: built $(basename "$deb")"

# Declared run-time dependencies: the shared libraries dpkg-shlibdeps found, and the
# SVG plugins, which are loaded at run time and so invisible to it.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6svg6; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done

# The metainfo must announce the release being packaged.
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "packaging/$app_id.metainfo.xml" \
    || fail "packaging/$app_id.metainfo.xml has no <release version=\"$version\"> entry"

scratch=$(mktemp -d)
installed_by_us=0
cleanup() {
    if [ "$installed_by_us" -eq 1 ]; then
        dpkg -r vellicor >/dev/null || echo "40-package: could not remove the vellicor package" >&2
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Install for real only where that is ours to undo: as root and with no vellicor
# package already on the machine.
already=$(dpkg-query -W -f='${Status}' vellicor 2>/dev/null || true)
if [ "$(id -u)" -eq 0 ] && [ "$already" != "install ok installed" ]; then
    installed_by_us=1
    if ! dpkg -i "$deb" >/dev/null; then
        DEBIAN_FRONTEND=noninteractive apt-get -f install -y -q </dev/null >/dev/null
    fi
    [ "$(dpkg-query -W -f='${Status}' vellicor)" = "install ok installed" ] \
        || fail "the package did not install"
    root=
    echo "40-package: installed with dpkg -i"
else
    root=$scratch/root
    dpkg-deb -x "$deb" "$root"
    echo "40-package: unpacked into a scratch root"
fi

datadir=$root/usr/share
for file in "$root/usr/bin/vellicor" "$datadir/vellicor/Help.ned" \
    "$datadir/applications/$app_id.desktop" "$datadir/metainfo/$app_id.metainfo.xml" \
    "$datadir/icons/hicolor/scalable/apps/$app_id.svg"; do
    [ -f "$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$datadir/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "not a ${size}x${size} PNG: $png"
done
desktop-file-validate "$datadir/applications/$app_id.desktop"
appstreamcli validate --no-net --no-color "$datadir/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli rejects the metainfo"

# Start the installed program the way a desktop menu does (home directory as working
# directory, real X11 platform plugin) and wait for its main window to be mapped.
mkdir "$scratch/home"
mkdir -m 700 "$scratch/runtime"
cat >"$scratch/start.sh" <<'SCRIPT'
set -u
cd "$HOME"
"$1" &
pid=$!
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "40-package: the program ended by itself (exit code $?)" >&2
        exit 1
    fi
    if xwininfo -name Vellicor 2>/dev/null | grep -q 'Map State: IsViewable'; then
        sleep 1
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            wait "$pid" 2>/dev/null
            exit 0
        fi
        echo "40-package: the program ended after showing its window" >&2
        exit 1
    fi
    sleep 0.1
done
kill "$pid"
echo "40-package: no window titled Vellicor appeared within 10 s" >&2
exit 1
SCRIPT
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
    xvfb-run -a -s '-screen 0 1024x768x24' bash "$scratch/start.sh" "$root/usr/bin/vellicor" \
    || fail "the installed program did not show its main window"
echo "40-package: the installed program shows its main window"

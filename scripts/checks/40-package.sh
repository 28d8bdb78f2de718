#!/usr/bin/env bash
# Builds the Debian package from the install rules with Debian's hardening flags,
# checks it with lintian, installs it (dpkg -i as root, otherwise unpacked into a
# scratch root), checks the installed files with their validators and that the
# installed program starts and maps its main window on a virtual X display, then
# removes what it installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build_dir=$source_dir/build/package
app_id=org.example.Vellicor

# Two runs at once would fight over build/package, and as root over the dpkg database.
# Each lock lies where only those who share that thing write: the build folder, and for
# root (the only one who installs into the system) root's own lock directory.
mkdir -p "$build_dir"
exec 9>"$build_dir/package-check.lock"
flock 9
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p /run/lock
    exec 8>/run/lock/vellicor-package-check.lock
    flock 8
fi

fail() {
    echo "40-package: $*" >&2
    exit 1
}

# Debian's hardening: fortified functions, stack protector, full RELRO (bindnow);
# the compiler builds position-independent executables by default.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build_dir"
rm -f "$build_dir"/vellicor_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/vellicor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vellicor .deb"
deb=${debs[0]}
echo "40-package: built $(basename "$deb")"

# Declared run-time dependencies: the shared libraries dpkg-shlibdeps found, the
# SVG library (which brings the plugins) among them, each named once.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6svg6; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
twice=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (].*//' | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $twice more than once: $depends"

# The hardening reached the program. (The C++ code calls no function that has a
# fortified variant, so -D_FORTIFY_SOURCE is looked for in the compile commands.)
dpkg-deb -x "$deb" "$build_dir/unpacked-for-checks"
program=$build_dir/unpacked-for-checks/usr/bin/vellicor
header=$(readelf -h "$program")
segments=$(readelf -l "$program")
dynamic=$(readelf -d "$program")
symbols=$(readelf --dyn-syms -W "$program")
rm -rf "$build_dir/unpacked-for-checks"
grep -q 'Type: *DYN' <<<"$header" || fail "the program is not position-independent"
grep -q GNU_RELRO <<<"$segments" || fail "the program has no RELRO segment"
grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program is not built with the stack protector"
grep -q 'main\.cpp' "$build_dir/compile_commands.json" || fail "no compile command for main.cpp"
if grep '"command"' "$build_dir/compile_commands.json" | grep -v -q -- '-D_FORTIFY_SOURCE=2'; then
    fail "a source is compiled without -D_FORTIFY_SOURCE=2"
fi

# Debian policy, as lintian reads it; any error fails. The default maintainer's
# address is the building machine's own (VELLICOR_PACKAGE_MAINTAINER, README), which
# lintian rightly calls no address for others; a package built with a real one is
# checked for that too.
suppress=()
if dpkg-deb -f "$deb" Maintainer | grep -q '@localhost>$'; then
    suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
fi
lintian --fail-on error --tag-display-limit 0 "${suppress[@]}" "$deb" \
    || fail "lintian found errors in $(basename "$deb")"

# The metainfo must announce the release being packaged.
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "packaging/$app_id.metainfo.xml" \
    || fail "packaging/$app_id.metainfo.xml has no <release version=\"$version\"> entry"
[ "$(dpkg-parsechangelog -l "$build_dir/packaging/changelog" -S Version)" = "$version" ] \
    || fail "packaging/changelog.in does not begin with version $version"
# Optional fields with no true value are left out rather than filled with a stand-in.
if grep -rn 'example\.\(org\|com\|net\)' packaging CMakeLists.txt; then
    fail "a stand-in address in the packaging"
fi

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
    "$datadir/icons/hicolor/scalable/apps/$app_id.svg" "$datadir/doc/vellicor/copyright" \
    "$datadir/doc/vellicor/changelog.gz" "$datadir/man/man1/vellicor.1.gz"; do
    [ -f "$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$datadir/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "not a ${size}x${size} PNG: $png"
done
desktop-file-validate "$datadir/applications/$app_id.desktop"
man --warnings -l "$datadir/man/man1/vellicor.1.gz" 2>&1 >/dev/null | grep . && fail "the manual page has faults"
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

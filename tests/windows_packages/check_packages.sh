#!/usr/bin/env bash
# Checks the Windows zip and installer under Wine by what they leave on the disk and
# in the registry, never by an exit status alone (Wine exits 0 for a program that
# does not start). In a Wine prefix of its own on the null display driver, with HOME
# a folder of the build, so no Windows folder links to a real home.
#   check_packages.sh WINE WINESERVER PROGRAM VERSION PUBLISHER DRIVER PACKAGE_DIR WORK_DIR
# PACKAGE_DIR holds the build's packages of PROGRAM, vellicor.exe. They are made
# again here (the same bytes must come out) and once with an older version for the
# upgrade.
set -uo pipefail
[ $# -eq 8 ] || {
    echo "usage: $0 WINE WINESERVER PROGRAM VERSION PUBLISHER DRIVER PACKAGE_DIR WORK_DIR" >&2
    exit 2
}
wine=$1 wineserver=$2 program=$3 version=$4 publisher=$5 driver=$6 packages=$7 work=$8
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
make_packages=$source_dir/packaging/windows/make-packages.sh
read_file=$here/windows_files.py

passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
# check DESCRIPTION ACTUAL EXPECTED
check() { if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: got '$2', expected '$3'"; fi; }
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

rm -rf "$work"
mkdir -p "$work/home"
export WINEPREFIX=$work/wine HOME=$work/home WINEDEBUG=-all DISPLAY=
# No Mono or Gecko offers; no Linux menu entries made from the Start menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
trap '"$wineserver" -k 2>/dev/null || true' EXIT

# run SECONDS COMMAND...: a Windows program, then a wait until every process it
# started has ended (the uninstaller goes on in a copy of itself).
run() {
    local seconds=$1
    shift
    timeout "$seconds" "$wine" "$@" </dev/null
    local status=$?
    timeout 60 "$wineserver" -w
    return $status
}
windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# --- The packages themselves ------------------------------------------------------
name=vellicor-$version-windows-x64
zip=$packages/$name.zip installer=$packages/$name-setup.exe
[ -f "$zip" ] && [ -f "$installer" ] || { fail "the build made no $name.zip and $name-setup.exe"; finish; }
again=$work/packages-again
"$make_packages" "$program" "$version" "$publisher" "$again" >/dev/null
cmp -s "$zip" "$again/$name.zip" && pass "the zip made again has the same bytes" \
    || fail "the zip made again from the same files differs"
cmp -s "$installer" "$again/$name-setup.exe" && pass "the installer made again has the same bytes" \
    || fail "the installer made again from the same files differs"

check "the zip's entries" "$(unzip -Z1 "$zip" | tr '\n' ' ')" "Help.ned LICENSE.txt README.txt vellicor.exe "
installer_exe=$("$read_file" pe "$installer")
check "the installer's machine" "$(sed -n 's/^machine=//p' <<<"$installer_exe")" "x86-64"
# Wine runs everything with administrator rights, so the request is read instead.
check "the administrator rights the installer asks for" \
    "$(sed -n 's/^execution-level=//p' <<<"$installer_exe")" "asInvoker"

# The shipped files, to compare what is unpacked and installed with.
shipped=$work/shipped
mkdir -p "$shipped"
unzip -q "$zip" -d "$shipped"
cmp -s "$shipped/vellicor.exe" "$program" && pass "the zip's vellicor.exe is the program" \
    || fail "the zip's vellicor.exe is not the program built"
cmp -s "$shipped/Help.ned" "$source_dir/data/Help.ned" && pass "the zip's Help.ned is data/Help.ned" \
    || fail "the zip's Help.ned is not data/Help.ned"
check "README.txt is the README with Windows line ends" \
    "$(sed 's/\r$//' "$shipped/README.txt" | cmp -s - "$source_dir/README.md" && grep -vc $'\r$' "$shipped/README.txt")" "0"
check "LICENSE.txt is the licence with Windows line ends" \
    "$(sed 's/\r$//' "$shipped/LICENSE.txt" | cmp -s - "$source_dir/LICENSE" && grep -vc $'\r$' "$shipped/LICENSE.txt")" "0"

# The help text the program should show: Help.ned in the ANSI code page, Windows-1252.
expected_help=$work/expected-help.txt
iconv -f WINDOWS-1252 -t UTF-8 "$source_dir/data/Help.ned" >"$expected_help"

# --- The prefix --------------------------------------------------------------------
if ! timeout 180 "$wine" wineboot --init </dev/null >/dev/null 2>&1; then
    fail "Wine could not set up its prefix in $WINEPREFIX"
    finish
fi
# Chosen before the wineserver starts again: windows with no X server.
timeout 60 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
if ! timeout 120 "$wineserver" -w; then
    fail "the wineserver of $WINEPREFIX did not end after its set-up"
    finish
fi
if ! timeout 60 "$wine" reg query 'HKCU\Software\Wine\Drivers' /v Graphics 2>/dev/null | grep -q null; then
    fail "Wine's null display driver is not set in $WINEPREFIX"
    finish
fi

profile=$(timeout 60 "$wine" cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')
local_app_data=$(timeout 60 "$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
install_dir="$local_app_data\\Programs\\Vellicor"
working_dir="$profile\\Documents\\Vellicor"
start_menu="$(unix_path "$(timeout 60 "$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# What is on the disk before anything is installed: the Windows folders of the
# prefix (not its system folder, nor Temp, where NSIS's uninstaller runs from a copy of
# itself that Windows is told to delete at the next restart) and the home they link to.
snapshot() {
    (cd "$work" && find wine/drive_c home \
        \( -path wine/drive_c/windows -o -path 'wine/drive_c/users/*/Temp' \) -prune -o -print) | sort
}
snapshot >"$work/before.txt"

# --- The portable zip: unpacked, started elsewhere ---------------------------------
portable=$work/portable
elsewhere=$work/elsewhere
mkdir -p "$portable" "$elsewhere"
unzip -q "$zip" -d "$portable"
# drive ACTION PROGRAM WORKING_DIRECTORY OUTPUT: what the program shows, or why not.
drive() {
    timeout 200 "$wine" "$driver" "$1" "$2" "$3" </dev/null >"$4" 2>"$4.log"
    grep -h '^drive_program:' "$4.log"
}
why=$(drive help "$(windows_path "$portable/vellicor.exe")" "$(windows_path "$elsewhere")" \
    "$work/portable-help.txt")
cmp -s "$work/portable-help.txt" "$expected_help" \
    && pass "the unpacked program, started in a folder without Help.ned, shows the shipped help" \
    || fail "the unpacked program showed another help text: $why$(head -c 200 "$work/portable-help.txt")"
timeout 60 "$wineserver" -w

# --- Install an older version, then this one over it -------------------------------
older=$(awk -F. '{ if ($3 > 0) $3--; else if ($2 > 0) $2--; else $1--; print $1 "." $2 "." $3 }' <<<"$version")
"$make_packages" "$program" "$older" "$publisher" "$work/older" >/dev/null
run 120 "$work/older/vellicor-$older-windows-x64-setup.exe" /S
check "the older version's entry" \
    "$(timeout 60 "$wine" reg query "$uninstall_key\\Vellicor" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '/DisplayVersion/ { print $3 }')" "$older"
# A gauges.txt the user made, from a search of the older version.
printf '\10\0\5\0 abc,' >"$(unix_path "$working_dir")/gauges.txt"
run 120 "$installer" /S

# --- What the installer left -------------------------------------------------------
install_unix=$(unix_path "$install_dir")
check "the installed files" "$(cd "$install_unix" 2>/dev/null && ls | tr '\n' ' ')" \
    "Help.ned LICENSE.txt README.txt uninstall.exe vellicor.exe "
for file in Help.ned LICENSE.txt README.txt vellicor.exe; do
    cmp -s "$install_unix/$file" "$shipped/$file" && pass "installed $file is the shipped one" \
        || fail "installed $file differs from the shipped one"
done
check "the uninstaller's administrator rights" \
    "$("$read_file" pe "$install_unix/uninstall.exe" | sed -n 's/^execution-level=//p')" "asInvoker"

shortcuts=$(cd "$work" && find wine/drive_c home -iname '*.lnk' -newer "$work/before.txt" | sort)
check "the shortcuts made" "$shortcuts" \
    "$(cd "$work" && realpath --relative-to=. "$start_menu/Vellicor.lnk")"
link=$("$read_file" link "$start_menu/Vellicor.lnk")
link_target=$(sed -n 's/^target=//p' <<<"$link")
link_arguments=$(sed -n 's/^arguments=//p' <<<"$link")
link_directory=$(sed -n 's/^working-directory=//p' <<<"$link")
check "the shortcut's target" "$link_target" "$install_dir\\vellicor.exe"
check "the shortcut's arguments" "$link_arguments" ""
# The working directory is where gauges.txt lands: the user's own folder, never the
# installation folder (where, under Program Files, every search would fail).
check "the shortcut's working directory" "$link_directory" "$working_dir"
case "${link_directory,,}\\" in
    "${install_dir,,}\\"*) fail "the shortcut starts in the installation folder" ;;
    *) pass "the shortcut starts outside the installation folder" ;;
esac
check "the user's gauges.txt after the upgrade" "$(od -An -tx1 "$(unix_path "$working_dir")/gauges.txt" | tr -s ' \n' ' ')" \
    " 08 00 05 00 20 61 62 63 2c "

entries=$(timeout 60 "$wine" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r')
check "the Apps & features entries named Vellicor" "$(grep -cE '^ +DisplayName +REG_SZ +Vellicor$' <<<"$entries")" "1"
entry=$(timeout 60 "$wine" reg query "$uninstall_key\\Vellicor" 2>/dev/null | tr -d '\r')
value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$entry"; }
check "the entry's name" "$(value DisplayName)" "Vellicor"
check "the entry's version" "$(value DisplayVersion)" "$version"
check "the entry's publisher" "$(value Publisher)" "$publisher"
check "the entry's icon" "$(value DisplayIcon)" "$install_dir\\vellicor.exe,0"
check "the icons in the installed vellicor.exe" \
    "$("$read_file" pe "$install_unix/vellicor.exe" | sed -n 's/^icons=//p')" "1"
check "the entry's uninstaller" "$(value UninstallString)" "\"$install_dir\\uninstall.exe\""
check "the entry's installation folder" "$(value InstallLocation)" "$install_dir"
check "no entry for all users" \
    "$(timeout 60 "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | grep -c Vellicor)" "0"

# --- The installed program, started as the shortcut starts it -----------------------
why=$(drive help "$link_target" "$link_directory" "$work/installed-help.txt")
cmp -s "$work/installed-help.txt" "$expected_help" \
    && pass "the installed program, started by the shortcut's command line, shows the shipped help" \
    || fail "the installed program showed another help text: $why$(head -c 200 "$work/installed-help.txt")"
timeout 60 "$wineserver" -w

# One search of a panel.cfg the user put in that folder.
user_dir=$(unix_path "$working_dir")
printf 'gauge00=Cessna!Altimeter, 10, 20\r\ngauge01=Cessna!Clock,1,1\r\n' >"$user_dir/panel.cfg"
why=$(drive search "$link_target" "$link_directory" "$work/results.txt")
check "the installed program's Search Results" "$why$(cat "$work/results.txt")" " Cessna!Altimeter, Cessna!Clock,"
record=$(od -An -tx1 "$user_dir/gauges.txt" | tr -s ' \n' ' ')
check "gauges.txt in the shortcut's working directory" "$record" \
    " 08 00 20 00$(printf ' Cessna!Altimeter, Cessna!Clock,' | od -An -tx1 | tr -s ' \n' ' ')"
timeout 60 "$wineserver" -w

# --- Uninstall, as Apps & features does --------------------------------------------
uninstaller=$(value UninstallString)
uninstaller=${uninstaller#\"}
uninstaller=${uninstaller%\"}
run 120 "$uninstaller" /S
snapshot >"$work/after.txt"
# All that may differ: the user's folder with the user's files.
user_folder=$(cd "$work" && realpath --relative-to=. "$user_dir")
check "what the uninstaller left" \
    "$(diff "$work/before.txt" "$work/after.txt" | sed -n 's/^[<>] //p' | tr '\n' '|')" \
    "$user_folder|$user_folder/gauges.txt|$user_folder/panel.cfg|"
check "the user's gauges.txt after the uninstall" \
    "$(od -An -tx1 "$user_dir/gauges.txt" 2>/dev/null | tr -s ' \n' ' ')" "$record"
# The wineserver has ended (run waits for it), so the registry is on the disk.
check "registry values naming Vellicor after the uninstall" \
    "$(cat "$WINEPREFIX"/*.reg | grep -ci vellicor)" "0"

finish

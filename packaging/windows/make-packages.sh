#!/usr/bin/env bash
# Makes the two Windows packages of one vellicor.exe: the portable zip and the
# per-user NSIS installer. The windows-cross build runs it (the windows_packages
# target); the version comes from there.
#   make-packages.sh PROGRAM VERSION PUBLISHER OUTPUT_DIR
# writes OUTPUT_DIR/vellicor-VERSION-windows-x64.zip and
# OUTPUT_DIR/vellicor-VERSION-windows-x64-setup.exe. The same sources give the same
# bytes: every file gets the time SOURCE_DATE_EPOCH (by default the date of the
# latest entry in packaging/changelog.in), fixed permissions and a sorted place.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 PROGRAM VERSION PUBLISHER OUTPUT_DIR" >&2; exit 2; }
program=$1 version=$2 publisher=$3 output=$4
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || {
    echo "make-packages: the version must be MAJOR.MINOR.PATCH, not '$version'" >&2
    exit 2
}
[ -f "$program" ] || { echo "make-packages: no program at $program" >&2; exit 1; }

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # The trailer line of the latest entry: " -- Maintainer  Tue, 22 Dec 2026 12:00:00 +0000"
    changed=$(sed -n 's/^ -- .*  //p' "$source_dir/packaging/changelog.in" | head -n 1)
    SOURCE_DATE_EPOCH=$(date -d "$changed" +%s)
fi
export SOURCE_DATE_EPOCH
# zip stores local times; one zone gives one set of bytes.
export TZ=UTC

mkdir -p "$output"
output=$(cd "$output" && pwd)
name=vellicor-$version-windows-x64
stage=$output/$name.stage
rm -rf "$stage"
mkdir -p "$stage"

cp "$program" "$stage/vellicor.exe"
# The installer shows the program's own icon (not packed, only built in).
wrestool -x -t 14 "$program" >"$stage/vellicor.ico"
[ -s "$stage/vellicor.ico" ] || { echo "make-packages: $program holds no icon" >&2; exit 1; }
cp "$source_dir/data/Help.ned" "$stage/Help.ned"
# Text files with Windows line ends, so that every editor there shows their lines.
sed 's/\r*$/\r/' "$source_dir/README.md" >"$stage/README.txt"
sed 's/\r*$/\r/' "$source_dir/LICENSE" >"$stage/LICENSE.txt"
files=(Help.ned LICENSE.txt README.txt vellicor.exe)
chmod 0644 "$stage"/*
chmod 0755 "$stage/vellicor.exe"
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

zip_file=$output/$name.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -X -9 "$zip_file" "${files[@]}")

installer=$output/$name-setup.exe
makensis -V2 -NOCD \
    "-DVERSION=$version" "-DVERSION4=$version.0" \
    "-DPUBLISHER=$publisher" \
    "-DSTAGE=$stage" "-DOUTFILE=$installer" \
    "$here/vellicor.nsi"
rm -rf "$stage"
echo "make-packages: $zip_file"
echo "make-packages: $installer"

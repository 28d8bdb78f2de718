#!/usr/bin/env bash
# Installs the Debian packages named in the given lists (default: packages.txt,
# what building and running the program need) that are not installed yet. Quick
# when everything is already there.
#   scripts/install-deps.sh [LIST...]
# As root it runs apt-get itself; otherwise it goes through sudo, which may ask for
# the password on the terminal. With neither root nor a way for sudo to ask, it
# stops and says what to install.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=("$here/packages.txt")

# A package named by two lists is installed once.
mapfile -t wanted < <(cat "${lists[@]}" | sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' | sort -u)
[ ${#wanted[@]} -gt 0 ] || exit 0

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: not a Debian system; make sure these are installed: ${wanted[*]}" >&2
    exit 0
fi

mapfile -t installed < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null \
    | sed -n 's/^installed //p')
missing=()
for pkg in "${wanted[@]}"; do
    printf '%s\n' "${installed[@]}" | grep -qxF "$pkg" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# One shell under one sudo, so a password is asked at most once.
install='export DEBIAN_FRONTEND=noninteractive; apt-get update -q && apt-get install -y -q "$@" </dev/null'
if [ "$(id -u)" -eq 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    sh -c "$install" sh "${missing[@]}"
    exit
fi

# sudo asks on the controlling terminal; without one it can only go on when it
# needs no password.
can_ask() { (: </dev/tty) 2>/dev/null; }
if command -v sudo >/dev/null 2>&1 && { can_ask || sudo -n true 2>/dev/null; }; then
    echo "install-deps: installing ${missing[*]} (through sudo)"
    sudo -p "install-deps: password for %u to install the packages: " -- sh -c "$install" sh "${missing[@]}"
    exit
fi
echo "install-deps: missing Debian packages; install them as root, then run this again: apt-get install ${missing[*]}" >&2
exit 1

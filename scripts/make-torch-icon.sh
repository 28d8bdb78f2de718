#!/usr/bin/env bash
# Makes the Windows program's icon, win32/torch.ico, from the same drawing as the Qt
# icon (data/torch.svg), at the sizes Windows asks for: 16 to 64 pixels for menus,
# title bars, the task bar and Explorer's views, and 256 (PNG) for its large views.
#   scripts/make-torch-icon.sh           write win32/torch.ico
#   scripts/make-torch-icon.sh --check   fail when win32/torch.ico differs from a fresh one
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh scripts/windows-packages.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
small=()
for size in 16 20 24 32 40 48 64 256; do
    rsvg-convert --width "$size" --height "$size" data/torch.svg --output "$work/$size.png"
    [ "$size" = 256 ] || small+=("$work/$size.png")
done
icotool --create --output "$work/torch.ico" "${small[@]}" --raw "$work/256.png"

if [ "${1:-}" = --check ]; then
    if ! cmp -s "$work/torch.ico" win32/torch.ico; then
        echo "make-torch-icon: win32/torch.ico is not made from data/torch.svg;" \
            "run scripts/make-torch-icon.sh" >&2
        exit 1
    fi
    echo "make-torch-icon: win32/torch.ico is made from data/torch.svg"
else
    cp "$work/torch.ico" win32/torch.ico
    echo "make-torch-icon: wrote win32/torch.ico"
fi

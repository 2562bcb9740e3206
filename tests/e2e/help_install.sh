#!/usr/bin/env bash
# The help command finds its file in an installed tree wherever the tree was
# installed, whatever the current directory: install the build to a
# temporary prefix, start the installed editor from another directory and
# open the help.
set -u
binary=$(readlink -f "$1")
build_dir=$(dirname "$binary")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null || { echo "install failed"; exit 1; }
installed="$work/prefix/bin/quorvex"
[ -f "$work/prefix/share/quorvex/vexil.hlp" ] || { echo "help file not installed"; exit 1; }

mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
# ESC ? runs help; typing x then must be refused by the VIEW mode; then the
# window count, the shown buffer and its modes are written to the message line.
printf '\033?x\033\030write-message &cat &cat $numwind " " &cat $cbufname &cat " " $cmode\r' | HOME="$work/home" PATH=/usr/bin:/bin "$installed" --batch 2>"$work/messages"
messages=$(cat "$work/messages")

if grep -q 'Help file is not online' <<<"$messages"; then
    echo "the installed editor did not find its help file"; echo "$messages"; exit 1
fi
grep -q 'Key illegal in VIEW mode' <<<"$messages" || {
    echo "help did not open the file in VIEW mode"; echo "$messages"; exit 1
}
# Two windows, the help buffer current, and its modes hold VIEW (bit 16).
read -r windows name modes < <(grep -E '^[0-9]+ ' <<<"$messages" | tail -1)
[ "${windows:-}" = 2 ] && [ "${name:-}" = vexil.hlp ] && (( ${modes:-0} & 16 )) || {
    echo "help did not open in a split window in VIEW mode"; echo "$messages"; exit 1
}
echo "ok"

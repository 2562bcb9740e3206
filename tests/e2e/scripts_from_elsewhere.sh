#!/usr/bin/env bash
# The README's scripts used from another directory: run-editor edits the
# file named relative to the caller's directory and says that it builds;
# scripts/install lays out a tree whose editor, started from anywhere,
# finds its help file, runs the installed sample startup file without it
# changing a key, and has its manual page.
set -u
binary=$(readlink -f "$1")
build_dir=$(dirname "$binary")
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/notes" "$work/home" "$work/elsewhere"

# run-editor, in batch mode so that no terminal is needed.
cd "$work/notes"
printf 'hello\030\023' | HOME="$work/home" QUORVEX_BUILD_DIR="$build_dir" \
    "$src/scripts/run-editor" --batch todo.txt 2>"$work/run.err" || fail "run-editor failed: $(cat "$work/run.err")"
[ "$(cat "$work/notes/todo.txt" 2>/dev/null)" = hello ] || fail "run-editor did not edit notes/todo.txt"
[ ! -e "$src/todo.txt" ] || fail "run-editor edited a file in the source tree"
grep -q 'Building quorvex' "$work/run.err" || fail "run-editor did not say it builds"

# scripts/install into a prefix, from the build tree the tests use.
QUORVEX_BUILD_DIR="$build_dir" "$src/scripts/install" "$work/prefix" 2>"$work/install.err" ||
    fail "install failed: $(cat "$work/install.err")"
for f in bin/quorvex share/quorvex/vexil.hlp share/quorvex/vexil.rc share/man/man1/quorvex.1; do
    [ -f "$work/prefix/$f" ] || fail "install left out $f"
done
grep -q 'not on your PATH' "$work/install.err" || fail "install did not say how to reach the editor"
if command -v man >/dev/null && man -l "$work/prefix/share/man/man1/quorvex.1" >/dev/null 2>&1; then
    MANPATH="$work/prefix/share/man" man -w quorvex >/dev/null 2>&1 || fail "man does not find the page"
fi

# The installed editor from another directory: the help file opens, the
# sample startup file ran (it is the only one) and left F1 and Home alone.
cd "$work/elsewhere"
printf '\033?\033\030write-message &cat &cat &cat $cbufname " " &bind FN< &cat " " &bind FN1\r' |
    HOME="$work/home" PATH=/usr/bin:/bin "$work/prefix/bin/quorvex" --batch 2>"$work/messages"
grep -q 'Help file is not online' "$work/messages" && fail "the installed editor did not find its help file"
grep -qx 'vexil.hlp beginning-of-file ERROR' "$work/messages" ||
    fail "help or the installed startup file misbehaved: $(cat "$work/messages")"
echo ok

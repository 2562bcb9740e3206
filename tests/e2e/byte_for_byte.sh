#!/usr/bin/env bash
# Any file comes back byte for byte through a batch-mode edit: a program,
# random bytes with every kind of line end, and an empty file. The copy of
# the program still runs afterwards.
set -euo pipefail
quorvex=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work"

cp "$quorvex" elf.bin
perl -e 'srand(18); print map { chr int rand 256 } 1 .. 10 * 1024 * 1024' >random.bin
printf 'a\r\nb\nc\rd\r\r\n\ne' >mixed.txt
: >empty.txt
for f in elf.bin random.bin mixed.txt; do
    cp "$f" "$f.orig"
    # Type a character, take it back, save.
    printf 'X\x7f\x18\x13' | "$quorvex" --batch "$f" 2>/dev/null
    cmp "$f" "$f.orig" || { echo "edited $f differs"; exit 1; }
    # Written out unedited it is the same too.
    printf '\x18\x17\r' | "$quorvex" --batch "$f" 2>/dev/null
    cmp "$f" "$f.orig" || { echo "unedited save of $f differs"; exit 1; }
done
printf 'X\x7f\x18\x13' | "$quorvex" --batch empty.txt 2>/dev/null
printf '\x18\x17\r' | "$quorvex" --batch empty.txt 2>/dev/null
[ ! -s empty.txt ] || { echo "the empty file grew"; exit 1; }
./elf.bin --version >/dev/null || { echo "the saved program does not run"; exit 1; }
echo ok

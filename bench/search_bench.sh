#!/usr/bin/env bash
# Times whole-process searches and replacements in batch mode on a generated
# ~100 MB corpus (1,000,000 lines, "needle" on one line in 1000) and prints
# them as ratios against grep -c and sed on the same file in the same run.
#   bench/search_bench.sh [path/to/quorvex]
# vim is timed too when QUORVEX_BENCH_VIM=1 is set and vim is installed.
set -euo pipefail
BIN=$(realpath "${1:-build/quorvex}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-search-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
CORPUS=$WORK/corpus.txt

# Deterministic text: words from a fixed list chosen by a linear congruence.
awk 'BEGIN {
    n = split("alpha beta gamma delta epsilon editor buffer window search pattern line the of and to " \
              "terminal display region paragraph kill ring undo macro variable binding screen mode", w, " ")
    x = 12345
    for (line = 1; line <= 1000000; ++line) {
        s = ""
        do {
            x = (x * 1103515245 + 12345) % 2147483648
            s = s (s == "" ? "" : " ") w[1 + int(x / 65536) % n]
        } while (length(s) < 90)
        if (line % 1000 == 7) s = s " needle"
        print s
    }
}' > "$CORPUS"
printf 'corpus: %s bytes, %s lines\n' "$(stat -c %s "$CORPUS")" "$(wc -l < "$CORPUS")"

# Seconds taken by a command, its output thrown away.
seconds() {
    local start=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 || true
    echo "$EPOCHREALTIME - $start" | bc -l
}
ratio() { echo "scale=2; $1 / $2" | bc -l; }

search_quorvex() { printf '\023zyxwvut\033' | "$BIN" --batch "$CORPUS"; }
replace_quorvex() { printf '\033Rneedle\033thread\033\030\023' | "$BIN" --batch "$1"; }

# The editor must have read the corpus: it finds the word that is there and
# not the absent one. Later it must replace exactly as sed does.
if printf '\023needle\033' | "$BIN" --batch "$CORPUS" 2>&1 >/dev/null | grep -q 'Not found' ||
    ! printf '\023zyxwvut\033' | "$BIN" --batch "$CORPUS" 2>&1 >/dev/null | grep -q 'Not found'; then
    echo "quorvex did not search the corpus (are the file commands in?)" >&2
    exit 1
fi

t_grep=$(seconds grep -c zyxwvut "$CORPUS")
t_qsearch=$(seconds search_quorvex)

cp "$CORPUS" "$WORK/sed.txt"
cp "$CORPUS" "$WORK/quorvex.txt"
t_sed=$(seconds sed -i 's/needle/thread/g' "$WORK/sed.txt")
t_qreplace=$(seconds replace_quorvex "$WORK/quorvex.txt")
cmp -s "$WORK/sed.txt" "$WORK/quorvex.txt" || { echo "replace-string result differs from sed" >&2; exit 1; }

printf '%-34s %8.3f s\n' "grep -c (absent word)" "$t_grep" "quorvex search (absent word)" "$t_qsearch" \
    "sed s/needle/thread/g" "$t_sed" "quorvex replace-string + save" "$t_qreplace"
printf 'search  / grep: %s\nreplace / sed:  %s\n' "$(ratio "$t_qsearch" "$t_grep")" "$(ratio "$t_qreplace" "$t_sed")"

if [[ "${QUORVEX_BENCH_VIM:-0}" == 1 ]] && command -v vim > /dev/null; then
    cp "$CORPUS" "$WORK/vim.txt"
    t_vsearch=$(seconds vim -u NONE -N -es -c 'silent! /zyxwvut' -c 'q!' "$CORPUS")
    t_vreplace=$(seconds vim -u NONE -N -es -c '%s/needle/thread/g' -c 'wq' "$WORK/vim.txt")
    printf 'search  / vim:  %s\nreplace / vim:  %s\n' "$(ratio "$t_qsearch" "$t_vsearch")" \
        "$(ratio "$t_qreplace" "$t_vreplace")"
fi

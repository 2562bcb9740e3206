#!/usr/bin/env bash
# Soft wrap on a real terminal: a long line and a line of wide glyphs take
# the rows they need, the cursor follows next-line by screen rows, and the
# mode line stays on its row.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
long=$(printf 'x%.0s' $(seq 1 150))
wide=$(printf '日%.0s' $(seq 1 41))
printf '%s\n%s\nend\n' "$long" "$wide" > "$WORK/wrap.txt"
printf 'set $softwrap TRUE\n' > "$WORK/vexil.rc"
T send-keys -t e2e "'$QUORVEX' wrap.txt" Enter
wait_for_text 'File: wrap.txt' || fail "the editor did not start"

wait_for_row 0 "${long:0:80}"
wait_for_row 1 "${long:80}"
wait_for_row 2 "$(printf '日%.0s' $(seq 1 40))"
wait_for_row 3 '日'
wait_for_row 4 'end'
wait_for eval 'row 22 | grep -q "^==== Quorvex"' || fail "the mode line moved"

# ESC 5 ^F, then three screen rows down: the second row of the long line,
# then the wide line's first row (column 5 lands after two glyphs, on 4),
# then its second row.
T send-keys -t e2e Escape 5 C-f C-n
wait_for_cursor '5,1'
T send-keys -t e2e C-n
wait_for_cursor '4,2'
T send-keys -t e2e C-n
wait_for_cursor '2,3'
T send-keys -t e2e C-e
wait_for_cursor '2,3'

T send-keys -t e2e C-x C-c
run_in_shell "true"
echo "PASS soft_wrap"

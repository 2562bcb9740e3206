#!/usr/bin/env bash
# The message line on a real terminal: a failing command file's report stays
# readable above the pause that follows it; the cursor sits after each
# prompt while it is answered and on the point once a search is done; and
# incremental search echoes what is typed after its prompt.
set -u
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
printf 'foo fob foo\nbar foo\n' > "$WORK/f.txt"
printf 'bogus-command\n' > "$WORK/bad.cmd"
chmod 600 "$WORK/bad.cmd"
T send-keys -t e2e "'$QUORVEX' @bad.cmd f.txt" Enter
wait_for_row 23 "--- Press any key to Continue ---"
wait_for_row 22 "%%Macro Failed in < bad.cmd> at line 1"
T send-keys -t e2e x
wait_for_row 23 ""
has_text 'xfoo' && fail "the key that ended the pause was inserted"
wait_for_text '==== Quorvex' || fail "no mode line after the pause"

T send-keys -t e2e C-s
wait_for_text 'Search <META>:' || fail "no search prompt"
wait_for_cursor "15,23"
T send-keys -t e2e fob Escape
wait_for_cursor "7,0"

T send-keys -t e2e M-'<' C-x s f o
wait_for_row 23 "ISearch: [fob]<META>: fo"
wait_for_cursor "2,0"
T send-keys -t e2e o
wait_for_row 23 "ISearch: [fob]<META>: foo"
T send-keys -t e2e C-s
wait_for_cursor "11,0"
T send-keys -t e2e Escape
wait_for_row 23 ""
echo PASS

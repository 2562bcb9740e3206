#!/usr/bin/env bash
# Searches on a real terminal: the cursor sits after each prompt while it is
# answered, on the point once the search is done, and incremental search
# echoes what is typed after its prompt.
set -u
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
printf 'foo fob foo\nbar foo\n' > "$WORK/f.txt"
start_editor_on() { T send-keys -t e2e "'$QUORVEX' f.txt" Enter; wait_for_text 'fob' || fail "no start"; }
start_editor_on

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

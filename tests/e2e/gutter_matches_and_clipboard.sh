#!/usr/bin/env bash
# Line numbers, visible matches and the OSC 52 clipboard on a real
# terminal, with a file opened as FILE:LINE:COL: the gutter and the cursor
# land where they should, every match shows in reverse after a search, and a
# kill reaches tmux's clipboard (set-clipboard on) as the killed text.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
T set -g set-clipboard on
for i in $(seq 1 12); do echo "line $i"; done > "$WORK/notes.txt"
printf 'set $linenums TRUE\nset $hlsearch TRUE\nset $clipboard TRUE\n' > "$WORK/vexil.rc"
T send-keys -t e2e "'$QUORVEX' notes.txt:11:3" Enter
wait_for_text 'File: notes.txt' || fail "the editor did not start"

# Numbers two digits wide and a blank: the text starts on column 3.
wait_for_row 0 ' 1 line 1'
wait_for_row 10 '11 line 11'
wait_for_cursor '5,10'

# Rows whose text shows reversed cells (SGR 7 in tmux's escaped capture).
reversed_rows() { T capture-pane -p -e -t e2e | head -12 | grep -c $'\e\\[7m'; }
T send-keys -t e2e C-s
T send-keys -t e2e -l 'ne 1'
T send-keys -t e2e Escape
wait_for eval '[ "$(reversed_rows)" = 4 ]' || fail "not every match shows: $(reversed_rows) rows"
T send-keys -t e2e C-f
wait_for eval '[ "$(reversed_rows)" = 1 ]' || fail "the matches stay after another command"

# A kill goes to the clipboard.
T send-keys -t e2e C-a C-k
wait_for eval '[ "$(T show-buffer 2>/dev/null)" = "line 11" ]' ||
    fail "the clipboard holds '$(T show-buffer 2>/dev/null)'"
wait_for_row 10 "11"

T send-keys -t e2e C-x C-c
wait_for_text 'Modified buffers' && T send-keys -t e2e y
run_in_shell "true"
echo "PASS gutter_matches_and_clipboard"

#!/usr/bin/env bash
# The editor follows a change of the terminal's size.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
start_editor

T send-keys -t e2e -l 'before'
wait_for_row 0 'before'
T resize-window -t e2e -x 100 -y 30
mode_line_width() { screen | grep 'Quorvex' | head -1 | sed 's/ *$//' | awk '{ print length($0) }'; }
mode_line_row() { screen | grep -n 'Quorvex' | head -1 | cut -d: -f1; }
wait_for eval '[ "$(mode_line_width)" = 100 ]' || fail "the mode line does not span 100 columns"
# The window is refit: its mode line sits just above the message line.
wait_for eval '[ "$(mode_line_row)" = 29 ]' || fail "the window was not refit to 30 rows"
T send-keys -t e2e -l ' after'
wait_for_row 0 'before after'
T resize-window -t e2e -x 60 -y 30
wait_for eval '[ "$(mode_line_width)" = 60 ]' || fail "the mode line does not shrink to 60 columns"
wait_for_row 0 'before after'
echo "PASS resize"

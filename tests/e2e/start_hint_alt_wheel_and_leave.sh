#!/usr/bin/env bash
# What a new user meets on a real terminal: the hint line of an empty start
# that the first key clears, Alt+letter reaching the A- bindings although
# tmux sends it as ESC and the letter, the mouse wheel scrolling the window
# under the mouse, and the leave question naming the modified buffers.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
start_editor

last_row() { row 23 | sed 's/ *$//'; }
wait_for_row 23 '[M-? help   ^X^C quit   ^X^F open a file]'
T send-keys -t e2e -l 'x'
wait_for_row 23 ''
wait_for_row 0 'x'
T send-keys -t e2e BSpace

# Forty numbered lines, then back to the top.
for i in $(seq 1 40); do T send-keys -t e2e -l "line $i"; T send-keys -t e2e Enter; done
wait_for_text 'line 40'
T send-keys -t e2e Escape '<'
wait_for_row 0 'line 1'
wait_for_cursor '0,0'

# Alt+S is M-S to the editor, which has no binding: it runs A-S,
# hunt-forward, with the pattern of the last search.
T send-keys -t e2e C-s
T send-keys -t e2e -l 'line 3'
T send-keys -t e2e Escape
wait_for_cursor '6,2'
T send-keys -t e2e M-s
T send-keys -t e2e C-x =
wait_for eval 'last_row | grep -q "^Line 30/"' || fail "M-S did not find line 30"
# A terminal that reports Alt itself (CSI u) gives A-s: the same command.
T send-keys -t e2e -l $'\e[115;3u'
T send-keys -t e2e C-x =
wait_for eval 'last_row | grep -q "^Line 31/"' || fail "CSI u Alt+s did not find line 31"
T send-keys -t e2e M-r  # Alt+R is M-R, which keeps its own binding
wait_for eval 'last_row | grep -q "^Replace"' || fail "M-R did not reach replace-string"
T send-keys -t e2e C-g
T send-keys -t e2e C-x '?' M-s
wait_for_row 23 ': describe-key M-S hunt-forward (as A-S)'

# The wheel (SGR buttons 64 and 65): three lines a step; the point stays
# while its line is in view.
T send-keys -t e2e Escape '<'
wait_for_cursor '0,0'
T send-keys -t e2e C-n C-n C-n C-n C-n
wait_for_cursor '0,5'
T send-keys -t e2e -l $'\e[<65;10;5M'
wait_for_row 0 'line 4'
wait_for_cursor '0,2' # still on line 6
T send-keys -t e2e -l $'\e[<65;10;5M\e[<65;10;5M'
wait_for_row 0 'line 10'
wait_for_cursor '0,0' # pushed along by the top of the window
T send-keys -t e2e -l $'\e[<64;10;5M'
wait_for_row 0 'line 7'
wait_for_cursor '0,3'
wait_for eval '! screen | grep -q "Key not bound"' || fail "the wheel reached the key map"

# A filter that cannot run says why on the screen, after the redraw that
# follows the child, and leaves the text.
T send-keys -t e2e C-x '#'
T send-keys -t e2e -l 'no-such-filter-here'
T send-keys -t e2e Enter
wait_for eval 'last_row | grep -q "^\[Execution failed: .*no-such-filter-here"' || fail "the filter's failure is not shown"
wait_for_row 0 'line 7'

# Leaving: the modified buffers are named above the question.
T send-keys -t e2e C-x C-c
wait_for_row 23 'Modified buffers exist. Leave anyway [y/n]?'
wait_for_row 22 '[Modified: main]'
T send-keys -t e2e y
wait_for shell_in_front || fail "the editor did not leave"
echo ok

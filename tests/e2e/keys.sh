#!/usr/bin/env bash
# Cursor and function keys, with and without modifiers, ESC and Alt as the
# meta prefix, and control-S reaching the editor instead of flow control.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
start_editor

T send-keys -t e2e -l 'hello world'
wait_for_row 0 'hello world'
T send-keys -t e2e Left Left
T send-keys -t e2e -l X
wait_for_row 0 'hello worXld'
wait_for_cursor '10,0'
# Insert runs insert-space: a blank after the point, the point stays.
T send-keys -t e2e IC
wait_for_row 0 'hello worX ld'
wait_for_cursor '10,0'
T send-keys -t e2e Right Right
wait_for_cursor '12,0'

last_row() { row 23 | sed 's/ *$//'; }
message_is() { [ "$(last_row)" = "$1" ]; }
# An unbound key says so; a bound one (control-Left) runs its command. A
# decoding fault shows as stray text on row 0 or the wrong message.
for key in F5 S-F3 C-F12 M-Up; do
    T send-keys -t e2e C-g
    wait_for message_is '[Aborted]' || true
    T send-keys -t e2e "$key"
    wait_for message_is '[Key not bound]' || fail "$key did not arrive as an unbound key"
done
T send-keys -t e2e C-Left
wait_for eval '! message_is "[Key not bound]"' || fail "control-Left did not reach its binding"
wait_for_row 0 'hello worX ld'

# ESC x and Alt-x are M-X: no x is inserted and the command answers.
for keys in "Escape x" "M-x"; do
    T send-keys -t e2e C-g
    wait_for message_is '[Aborted]' || true
    T send-keys -t e2e $keys
    wait_for eval '[ -n "$(last_row)" ] && ! message_is "[Aborted]"' || fail "$keys did not reach M-X"
    T send-keys -t e2e C-g
done
# A lone ESC, then x later: still the meta prefix and x.
T send-keys -t e2e Escape
sleep 0.2
T send-keys -t e2e x C-g
sleep 0.1
wait_for_row 0 'hello worX ld'

# Control-S reaches its binding: were it flow control, the screen would
# stop following what is typed next.
T send-keys -t e2e C-s
T send-keys -t e2e C-g C-g
T send-keys -t e2e -l Y
wait_for_row 0 'hello worX Yld'  # control-Left went back to the start of "ld"

# A bracketed paste: the start and end markers are keys, never text.
T send-keys -t e2e C-g
T set-buffer -b clip 'pasted'
T paste-buffer -p -b clip -t e2e
wait_for_row 0 'hello worX Ypastedld'

[ "$(T display -p -t e2e '#{pane_title}')" = Quorvex ] || fail "the title is not Quorvex"
echo "PASS keys"

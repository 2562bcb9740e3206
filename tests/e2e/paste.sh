#!/usr/bin/env bash
# Bracketed paste on a real terminal: indented C text pasted into a buffer
# with C-mode indentation and word wrap on arrives exactly as pasted and one
# undo takes it away; pasted UTF-8 shows as glyphs with the cursor on the
# right column; control-S reaches search-forward; the terminal's modes are
# the same after the editor leaves.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
T send-keys -t e2e "echo SHELL-SCREEN-MARK; stty -a > before.txt" Enter
wait_for_text 'SHELL-SCREEN-MARK' || fail "no marker"
start_editor
wait_for eval '! has_text SHELL-SCREEN-MARK' || fail "the editor did not take the alternate screen"

last_row() { row 23 | sed 's/ *$//'; }
message_starts() { last_row | grep -q -- "^$1"; }

# CMODE and WRAP, with a fill column the pasted lines pass.
for mode in cmode wrap; do
    T send-keys -t e2e C-x m
    wait_for message_starts 'Mode to add' || fail "no mode prompt"
    T send-keys -t e2e -l "$mode"
    T send-keys -t e2e Enter
done
T send-keys -t e2e C-x a
wait_for message_starts 'Variable to set' || fail "no variable prompt"
T send-keys -t e2e -l '$fillcol'
T send-keys -t e2e Enter
wait_for message_starts 'Value' || fail "no value prompt"
T send-keys -t e2e -l '12'
T send-keys -t e2e Enter

# The paste ends without a line break, so that the saved file (whose every
# line ends in one) holds exactly the pasted bytes plus the last line end.
printf 'int main() {\n    if (x) {\n\tfoo(bar, baz, qux, quux);\n    }\n}' > "$WORK/paste.c"
printf '\n' | cat "$WORK/paste.c" - > "$WORK/expected.c"
T load-buffer -b code "$WORK/paste.c"
T paste-buffer -p -b code -t e2e
wait_for_row 4 '}'
wait_for_row 2 '        foo(bar, baz, qux, quux);'
wait_for_row 1 '    if (x) {'

T send-keys -t e2e C-x C-w
wait_for message_starts 'Write file' || fail "no file prompt"
T send-keys -t e2e -l 'out.c'
T send-keys -t e2e Enter
wait_for eval '[ -s "$WORK/out.c" ]' || fail "the file was not written"
cmp "$WORK/expected.c" "$WORK/out.c" || fail "the pasted text changed: $(od -c "$WORK/out.c" | head)"

# One undo removes the whole paste.
T send-keys -t e2e C-_
wait_for_row 0 ''
wait_for_row 2 ''

# UTF-8 text: glyphs, and the cursor after "é 日本" on column 6.
T set-buffer -b utf8 'é 日本'
T paste-buffer -p -b utf8 -t e2e
wait_for_row 0 'é 日本'
wait_for_cursor '6,0'
T send-keys -t e2e C-b
wait_for_cursor '4,0'
T send-keys -t e2e C-h
wait_for_row 0 'é 本'

# Control-S is search-forward (not flow control): its prompt shows.
T send-keys -t e2e C-s
wait_for message_starts 'Search' || fail "control-S did not reach search-forward"
T send-keys -t e2e C-g

T send-keys -t e2e C-x C-c
WAIT_TRIES=20 wait_for_text 'SHELL-SCREEN-MARK' || T send-keys -t e2e y
wait_for_text 'SHELL-SCREEN-MARK' || fail "the shell's screen did not come back"
run_in_shell "stty -a > after.txt"
diff "$WORK/before.txt" "$WORK/after.txt" || fail "stty -a differs after exit"
echo "PASS paste"

#!/usr/bin/env bash
# The terminal comes back exactly as it was: after a stop and continue, and
# after the editor exits the shell's screen and modes are the user's again.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell
T send-keys -t e2e "echo SHELL-SCREEN-MARK; stty -a > before.txt" Enter
wait_for_text 'SHELL-SCREEN-MARK' || fail "no marker"
start_editor
wait_for eval '! has_text SHELL-SCREEN-MARK' || fail "the editor did not take the alternate screen"
T send-keys -t e2e -l 'typed'
wait_for_row 0 'typed'

# A stop from outside gives the shell a usable terminal, fg brings the
# editor back with its screen drawn again.
shell_pid=$(T display -p -t e2e '#{pane_pid}')
editor_pid=$(pgrep -P "$shell_pid" | head -1)
[ -n "$editor_pid" ] || fail "no editor process"
kill -TSTP "$editor_pid"
wait_for_text 'Stopped' || fail "the editor did not stop"
T send-keys -t e2e "stty -a > stopped.txt; fg" Enter
wait_for_row 0 'typed'
wait_for eval '[ -s "$WORK/stopped.txt" ]' || fail "stty did not run while stopped"
T send-keys -t e2e -l '!'
wait_for_row 0 'typed!'

# Leave without saving, answering yes should the editor ask about the
# changed buffer.
T send-keys -t e2e C-x C-c
WAIT_TRIES=20 wait_for_text 'SHELL-SCREEN-MARK' || T send-keys -t e2e y
wait_for_text 'SHELL-SCREEN-MARK' || fail "the shell's screen did not come back"
run_in_shell "stty -a > after.txt"
diff "$WORK/before.txt" "$WORK/after.txt" || fail "stty -a differs after exit"
diff "$WORK/before.txt" "$WORK/stopped.txt" || fail "stty -a differs while stopped"
echo "PASS restore"

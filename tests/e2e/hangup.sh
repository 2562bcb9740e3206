#!/usr/bin/env bash
# Closing the terminal with changed buffers: tmux kill-session hangs up the
# editor's terminal (the kernel and the shell send SIGHUP more than once, and
# SIGCONT), yet every changed buffer lands whole in its .save file and no
# lock is left behind.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell

seq -f 'line %g of the first file, long enough to take a while to write' 300000 > "$WORK/a.txt"
seq -f 'line %g of the second file, long enough to take a while to write' 300000 > "$WORK/b.txt"
T send-keys -t e2e "'$QUORVEX' a.txt b.txt" Enter
wait_for_text 'File: a.txt' || fail "the editor did not show a.txt"
T send-keys -t e2e "A"
T send-keys -t e2e C-x x
wait_for_text 'File: b.txt' || fail "next-buffer did not show b.txt"
T send-keys -t e2e "B"
wait_for_text '^Bline 1 of the second' || fail "typing did not show"
shell_pid=$(T display -p -t e2e '#{pane_pid}')
editor_pid=$(pgrep -P "$shell_pid" | head -1)
[ -n "$editor_pid" ] || fail "no editor process"

T kill-session -t e2e
WAIT_TRIES=600 wait_for eval '! kill -0 '"$editor_pid"' 2>/dev/null' || {
    echo "FAIL: the editor is still running 30 s after the hang-up"
    exit 1
}
check_save() {
    local file=$1 letter=$2
    [ -f "$WORK/$file.save" ] || { echo "FAIL: no $file.save"; ls -la "$WORK"; exit 1; }
    cmp -s <(sed "1s/^/$letter/" "$WORK/$file") "$WORK/$file.save" || {
        echo "FAIL: $file.save is not whole ($(stat -c %s "$WORK/$file.save") bytes)"
        exit 1
    }
}
check_save a.txt A
check_save b.txt B
[ ! -e "$WORK/_xlk" ] || { echo "FAIL: a lock was left: $(ls -R "$WORK/_xlk")"; exit 1; }
leftovers=$(find "$WORK" -name '*.qv-*')
[ -z "$leftovers" ] || { echo "FAIL: temporary files left: $leftovers"; exit 1; }
echo "PASS hangup"

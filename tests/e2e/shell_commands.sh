#!/bin/bash
# shell-command on a real terminal: the child's output stays in view with
# [End] until a key, the editor's screen comes back after it, and the terminal
# modes the child sees (and those left after exit) are the ones from before.
set -u
BIN=$1
T=$(mktemp -d)
S=quorvex-shell-$$
# A private tmux server, so that no other tmux session is touched.
tmux() { command tmux -L "$S" -f /dev/null "$@"; }
trap 'tmux kill-server 2>/dev/null; rm -rf "$T"' EXIT
printf 'text in the buffer\n' > "$T/f"

tmux new-session -d -s "$S" -x 80 -y 24 \
    "stty -a > '$T/before'; '$BIN' '$T/f'; stty -a > '$T/after'; touch '$T/done'; sleep 60"
wait_for() { # pattern
    for _ in $(seq 100); do
        tmux capture-pane -p -t "$S" | grep -q -- "$1" && return 0
        sleep 0.05
    done
    echo "FAIL: screen never showed '$1'"; tmux capture-pane -p -t "$S"; exit 1
}
wait_for "text in the buffer"

tmux send-keys -t "$S" C-x '!' "stty -a > '$T/during'; echo hello-from-child" Enter
wait_for "hello-from-child"
wait_for "\[End\]"
tmux capture-pane -p -t "$S" | grep -q "text in the buffer" && {
    echo "FAIL: the editor's screen hid the child's output"; exit 1; }
tmux send-keys -t "$S" x
wait_for "text in the buffer"
tmux capture-pane -p -t "$S" | grep -q "hello-from-child" && {
    echo "FAIL: the screen was not redrawn after the key"; exit 1; }
tmux capture-pane -p -t "$S" | grep -q "xtext" && {
    echo "FAIL: the key after [End] was inserted"; exit 1; }

tmux send-keys -t "$S" C-x C-c
for _ in $(seq 100); do [ -e "$T/done" ] && break; sleep 0.05; done
[ -e "$T/done" ] || { echo "FAIL: the editor did not exit"; exit 1; }
diff "$T/before" "$T/during" || { echo "FAIL: the child got other terminal modes"; exit 1; }
diff "$T/before" "$T/after" || { echo "FAIL: terminal modes changed after exit"; exit 1; }
echo PASS

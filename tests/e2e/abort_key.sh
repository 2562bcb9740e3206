#!/bin/bash
# The abort key on a real terminal: ^G stops a MAGIC search along a long
# line and a filter waiting for its program, each with [Aborted], and the
# buffer and the terminal modes are as before.
set -u
BIN=$1
T=$(mktemp -d)
S=quorvex-abort-$$
tmux() { command tmux -L "$S" -f /dev/null "$@"; }
trap 'tmux kill-server 2>/dev/null; rm -rf "$T"' EXIT
head -c 30000000 /dev/zero | tr '\0' a > "$T/run"
echo >> "$T/run"
printf 'keep this text\n' > "$T/f"

tmux new-session -d -s "$S" -x 80 -y 24 \
    "stty -a > '$T/before'; '$BIN' '$T/run' '$T/f'; stty -a > '$T/after'; touch '$T/done'; sleep 60"
wait_for() { # pattern [tries]
    for _ in $(seq "${2:-200}"); do
        tmux capture-pane -p -t "$S" | grep -q -- "$1" && return 0
        sleep 0.05
    done
    echo "FAIL: screen never showed '$1'"; tmux capture-pane -p -t "$S"; exit 1
}
wait_for "== run =="

# A search that would run for seconds: the abort key ends it at once.
tmux send-keys -t "$S" C-x M MAGIC Enter
wait_for "(MAGIC)"
tmux send-keys -t "$S" C-s 'a*a*a*a*a*a*a*a*b' Escape
# Apart from the ESC, or the two would be read as one meta key.
sleep 1
tmux send-keys -t "$S" C-g
wait_for "\[Aborted\]"

# A filter whose program would sleep half a minute.
tmux send-keys -t "$S" C-x x
wait_for "keep this text"
tmux send-keys -t "$S" C-x '#' 'sleep 30' Enter
sleep 0.5
tmux send-keys -t "$S" C-g
wait_for "\[Aborted\]"
wait_for "keep this text"

tmux send-keys -t "$S" C-x C-c
for _ in $(seq 100); do [ -e "$T/done" ] && break; sleep 0.05; done
[ -e "$T/done" ] || { echo "FAIL: the editor did not exit"; tmux capture-pane -p -t "$S"; exit 1; }
diff "$T/before" "$T/after" || { echo "FAIL: terminal modes changed"; exit 1; }
[ "$(cat "$T/f")" = "keep this text" ] || { echo "FAIL: the file changed"; exit 1; }
echo PASS

# Shared by the end-to-end scripts: a private tmux server with one 80x24
# pane running a plain shell, and helpers that wait for the screen instead of
# sleeping for fixed times.

QUORVEX=$(realpath "${1:?usage: $0 path/to/quorvex}")
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipping $(basename "$0")"
    exit 0
fi

WORK=$(mktemp -d)
SOCKET="quorvex-e2e-$$"
T() { tmux -L "$SOCKET" -f /dev/null "$@"; }
cleanup() {
    T kill-server 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    T capture-pane -p -t e2e 2>/dev/null
    exit 1
}

# A shell in an 80x24 pane, in an empty directory that is also HOME, so no
# startup file of the user's is read.
start_shell() {
    T new-session -d -s e2e -x 80 -y 24 \
        "cd '$WORK' && env -i HOME='$WORK' PATH='$PATH' TERM=tmux-256color PS1='READY\$ ' LANG=C.UTF-8 bash --norc --noprofile -i"
    wait_for_text 'READY\$' || fail "the shell did not start"
}

start_editor() {
    T send-keys -t e2e "$* '$QUORVEX'" Enter
    wait_for_text 'main' || fail "the editor did not start"
}

screen() { T capture-pane -p -t e2e; }
# The editor has ended and the shell reads the keyboard again: keys typed
# before that could still reach the editor as it leaves.
shell_in_front() { [ "$(T display -p -t e2e '#{pane_current_command}')" = bash ]; }
# Runs a shell command line and waits for its own output line (not for the
# echo of the typed line, which holds the same text).
run_in_shell() {
    wait_for shell_in_front || fail "the editor did not end"
    T send-keys -t e2e "$1; echo DONE-MARK" Enter
    wait_for eval 'screen | grep -qx DONE-MARK' || fail "the shell does not answer"
}
row() { screen | sed -n "$(($1 + 1))p"; }
cursor() { T display -p -t e2e '#{cursor_x},#{cursor_y}'; }

# wait_for CONDITION-COMMAND...: polls for up to 5 seconds (WAIT_TRIES x 50 ms).
wait_for() {
    for _ in $(seq "${WAIT_TRIES:-100}"); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}
has_text() { screen | grep -q -- "$1"; }
wait_for_text() { wait_for has_text "$1"; }
row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
wait_for_row() { wait_for row_is "$1" "$2" || fail "row $1 is not '$2'"; }
cursor_is() { [ "$(cursor)" = "$1" ]; }
wait_for_cursor() { wait_for cursor_is "$1" || fail "cursor is at $(cursor), not $1"; }

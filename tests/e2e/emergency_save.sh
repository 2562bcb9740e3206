#!/usr/bin/env bash
# Killing the editor never loses typed text: on SIGTERM, SIGHUP and SIGSEGV
# the changed buffers land in ".save" files (an existing one is kept), the
# terminal comes back and the files are listed, with exit status 2 after a
# hang-up or a kill and death by the signal after a fault.
source "$(dirname "$0")/tmux_helpers.bash"
start_shell

# run_and_kill SIGNAL FILE EXPECTED-STATUS [SAVE-FILE]
run_and_kill() {
    local sig=$1 file=$2 want=$3 saved=${4:-$2.save}
    rm -f "$WORK/status"
    T send-keys -t e2e "clear; '$QUORVEX' $file; echo STATUS=\$? > status; echo AFTER-MARK" Enter
    wait_for_text "$file" || fail "the editor did not start on $file"
    T send-keys -t e2e -l "text for $sig"
    wait_for_text "text for $sig" || fail "typing did not show"
    local shell_pid editor_pid
    shell_pid=$(T display -p -t e2e '#{pane_pid}')
    editor_pid=$(pgrep -P "$shell_pid" | head -1)
    [ -n "$editor_pid" ] || fail "no editor process"
    kill "-$sig" "$editor_pid"
    wait_for_text 'AFTER-MARK' || fail "$sig: the shell did not come back"
    grep -qx "STATUS=$want" "$WORK/status" || fail "$sig: $(cat "$WORK/status"), expected $want"
    has_text "quorvex: saved $file to $saved" || fail "$sig: the saved file was not listed"
    [ ! -e "$WORK/_xlk" ] || fail "$sig: the lock was left behind"
}

echo "old save" > "$WORK/kept.txt.save"
run_and_kill TERM kept.txt 2 kept.txt.save.1
[ "$(cat "$WORK/kept.txt.save")" = "old save" ] || fail "an existing .save file was overwritten"
[ "$(cat "$WORK/kept.txt.save.1")" = "text for TERM" ] || fail "TERM: wrong .save content"

run_and_kill HUP hup.txt 2
[ "$(cat "$WORK/hup.txt.save")" = "text for HUP" ] || fail "HUP: wrong .save content"

run_and_kill SEGV segv.txt 139
[ "$(cat "$WORK/segv.txt.save")" = "text for SEGV" ] || fail "SEGV: wrong .save content"
[ "$(stat -c %a "$WORK/segv.txt.save")" = 600 ] || fail "a .save file is readable by others"
echo "PASS emergency_save"

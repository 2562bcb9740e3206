#!/usr/bin/env bash
# Typing, deleting, scrolling and paging send the terminal only what changed
# (insert and delete character, a scrolling region kept set, relative moves):
# on a real terminal each screen must look, attributes included, as it does
# once clear-and-redraw has drawn it again from a blank terminal.
source "$(dirname "$0")/tmux_helpers.bash"
{
    echo "short"
    printf 'long %.0s0123456789' $(seq 30); echo
    printf 'ab\tcde\t%.0s' $(seq 12); echo
    printf 'x\xe6\x97\xa5\xe6\x9c\xac y%.0s' $(seq 20); echo
    for i in $(seq 5 200); do echo "line $i of the file, with some words"; done
} > "$WORK/f.txt"
start_shell
T send-keys -t e2e "'$QUORVEX' f.txt" Enter
wait_for_text 'File: f.txt' || fail "the editor did not start"

# keys NAME KEY...: sends the keys one at a time (each one shown before the
# next), then compares the screen with its redraw.
keys() {
    local name=$1 k
    shift
    for k in "$@"; do
        T send-keys -t e2e $k
        sleep 0.03
    done
    sleep 0.2
    local before after
    before=$(T capture-pane -e -p -t e2e)
    T send-keys -t e2e C-l
    sleep 0.2
    after=$(T capture-pane -e -p -t e2e)
    [ "$before" = "$after" ] || fail "$name: the screen differs from its redraw
$(diff <(echo "$before") <(echo "$after"))"
}
n_times() { local n=$1; shift; for _ in $(seq "$n"); do echo "$@"; done; }

keys "typing mid-row on a long line" Down $(n_times 10 Right) $(n_times 8 x)
keys "deleting mid-row on a long line" $(n_times 8 C-d) BSpace BSpace
keys "typing past the right edge" C-e C-a $(n_times 76 Right) $(n_times 5 y) BSpace C-d
keys "tabs on the row" Down C-a Right $(n_times 5 x) $(n_times 6 C-d)
keys "wide characters on the row" Down C-a Right Right $(n_times 4 q) $(n_times 5 C-d)
keys "a highlighted match on the row" Up Up C-s 4567 Escape Left Left $(n_times 4 x) $(n_times 4 C-d)
keys "scrolling by lines" $(n_times 4 'C-x C-n') $(n_times 2 'C-x C-p')
keys "paging" C-v C-v M-v C-v
keys "two windows" 'C-x 2' 'C-x C-n' 'C-x C-n' 'C-x o' C-v 'C-x C-p' z 'C-x o' 'C-x C-n'
echo "PASS short_updates"

// The initial key map, in the order the bindings are stored: mouse first,
// the control keys in letter order, ..., and ^? last. Keys are written as
// key_to_text writes them.
#include "input/keymap.hpp"

// Pairs key names with command names, both as plain text, so the table refers to no command
// function. The ^X and M- groups lean on two entries of the Control group: read_command_key looks
// up the first key, and when it is bound to ctlx-prefix or meta-prefix, folds that flag into the
// next key. It also makes the second letter upper case, so ^X then b becomes K_CTLX | 'B', 0x0442,
// the code of "^XB". In text_to_key, mouse, function and Alt names keep their case: FNB goes back
// a character while FNb goes up a line.
const KeyMapEntry initial_key_map[] = {
    // Mouse
    {"MSm", "mouse-move"}, {"MS^m", "mouse-move"}, {"S-MSm", "mouse-move"},
    {"S-MS^m", "mouse-move"}, {"MSa", "mouse-move-down"}, {"MSb", "mouse-move-up"},
    {"MSe", "mouse-region-down"}, {"MSf", "mouse-region-up"}, {"MS1", "mouse-resize-screen"},
    // Control
    {"^A", "beginning-of-line"}, {"^B", "backward-character"}, {"^C", "insert-space"},
    {"^D", "delete-next-character"}, {"^E", "end-of-line"}, {"^F", "forward-character"},
    {"^G", "abort-command"}, {"^H", "delete-previous-character"}, {"^I", "handle-tab"},
    {"^J", "newline-and-indent"}, {"^K", "kill-to-end-of-line"}, {"^L", "clear-and-redraw"},
    {"^M", "newline"}, {"^N", "next-line"}, {"^O", "open-line"}, {"^P", "previous-line"},
    {"^Q", "quote-character"}, {"^R", "search-reverse"}, {"^S", "search-forward"},
    {"^T", "transpose-characters"}, {"^U", "universal-argument"}, {"^V", "next-page"},
    {"^W", "kill-region"}, {"^X", "ctlx-prefix"}, {"^Y", "yank"}, {"^Z", "previous-page"},
    {"^[", "meta-prefix"}, {"^\\", "search-forward"}, {"^^", "quote-character"},
    {"^_", "undo"},
    // Control-X
    {"^X^A", "append-file"}, {"^X^B", "list-buffers"}, {"^X^C", "exit-vexil"},
    {"^X^D", "detab-region"}, {"^X^E", "entab-region"}, {"^X^F", "find-file"},
    {"^X^I", "insert-file"}, {"^X^K", "macro-to-key"}, {"^X^L", "case-region-lower"},
    {"^X^M", "delete-mode"}, {"^X^N", "move-window-down"}, {"^X^O", "delete-blank-lines"},
    {"^X^P", "move-window-up"}, {"^X^R", "read-file"}, {"^X^S", "save-file"},
    {"^X^T", "trim-region"}, {"^X^U", "case-region-upper"}, {"^X^V", "view-file"},
    {"^X^W", "write-file"}, {"^X^X", "exchange-point-and-mark"}, {"^X^Z", "shrink-window"},
    {"^X^\\", "save-file"}, {"^X?", "describe-key"}, {"^X!", "shell-command"},
    {"^X@", "pipe-command"}, {"^X#", "filter-buffer"}, {"^X$", "execute-program"},
    {"^X=", "buffer-position"}, {"^X(", "begin-macro"}, {"^X)", "end-macro"},
    {"^X<", "narrow-to-region"}, {"^X>", "widen-from-region"}, {"^X^", "grow-window"},
    {"^X ", "remove-mark"}, {"^X0", "delete-window"}, {"^X1", "delete-other-windows"},
    {"^X2", "split-current-window"}, {"^XA", "set"}, {"^XB", "select-buffer"},
    {"^XC", "i-shell"}, {"^XE", "execute-macro"}, {"^XG", "display"}, {"^XK", "delete-buffer"},
    {"^XM", "add-mode"}, {"^XN", "change-file-name"}, {"^XO", "next-window"},
    {"^XP", "previous-window"}, {"^XR", "reverse-incremental-search"},
    {"^XS", "incremental-search"}, {"^XU", "list-undos"}, {"^XW", "resize-window"},
    {"^XX", "next-buffer"}, {"^XY", "cycle-ring"}, {"^XZ", "grow-window"},
    // Meta
    {"M-^C", "count-words"}, {"M-^E", "execute-procedure"}, {"M-^F", "goto-matching-fence"},
    {"M-^G", "goto-mark"}, {"M-^H", "delete-previous-word"}, {"M-^K", "unbind-key"},
    {"M-^L", "redraw-display"}, {"M-^M", "delete-global-mode"}, {"M-^N", "name-buffer"},
    {"M-^R", "query-replace-string"}, {"M-^S", "execute-file"}, {"M-^V", "scroll-next-down"},
    {"M-^U", "delete-undos"}, {"M-^W", "kill-paragraph"}, {"M-^X", "execute-command-line"},
    {"M-^Y", "delete-kill-ring"}, {"M-^Z", "scroll-next-up"}, {"M-^\\", "execute-file"},
    {"M- ", "set-mark"}, {"M-?", "help"}, {"M-!", "redraw-display"}, {"M-)", "indent-region"},
    {"M-(", "undent-region"}, {"M-.", "set-mark"}, {"M->", "end-of-file"},
    {"M-<", "beginning-of-file"}, {"M-~", "unmark-buffer"}, {"M-A", "apropos"},
    {"M-B", "previous-word"}, {"M-C", "case-word-capitalize"}, {"M-D", "delete-next-word"},
    {"M-E", "set-encryption-key"}, {"M-F", "next-word"}, {"M-G", "goto-line"},
    {"M-K", "bind-to-key"}, {"M-L", "case-word-lower"}, {"M-M", "add-global-mode"},
    {"M-N", "next-paragraph"}, {"M-P", "previous-paragraph"}, {"M-Q", "fill-paragraph"},
    {"M-R", "replace-string"}, {"M-U", "case-word-upper"}, {"M-V", "previous-page"},
    {"M-W", "copy-region"}, {"M-X", "execute-named-command"}, {"M-Y", "yank-pop"},
    {"M-Z", "quick-exit"},
    // Alt
    {"A-B", "list-screens"}, {"A-C", "cycle-screens"}, {"A-D", "delete-screen"},
    {"A-F", "find-screen"}, {"A-N", "rename-screen"}, {"A-R", "hunt-backward"},
    {"A-S", "hunt-forward"},
    // Function keys
    {"FN<", "beginning-of-file"}, {"FNP", "previous-line"}, {"FNZ", "previous-page"},
    {"FNB", "backward-character"}, {"FNL", "redraw-display"}, {"FNF", "forward-character"},
    {"FN>", "end-of-file"}, {"FNN", "next-line"}, {"FNV", "next-page"}, {"FNC", "insert-space"},
    {"FND", "delete-next-character"}, {"FN^B", "previous-word"}, {"FN^F", "next-word"},
    {"FN^Z", "previous-paragraph"}, {"FN^V", "next-paragraph"}, {"FNa", "beginning-of-file"},
    {"FNb", "previous-line"}, {"FNc", "previous-page"}, {"FNd", "backward-character"},
    {"FNe", "redraw-display"}, {"FNf", "forward-character"}, {"FNg", "end-of-file"},
    {"FNh", "next-line"}, {"FNi", "next-page"}, {"FNj", "insert-space"},
    {"FNk", "delete-next-character"}, {"FN:", "execute-command-line"},
    {"FN^c", "previous-paragraph"}, {"FN^d", "previous-word"}, {"FN^f", "next-word"},
    {"FN^i", "next-paragraph"},
    // Last entry
    {"^?", "delete-previous-character"},
};

// Divides the size of the whole array by the size of its first element, so adding or removing an
// entry needs no change here. It has to stand after the table and beside it: the header declares
// the array without a length, and sizeof does not work on such an incomplete type. The table has
// no closing null entry, so a loop over it must stop at this count; the last valid index is one
// less. The header's extern declarations matter too: without them, const objects at namespace
// scope would have internal linkage and other sources could not link to them.
const int initial_key_map_size = sizeof initial_key_map / sizeof *initial_key_map;

// Key names in both directions.
#include <gtest/gtest.h>

#include "command/commands.hpp"
#include "input/bindings.hpp"
#include "input/keymap.hpp"
#include "input/keys.hpp"
#include "macro/macro.hpp"
#include "support/binding_list.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A key is a number with the character in its low byte and the prefix flags above it; these tests
// check that number against its written name in both directions, then follow it into the binding
// table. The table tests rely on a fixed order: rebinding keeps the slot, a new key goes last, and
// unbinding moves the last entry into the hole. The command tests look names up in command_table
// and turn functions back into names. Tests that change bindings make an Editor first.
struct NameCase {
    KeyCode code;
    const char* text;
};

TEST(Keys, NamesOfTheExamples) {
    // The flags add up: 0x0558 is 0x0400 for the ^X prefix, 0x0100 for control and 0x58 for X.
    // Likewise 0x316D is 0x2000 for S-, 0x1000 for MS, 0x0100 for control and 0x6D for m.
    // Control-space is written ^@ when alone, but keeps its space after M-.
    const NameCase cases[] = {{0x0141, "^A"},     {0x0558, "^X^X"}, {0x0258, "M-X"},
                              {0x0420, "^X "},    {0x0846, "FNF"},  {0x0942, "FN^B"},
                              {0x316D, "S-MS^m"}, {0x4053, "A-S"},  {0x013F, "^?"},
                              {0x0120, "^@"},     {0x0320, "M-^ "}};
    for (const NameCase& c : cases) {
        EXPECT_EQ(key_to_text(c.code), c.text) << std::hex << c.code;
        EXPECT_EQ(text_to_key(c.text), c.code) << c.text;
    }
}

TEST(Keys, ParsingFoldsPrefixedLettersOnly) {
    // After M- or ^X a letter is stored in upper case, so a becomes 0x41. After FN or a plain ^
    // its case is kept, which makes FNa and FNA two different keys.
    EXPECT_EQ(text_to_key("M-a"), 0x0241);
    EXPECT_EQ(text_to_key("M-A"), 0x0241);
    EXPECT_EQ(text_to_key("^Xb"), 0x0442);
    EXPECT_EQ(text_to_key("FNa"), 0x0861);
    EXPECT_EQ(text_to_key("FNA"), 0x0841);
    EXPECT_EQ(text_to_key("^a"), 0x0161);
    EXPECT_EQ(text_to_key("^X"), 0x0158); // control-X itself, not the prefix flag
    EXPECT_EQ(text_to_key("^"), '^');
    EXPECT_EQ(text_to_key("\x01"), 0x0141); // a raw control character
    // The byte has to be widened as unsigned. Where char is signed, a plain conversion would set
    // the flag bits above it.
    EXPECT_EQ(text_to_key("\xe9"), 0xe9);   // high bytes are plain characters
}

TEST(Keys, EveryInitialBindingRoundTripsAndIsBound) {
    Editor e;
    // The initial map's 179 keys and redo on M-_.
    ASSERT_EQ(initial_key_map_size, 180);
    // As many bindings as map entries means that no two entries name the same key, since a second
    // one would replace the first.
    ASSERT_EQ(binding_count(), 180);
    for (int i = 0; i < initial_key_map_size; ++i) {
        KeyCode k = text_to_key(initial_key_map[i].key);
        EXPECT_EQ(key_to_text(k), initial_key_map[i].key);
        EXPECT_NE(find_binding(k), nullptr) << initial_key_map[i].key;
        // Both sides pass through the function back to a name, so a map entry that uses an alias
        // still compares equal.
        EXPECT_STREQ(binding_target_name(find_binding(k)),
                     command_name_of(command_by_name(initial_key_map[i].command)));
    }
    EXPECT_EQ(key_binding_name("^?"), "delete-previous-character");
}

TEST(Commands, TableLookupsAndAliases) {
    // An exact count: adding or removing a command means changing this number too.
    EXPECT_EQ(NCOMMANDS, 172);
    for (const CommandEntry& entry : command_table)
        EXPECT_EQ(command_by_name(entry.name), entry.function);
    EXPECT_EQ(command_by_name("no-such-command"), nullptr);
    EXPECT_EQ(command_by_name("Forward-character"), nullptr);
    // Several names may share one function, and the way back gives a single one of them. "run"
    // therefore returns as "execute-procedure".
    EXPECT_STREQ(command_name_of(command_by_name("run")), "execute-procedure");
    EXPECT_STREQ(command_name_of(command_by_name("source")), "execute-file");
    EXPECT_STREQ(command_name_of(command_by_name("write-message")), "print");
}

TEST(Bindings, StoreReplacesInPlaceAndAppendsNewKeys) {
    Editor e;
    CommandFn nop_fn = command_by_name("nop");
    CommandFn forward_fn = command_by_name("forward-character");
    // ^A is already bound, so its slot is reused and the count stays at 180. Only FN1 further down
    // raises it to 181.
    ASSERT_EQ(store_binding(ctrl('A'), KB_COMMAND, nop_fn, nullptr), TRUE);
    EXPECT_EQ(binding_count(), 180);
    EXPECT_EQ(find_binding(ctrl('A'))->command, nop_fn);
    // A key bound away and back keeps its place before the others.
    ASSERT_EQ(store_binding(ctrl('F'), KB_COMMAND, nop_fn, nullptr), TRUE);
    ASSERT_EQ(store_binding(ctrl('F'), KB_COMMAND, forward_fn, nullptr), TRUE);
    EXPECT_EQ(keys_listed_for(e, "forward-character"),
              (std::vector<std::string>{"^F", "FNF", "FNf"}));
    // A new key goes after every old one.
    ASSERT_EQ(store_binding(text_to_key("FN1"), KB_COMMAND, nop_fn, nullptr), TRUE);
    EXPECT_EQ(keys_listed_for(e, "nop"), (std::vector<std::string>{"^A", "FN1"}));
    EXPECT_EQ(binding_count(), 181);
}

TEST(Bindings, FullTableRefusesNewKeysButRebindsOldOnes) {
    Editor e;
    CommandFn nop_fn = command_by_name("nop");
    // The masked low byte gives at most 256 different keys. The loop can end only while the table
    // has no more free slots than that.
    for (int i = 0; binding_count() < NBINDS; ++i)
        ASSERT_EQ(store_binding(K_SPEC | K_ALT | (i & 0xff), KB_COMMAND, nop_fn, nullptr), TRUE);
    // The shift flag makes this a key the loop above did not store, so it needs a slot of its own
    // and is refused.
    EXPECT_EQ(store_binding(K_SPEC | K_SHIFT | 'x', KB_COMMAND, nop_fn, nullptr), FALSE);
    EXPECT_EQ(e.message(), "Binding table FULL!");
    EXPECT_EQ(store_binding(ctrl('A'), KB_COMMAND, nop_fn, nullptr), TRUE);
}

TEST(Bindings, UnbindMovesTheLastBindingIntoTheHole) {
    Editor e;
    // The key of the first map entry sits in the first slot, the place where a moved binding is
    // easiest to see in the listing.
    KeyCode first = text_to_key(initial_key_map[0].key);
    ASSERT_EQ(keys_listed_for(e, "delete-previous-character"),
              (std::vector<std::string>{"^H", "^?"}));
    ASSERT_EQ(unbind_key_code(first), TRUE);
    // The last binding, ^?, took the first slot: it now comes before ^H.
    EXPECT_EQ(keys_listed_for(e, "delete-previous-character"),
              (std::vector<std::string>{"^?", "^H"}));
    EXPECT_EQ(binding_count(), 179);
    EXPECT_EQ(unbind_key_code(first), FALSE);
}

TEST(Bindings, DeletingAProcedureRemovesAllItsBindings) {
    Editor e;
    Buffer* proc = find_buffer("[proc]", true, BF_INVISIBLE);
    store_binding(text_to_key("FN1"), KB_PROCEDURE, nullptr, proc);
    // A second key on the same procedure: a removal that stopped at the first match would leave
    // FN2 pointing to a deleted buffer.
    store_binding(text_to_key("FN2"), KB_PROCEDURE, nullptr, proc);
    store_binding(text_to_key("FN3"), KB_COMMAND, command_by_name("nop"), nullptr);
    ASSERT_EQ(kill_buffer(proc), TRUE);
    EXPECT_EQ(find_binding(text_to_key("FN1")), nullptr);
    EXPECT_EQ(find_binding(text_to_key("FN2")), nullptr);
    EXPECT_NE(find_binding(text_to_key("FN3")), nullptr);
    // An unbound key has the name "ERROR" here, not an empty string or a null pointer.
    EXPECT_EQ(key_binding_name("FN1"), "ERROR");
    EXPECT_EQ(key_binding_name("^F"), "forward-character");
}

TEST(Bindings, HookFromName) {
    Editor e;
    KeyBinding kb;
    EXPECT_EQ(set_binding_from_name(kb, "forward-character"), TRUE);
    EXPECT_EQ(kb.kind, KB_COMMAND);
    EXPECT_EQ(set_binding_from_name(kb, "nothing-like-it"), FALSE);
    EXPECT_EQ(e.message(), "[No such function]");
    // A failed lookup leaves the binding as it was, so a mistyped name does not lose the hook
    // already set.
    EXPECT_EQ(kb.kind, KB_COMMAND);
    Buffer* proc = find_buffer("[myproc]", true, BF_INVISIBLE);
    EXPECT_EQ(set_binding_from_name(kb, "myproc"), TRUE);
    EXPECT_EQ(kb.procedure, proc);
    // Reset so that the procedure checked below cannot be left over from the call before.
    kb = KeyBinding{};
    EXPECT_EQ(set_binding_from_name(kb, "[myproc]"), TRUE); // as reading a hook gives it
    EXPECT_EQ(kb.procedure, proc);
    EXPECT_EQ(set_binding_from_name(kb, ""), TRUE);
    EXPECT_EQ(kb.kind, KB_NONE);
}

TEST(Bindings, ProcedureWithNegativeCountDoesNotRunAndSucceeds) {
    Editor e;
    Buffer* proc = find_buffer("[p]", true, BF_INVISIBLE);
    // This binding is built by hand and never stored in the table; run_binding works on the object
    // it is given.
    KeyBinding kb{0, KB_PROCEDURE, nullptr, proc};
    EXPECT_EQ(run_binding(kb, TRUE, -1), TRUE);
}

// C-Space sends NUL, which the key decoder passes on as control and "@".
TEST(Keys, CtrlSpaceReachesTheBindingOfItsName) {
    // The length is given because the text starts with a NUL, where a constructor taking only the
    // pointer would stop.
    const std::string ctrl_space("\0\x01@", 3);
    for (bool from_macro : {true, false}) {
        SCOPED_TRACE(from_macro ? "macro line" : "typed at the prompt");
        Editor e;
        e.type("abc");
        if (from_macro)
            EXPECT_EQ(execute_command_line("bind-to-key exchange-point-and-mark ^@"), TRUE);
        else
            e.type(Editor::encode_script("M-K exchange-point-and-mark RET") + ctrl_space);
        // The name ^@ stands for control with a space, while the typed bytes say control with "@".
        // Both must arrive at the same binding.
        EXPECT_STREQ(binding_target_name(find_binding(text_to_key("^@"))),
                     "exchange-point-and-mark");
        e.keys("^A M-. ^E"); // mark 0 at the start, point at the end
        e.type(ctrl_space);
        // Exchanging point and mark brings point from the end, offset 3, back to the mark at 0. An
        // unchanged offset would mean the key missed its binding.
        EXPECT_EQ(e.offset(), 0) << e.message();
    }
}

} // namespace

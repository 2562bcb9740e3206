// The line cipher: only printable bytes change, the same key gives the text
// back, another key gives garbage of the same shape, and the key itself is
// never kept or shown in the clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/message.hpp"
#include "files/cipher.hpp"
#include "files/files.hpp"
#include "support/editor_fixture.hpp"

namespace {

std::string apply(std::string text) {
    cipher_reset(CIPHER_START);
    cipher_apply(text.data(), text.size());
    return text;
}

TEST(Cipher, OnlyPrintableBytesChangeAndStayPrintable) {
    std::string all;
    for (int round = 0; round < 20; ++round)
        for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::string out = apply(all);
    ASSERT_EQ(out.size(), all.size());
    int changed = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        unsigned char in = all[i], e = out[i];
        if (in < 32 || in > 126) {
            EXPECT_EQ(e, in);
        } else {
            EXPECT_TRUE(e >= 32 && e <= 126);
            changed += e != in;
        }
    }
    EXPECT_GT(changed, 1700);   // of the 1900 printable bytes
    EXPECT_EQ(apply(out), all); // one routine both ways
    // A repeated text does not repeat in the cipher stream.
    std::string same = apply(std::string(200, 'a'));
    EXPECT_NE(same.substr(0, 100), same.substr(100));
}

TEST(Cipher, SetKeyStoresItEnciphered) {
    Editor e;
    e.type(Editor::encode_script("M-E") + "s3cret\r");
    const std::string& stored = ed.current_buffer->crypt_key;
    EXPECT_EQ(stored.size(), 6u);
    EXPECT_NE(stored, "s3cret");
    EXPECT_EQ(apply(stored), "s3cret");
    EXPECT_EQ(e.message(), " ");
    for (const std::string& m : e.messages()) EXPECT_EQ(m.find("s3cret"), std::string::npos) << m;
    EXPECT_EQ(e.row(23).find("s3cret"), std::string::npos);
    EXPECT_FALSE(ed.current_buffer->modes & MD_CRYPT); // the key alone does not switch it on
}

// Writes `text` from a CRYPT buffer with `key`, reads it back with `other`.
std::string write_then_read(const std::string& text, const std::string& key,
                            const std::string& other, std::string& on_disk) {
    TempDir dir;
    {
        Editor e(24, 80, {"-k" + key, dir.file("f")});
        EXPECT_TRUE(ed.current_buffer->modes & MD_CRYPT);
        line_insert_string(text); // typed, the control characters would run commands
        e.keys("^X^S");
        on_disk = dir.read("f");
    }
    Editor e(24, 80, {"-k" + other, dir.file("f")});
    return e.text();
}

TEST(Cipher, FilesReadBackWithTheSameKeyOnly) {
    const std::string text = "Tab\there, ctrl \x01\x02 and ~printable~ text 0123456789";
    std::string on_disk;
    EXPECT_EQ(write_then_read(text, "key", "key", on_disk), text);
    EXPECT_EQ(on_disk.size(), text.size() + 1);
    EXPECT_EQ(on_disk.find("printable"), std::string::npos);
    EXPECT_EQ(on_disk.find("key"), std::string::npos); // the key is not in the file
    EXPECT_NE(on_disk.find("\t"), std::string::npos);  // control bytes are stored as they are

    std::string garbled = write_then_read(text, "key", "kez", on_disk);
    ASSERT_EQ(garbled.size(), text.size());
    EXPECT_NE(garbled, text);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c < 32 || c > 126)
            EXPECT_EQ(garbled[i], text[i]);
        else
            EXPECT_TRUE(garbled[i] >= 32 && garbled[i] <= 126);
    }
}

TEST(Cipher, CryptBufferWithoutKeyAsksOnceAndAbortLeavesFileAlone) {
    TempDir dir;
    dir.write("f", "plain\n");
    Editor e(24, 80, {dir.file("f")});
    ed.current_buffer->modes |= MD_CRYPT;
    e.type("x");
    e.keys("^X^S"); // the key prompt gets the abort key
    EXPECT_EQ(dir.read("f"), "plain\n");
    EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
    e.type(Editor::encode_script("^X^S") + "k\r");
    EXPECT_EQ(dir.read("f").size(), 7u);
    EXPECT_NE(dir.read("f"), "xplain\n");
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
}

} // namespace

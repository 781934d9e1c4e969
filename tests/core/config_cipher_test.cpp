/*
 * Checks the config-value cipher used for stored settings: the stored text of a value is its
 * encrypted form in Base64, and reading it back must give the same text. Most tests go through a
 * fixture that loads the cipher with the built-in password before each test and frees it after. A
 * few tests stand alone: one for the lenient Base64 reader, one for the cipher's lifecycle and two
 * for how the password is chosen. A final test writes to a real file to check the longest value
 * that reads back whole.
 */
#include "core/config_cipher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/config_file.h"
#include "core/config_password.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

// Expected stored forms were computed outside the program:
//   key: printf k7Rw2mQz9Lp4Xv8Ns3Tb | sha1sum  -> D; key = D + first 12 bytes of D
//   printf 'abc\x80\0...' | openssl enc -aes-256-ecb -K <key> -nopad | base64 -w0
class ConfigCipherTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitConfigCipher(kDefaultConfigPassword)); }
    void TearDown() override { FreeConfigCipher(); }
};

TEST_F(ConfigCipherTest, KnownVectorsBothWays) {
    struct Case {
        std::string text, stored;
    };
    // Each case must encrypt to exactly `stored` and decrypt back to `text`. The first 16 bytes of
    // both longer cases are the same, so the Base64 of their first blocks is shared.
    const Case cases[] = {
        {"abc", "XjT8tBHz0pP3UiZ2stn9sg=="},
        // 16 bytes gain a whole padding block.
        {"0123456789abcdef", "xneHqmTdjNYH365L5wYljQvmMCTGWSxMWJ16eutvJx4="},
        {"0123456789abcdef0123456789abcdef",
         "xneHqmTdjNYH365L5wYljcZ3h6pk3YzWB9+uS+cGJY0L5jAkxlksTFidenrrbyce"},
        // Windows-1252 bytes E7 80: the euro sign is the padding marker's byte itself.
        {"ç€", "OnMZ6s6opUoA+R1KEaPmlQ=="},
        // 'ł' is not in the code page and is stored as '?'.
        {"Zé ?", "Y1YXjDIQgjWp6yZblX36rA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncryptConfigValue(c.text), c.stored) << c.text;
        std::string out;
        EXPECT_TRUE(DecryptConfigValue(c.stored, out)) << c.text;
        EXPECT_EQ(out, c.text);
    }
    // Kept out of the loop because the round trip does not hold here: 'ł' is stored as '?', so
    // decrypting gives "Zé ?", not the text that went in.
    EXPECT_EQ(EncryptConfigValue("Zé ł"), "Y1YXjDIQgjWp6yZblX36rA==");
}

TEST_F(ConfigCipherTest, StoredLengthFollowsPlainLength) {
    // Every value gains padding up to the next whole 16-byte block. For n = 5 that is 16 bytes and
    // 4 * 6 = 24 characters; for n = 16 it is 32 bytes and 4 * 11 = 44 characters; for n = 32 it
    // is 48 bytes and 64 characters.
    for (size_t n = 1; n <= 64; ++n) {
        const std::string stored = EncryptConfigValue(std::string(n, 'a'));
        const size_t sealed = 16 * (n / 16 + 1);
        EXPECT_EQ(stored.size(), 4 * ((sealed + 2) / 3)) << n;
        const size_t named = n < 16 ? 24 : n == 16 ? 44 : n == 32 ? 64 : stored.size();
        EXPECT_EQ(stored.size(), named) << n;
        EXPECT_EQ(stored.find('\n'), std::string::npos);
    }
    // Equal texts give equal stored forms, so a test can compute the expected stored text itself.
    EXPECT_EQ(EncryptConfigValue("abc"), EncryptConfigValue("abc"));
}

TEST_F(ConfigCipherTest, EmptyTextHasNoStoredForm) {
    EXPECT_EQ(EncryptConfigValue(""), "");
    // Starts from "stale" to show that a failed decrypt still empties the output.
    std::string out = "stale";
    EXPECT_FALSE(DecryptConfigValue("", out));
    EXPECT_EQ(out, "");
}

TEST(ConfigCipherBase64, LenientDecoding) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"Q===", ""},
        {"====", ""},
        {"QUJDQQ", "ABC"},  // partial group ignored
        {"QU=D", "A"},
        {"QUJDQ", "ABC"},
        {"abc", ""},
        {"", ""},
        {std::string("QU\0D", 4), std::string("A@\3", 3)},
    };
    // These cases show the reader's rules: a trailing partial group is dropped, '=' ends the data,
    // and input of fewer than four characters gives nothing.
    for (const Case& c : cases) EXPECT_EQ(DecodeBase64Lenient(c.in), c.out) << c.in;
    // Characters outside the alphabet still give bytes.
    EXPECT_EQ(DecodeBase64Lenient("Q*J!").size(), 3u);
}

TEST_F(ConfigCipherTest, DecipheringDamagedStoredTexts) {
    struct Case {
        std::string stored;
        bool ok;
        std::string text;
    };
    // Each output starts as "stale"; a case with `ok` false must still leave it empty.
    const Case cases[] = {
        {"abc", true, ""},                            // decodes to nothing
        {"XjT8tBHz0pP3UiZ2stn9sg==xy", true, "abc"},  // trailing partial group ignored
        {"QUJD", false, ""},                          // 3 bytes: not whole blocks
        {"XjT8tBHz0pP3UiZ2stn9", false, ""},          // 15 bytes
        {"lITtoi/47BQGIWLb0WemgQ==", true, ""},       // "abc" and zeros: no marker, block dropped
        {"n5fCTf2vu2JVhvyttPlwSw==", true, "abcd"},   // "abcd" 0x80 "AB": after marker ignored
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(DecryptConfigValue(c.stored, out), c.ok) << c.stored;
        EXPECT_EQ(out, c.text) << c.stored;
    }
}

TEST(ConfigCipherLifecycle, NothingWorksWithoutTheCipher) {
    // Not a fixture test, so it frees any cipher an earlier test left loaded. Without the cipher,
    // encrypting gives "" and decrypting fails.
    FreeConfigCipher();
    EXPECT_EQ(EncryptConfigValue("abc"), "");
    std::string out;
    EXPECT_FALSE(DecryptConfigValue("XjT8tBHz0pP3UiZ2stn9sg==", out));
}

TEST(ConfigCipherPassword, EnvironmentPasswordReplacesTheBuiltInOne) {
    ASSERT_EQ(setenv(kConfigPasswordEnv, "other pass", 1), 0);
    const bool ok = InitConfigCipher();
    // The variable is removed before the assertion, so a failed init cannot leave it set for later
    // tests.
    unsetenv(kConfigPasswordEnv);
    ASSERT_TRUE(ok);
    EXPECT_EQ(EncryptConfigValue("abc"), "nTsSCBk9cyJEbK4pMONkCg==");
    // Frees the cipher by hand because no fixture tears it down.
    FreeConfigCipher();
}

TEST(ConfigCipherPassword, SourcesFallThroughInOrder) {
    test::TempDir dir;
    const auto file = dir.path() / "config-password";
    const auto missing = dir.path() / "none";
    // Order of sources: a non-empty environment value first, then the first line of the file with
    // its CRLF removed, then the built-in password. A null or empty variable, a missing path, a
    // folder or an empty file each fall through to the next source.
    EXPECT_EQ(ResolveConfigPassword(nullptr, missing), kDefaultConfigPassword);
    EXPECT_EQ(ResolveConfigPassword("", missing), kDefaultConfigPassword);
    EXPECT_EQ(ResolveConfigPassword(nullptr, dir.path()), kDefaultConfigPassword);
    test::WriteFile(file, "");
    EXPECT_EQ(ResolveConfigPassword(nullptr, file), kDefaultConfigPassword);
    test::WriteFile(file, "from file\r\nsecond line\r\n");
    EXPECT_EQ(ResolveConfigPassword(nullptr, file), "from file");
    EXPECT_EQ(ResolveConfigPassword("", file), "from file");
    EXPECT_EQ(ResolveConfigPassword("from env", file), "from env");
}

TEST_F(ConfigCipherTest, LongestTextThatReadsBackThroughTheFile) {
    test::TempDir dir;
    const std::string path = (dir.path() / "Config.ht").string();
    // `tooLong` is still written, but on reading it comes back as the default, marked
    // undecipherable.
    const std::string longest(kConfigValueMaxBytes, 'x'), tooLong(kConfigValueMaxBytes + 1, 'x');
    WriteConfigValueAt(path, "SIP", "A", longest);
    WriteConfigValueAt(path, "SIP", "B", tooLong);
    EXPECT_EQ(ReadConfigValueAt(path, "SIP", "A", "def").sText, longest);
    const TConfigValueRead cut = ReadConfigValueAt(path, "SIP", "B", "def");
    EXPECT_EQ(cut.sText, "def");
    EXPECT_EQ(cut.tOrigin, TConfigValueOrigin::kUndecipherable);
    // What a setting may hold: the limit counts bytes of the file's code page.
    EXPECT_TRUE(ConfigValueFits(longest));
    EXPECT_FALSE(ConfigValueFits(tooLong));
    std::string accented;
    // 'é' is two UTF-8 bytes but one byte of the code page, so kConfigValueMaxBytes of them still
    // fit.
    for (size_t i = 0; i < kConfigValueMaxBytes; ++i) accented += "\xC3\xA9";  // é
    EXPECT_TRUE(ConfigValueFits(accented));
    EXPECT_FALSE(ConfigValueFits(accented + "x"));
    for (const std::string& broken :
         {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)})
        EXPECT_FALSE(ConfigValueFits(broken));
    EXPECT_TRUE(ConfigValueFits(""));
}

}  // namespace
}  // namespace qel

/*
 * Checks the INI reader and writer behind the config file. Lookups ignore letter case and
 * surrounding blanks, and use the first matching section and key. Reads never change the file, and
 * a missing file reads as the default. A write changes a single line, or adds one, and keeps every
 * other byte, line ending, permission and symlink as they were. A write that fails or is refused
 * throws and leaves the file alone, with no temporary file left behind.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

class IniFileTest : public ::testing::Test {
  protected:
    fs::path File() const { return dir_.path() / "Config.ht"; }
    test::TempDir dir_;
};

TEST_F(IniFileTest, ReadFindsTheFirstMatchInAnyLetterCase) {
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"crlf", "[SIP]\r\nSIPName=abc\r\n", "SIP", "SIPName", "abc"},
        {"lf", "[SIP]\nSIPName=abc\n", "SIP", "SIPName", "abc"},
        {"letter case", "[sip]\r\nsipNAME=abc\r\n", "SIP", "SIPName", "abc"},
        {"blanks", "  [ SIP ] \r\n\t SIPName \t=  a b  \r\n", "SIP", "SIPName", "a b"},
        {"equals in value", "[S]\nK=a=b==\n", "S", "K", "a=b=="},
        {"empty value", "[S]\nK=\n", "S", "K", ""},
        {"no final line break", "[S]\nK=v", "S", "K", "v"},
        {"utf-8 mark", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
        {"duplicate key", "[S]\nK=first\nK=second\n", "S", "K", "first"},
        {"duplicate section", "[S]\nA=1\n[T]\n[S]\nK=v\n", "S", "K", std::nullopt},
        {"other section", "[T]\nK=v\n[S]\nX=1\n", "S", "K", std::nullopt},
        {"before any section", "K=v\n[S]\n", "S", "K", std::nullopt},
        {"comment", "[S]\n;K=v\n", "S", "K", std::nullopt},
        {"missing section", "[T]\nK=v\n", "S", "K", std::nullopt},
        {"key is a prefix", "[S]\nKEY=v\n", "S", "K", std::nullopt},
        {"empty file", "", "S", "K", std::nullopt},
    };
    for (const Case& c : cases) {
        WriteFile(File(), c.text);
        EXPECT_EQ(ReadIniValue(File(), c.section, c.key), c.value) << c.name;
        // Each case also proves that reading left the file's bytes untouched.
        EXPECT_EQ(ReadFile(File()), c.text) << c.name << ": a read changed the file";
    }
}

TEST_F(IniFileTest, MissingFileOrFolderReadsAsDefault) {
    EXPECT_EQ(ReadIniString(File(), "S", "K", "def"), "def");
    EXPECT_EQ(ReadIniString(dir_.path(), "S", "K", "def"), "def");
    EXPECT_FALSE(fs::exists(File()));
    WriteFile(File(), "[S]\nK=v\n");
    EXPECT_EQ(ReadIniString(File(), "S", "K", "def"), "v");
    EXPECT_EQ(ReadIniString(File(), "S", "X", "def"), "def");
}

TEST_F(IniFileTest, LongValuesAreCutWhenRead) {
    WriteFile(File(), "[S]\r\nK=" + std::string(3000, 'x') + "\r\nL=" + std::string(2047, 'y'));
    // A value over kIniMaxValueChars is cut to that length, while 2047 characters come back whole.
    EXPECT_EQ(ReadIniValue(File(), "S", "K"), std::string(kIniMaxValueChars, 'x'));
    EXPECT_EQ(ReadIniValue(File(), "S", "L"), std::string(2047, 'y'));
}

TEST_F(IniFileTest, JunkAndHugeLinesNeitherCrashNorHang) {
    std::string junk("[J]\nbin=\x01\x02\xff\x80\n", 13);
    junk += std::string("\0\0=\0[\0]\r\r\n", 10);
    junk += std::string(8 * 1024 * 1024, 'z') + "\n";
    // The 8 MiB and 3 MiB lines test size and the scan of many '=', and "[[[]]]" and "[S" must not
    // be taken as the S header. The real [S] comes after all of this.
    junk += std::string(3 * 1024 * 1024, '=') + "\n[[[]]]\n[S\n";
    const std::string tail = "[S]\nK=v\r\n";
    WriteFile(File(), junk + tail);
    EXPECT_EQ(ReadIniValue(File(), "S", "K"), "v");
    // A key of two NUL bytes matches, and its value keeps its NUL bytes, so NUL ends nothing.
    EXPECT_EQ(ReadIniValue(File(), "J", std::string("\0\0", 2)), std::string("\0[\0]", 4));
    EXPECT_EQ(ReadIniValue(File(), "J", "bin"), "\x01\x02\xff\x80");
    WriteIniValue(File(), "S", "K", "w");
    WriteIniValue(File(), "S", "New", "n");
    // New lines take the ending of the file's first line (LF here).
    const bool same = ReadFile(File()) == junk + "[S]\nK=w\r\nNew=n\n";
    EXPECT_TRUE(same) << "the junk lines were not kept byte for byte";
}

TEST_F(IniFileTest, WriteChangesOneLineAndKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        std::string after;
    };
    // When a value is replaced, the line keeps everything up to and including '=', and the
    // trailing blanks go with the old value. A new key goes after the section's last line that is
    // not blank, in the first section of that name. An unfinished last line gets the file's line
    // ending, while the new line after it gets none. A new section is added at the end, and an
    // empty file gets CRLF.
    const Case cases[] = {
        {"replace", "; note\r\n[A]\r\nx=1\r\n[S]\r\nK=old\r\ny = 2 \r\n", "S", "K",
         "; note\r\n[A]\r\nx=1\r\n[S]\r\nK=new\r\ny = 2 \r\n"},
        {"replace keeps name spelling", "[s]\n  key = old  \n", "S", "KEY", "[s]\n  key =new\n"},
        {"mixed endings stay", "[S]\r\nA=1\nK=old\r\nB=2\n", "S", "K",
         "[S]\r\nA=1\nK=new\r\nB=2\n"},
        {"first of duplicates", "[S]\nK=1\nK=2\n", "S", "K", "[S]\nK=new\nK=2\n"},
        {"add to section", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K",
         "[S]\r\nA=1\r\nK=new\r\n\r\n[T]\r\nB=2\r\n"},
        {"add to empty section", "[S]\n[T]\n", "S", "K", "[S]\nK=new\n[T]\n"},
        {"add to first of two sections", "[S]\nA=1\n[S]\nB=2\n", "S", "K",
         "[S]\nA=1\nK=new\n[S]\nB=2\n"},
        {"add after unfinished last line", "[S]\r\nA=1", "S", "K", "[S]\r\nA=1\r\nK=new"},
        {"add section", "[T]\nB=2\n", "S", "K", "[T]\nB=2\n[S]\nK=new\n"},
        {"add section after unfinished line", "[T]\r\nB=2", "S", "K",
         "[T]\r\nB=2\r\n[S]\r\nK=new\r\n"},
        {"empty file", "", "S", "K", "[S]\r\nK=new\r\n"},
    };
    for (const Case& c : cases) {
        WriteFile(File(), c.before);
        WriteIniValue(File(), c.section, c.key, "new");
        EXPECT_EQ(ReadFile(File()), c.after) << c.name;
        EXPECT_EQ(ReadIniValue(File(), c.section, c.key), "new") << c.name;
    }
}

TEST_F(IniFileTest, NewFileUsesCrlfAndOwnerOnlyAccess) {
    WriteIniValue(File(), "SIP", "SIPName", "abc");
    WriteIniValue(File(), "CODECS", "CODEC_1", "");
    EXPECT_EQ(ReadFile(File()), "[SIP]\r\nSIPName=abc\r\n[CODECS]\r\nCODEC_1=\r\n");
    // A new file gets read and write access for its owner only.
    EXPECT_EQ(fs::status(File()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniFileTest, ExistingFileKeepsItsPermissionsAndLink) {
    WriteFile(File(), "[S]\nK=1\n");
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = dir_.path() / "link.ht";
    fs::create_symlink(File(), link);
    // The write goes through the link to its target, and the link itself stays a link. The target
    // keeps its group-read permission.
    WriteIniValue(link, "S", "K", "2");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(File()), "[S]\nK=2\n");
    EXPECT_EQ(fs::status(File()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, FailedWriteThrowsAndLeavesTheFileAlone) {
    // A folder that is a regular file: nothing can be written beneath it.
    const fs::path blocker = dir_.path() / "blocker";
    WriteFile(blocker, "keep");
    try {
        WriteIniValue(blocker / "Config.ht", "S", "K", "v");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The error message names the path that could not be written.
        EXPECT_NE(std::string(e.what()).find((blocker / "Config.ht").string()), std::string::npos);
    }
    EXPECT_EQ(ReadFile(blocker), "keep");

    // A write that runs out of room half way leaves the old file and no temporary behind.
    const std::string original = "[S]\nK=1\n" + std::string(200000, 'x') + "\n";
    WriteFile(File(), original);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Limits files to 100000 bytes, so rewriting the file of about 200 KB fails partway through.
    // SIGXFSZ is ignored so that the process is not killed and the write returns an error instead.
    small.rlim_cur = 100000;
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(WriteIniValue(File(), "S", "K", "2"), std::runtime_error);
    // The limit and the signal handler are restored before any check that could end the test
    // early.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadFile(File()), original);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    // Any count above 2 would mean a temporary file was left behind after the failed write.
    EXPECT_EQ(entries, 2);  // the file and the blocker
}

TEST_F(IniFileTest, NamesAndValuesThatWouldBreakLinesAreRefused) {
    const std::string original = "[S]\r\nK=1\r\n";
    WriteFile(File(), original);
    const std::pair<std::string, std::string> badNames[] = {
        {"S]", "K"},  {"S\nX", "K"},     {"", "K"},   {"S", ""},
        {"S", "K=x"}, {"S", "K\r\n[T]"}, {"S", " K"}, {std::string("S\0", 2), "K"},
    };
    for (const auto& [section, key] : badNames)
        EXPECT_THROW(WriteIniValue(File(), section, key, "v"), std::invalid_argument) << key;
    EXPECT_THROW(WriteIniValue(File(), "S", "K", "a\r\nX=1"), std::invalid_argument);
    // None of the refused writes touched the file.
    EXPECT_EQ(ReadFile(File()), original);
}

}  // namespace
}  // namespace qel

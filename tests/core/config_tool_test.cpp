// Runs the built qelphone-config program, which sits beside the test programs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/settings.h"
#include "core/version.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// A relative path, so the tests must run from the build folder that holds the tool.
constexpr const char* kTool = "./qelphone-config";
constexpr const char* kPassword = "tool test password";

struct Result {
    int code = -1;
    std::string out, err;
};

class ConfigToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stops at once with a hint rather than failing every Run with a process that cannot
        // start.
        ASSERT_TRUE(fs::exists(kTool)) << "build the qelphone-config target first";
        env_ = QProcessEnvironment::systemEnvironment();
        // The child gets the same password that the fixture loads into this process at the next
        // line. That lets the test decrypt what the tool writes and compute what it should write.
        env_.insert("QELPHONE_CONFIG_PASSWORD", kPassword);
        ASSERT_TRUE(InitConfigCipher(kPassword));
    }
    void TearDown() override { FreeConfigCipher(); }

    Result Run(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(kTool, args);
        // Waits up to 30 seconds. A crashed or killed tool reports code -1, which matches none of
        // the expected exit codes.
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }
    QString File() const { return QString::fromStdString((dir_.path() / "Config.ht").string()); }

    test::TempDir dir_;
    QProcessEnvironment env_;
};

TEST_F(ConfigToolTest, SetGetAndDumpAgreeWithThePhone) {
    // Section and key names match in any letter case. The file then holds them in the settings
    // table's spelling, as the `find` on "[SIP]\r\nSIPName=" shows.
    EXPECT_EQ(Run({"--file", File(), "set", "sip", "sipname", "Zé Silva"}).code, 0);
    EXPECT_EQ(Run({"--file", File(), "set", "SIP", "SIPAuthPassword", "pw"}).code, 0);
    // A value that looks like an option after the command is still a value.
    EXPECT_EQ(Run({"--file=" + File(), "set", "SIP", "BindToListenIP", "-1"}).code, 0);

    const Result get = Run({"--file", File(), "get", "SIP", "SIPNAME"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "Zé Silva\n");
    EXPECT_EQ(Run({"--file", File(), "get", "SIP", "BindToListenIP"}).out, "-1\n");

    // The phone reads what the tool wrote, under the table's spelling of the names.
    const std::string path = File().toStdString();
    EXPECT_EQ(ReadConfigValueAt(path, "SIP", "SIPName", "").sText, "Zé Silva");
    EXPECT_NE(ReadFile(path).find("[SIP]\r\nSIPName="), std::string::npos);

    const Result dump = Run({"--file", File(), "dump"});
    EXPECT_EQ(dump.code, 0);
    EXPECT_NE(dump.out.find("[SIP] SIPName = Zé Silva\n"), std::string::npos);
    EXPECT_NE(dump.out.find("[SIP] BindToListenIP = -1\n"), std::string::npos);
    // Password settings never appear in the dump, so the check for "pw" anywhere in the output
    // must fail.
    EXPECT_NE(dump.out.find("[SIP] SIPAuthPassword = (hidden; use get)\n"), std::string::npos);
    EXPECT_EQ(dump.out.find("pw"), std::string::npos);
    EXPECT_NE(dump.out.find("[PANEL] LANGUAGE = BR  (missing: default)\n"), std::string::npos);
    // The dump has exactly one line per known setting, whether the setting is present or missing.
    EXPECT_EQ(static_cast<size_t>(std::count(dump.out.begin(), dump.out.end(), '\n')),
              SettingKeys().size());
}

TEST_F(ConfigToolTest, SetKeepsEveryOtherLine) {
    const std::string path = File().toStdString();
    // The file has LF endings, a comment and a blank line. After `set` only the SIPDomain value is
    // replaced, by its encrypted form, and every other byte stays.
    WriteFile(path, "; prepared by hand\n[SIP]\nSIPDomain=abc\n\n[PANEL]\nSKIN=x\n");
    ASSERT_EQ(Run({"--file", File(), "set", "SIP", "SIPDomain", "pbx"}).code, 0);
    const std::string stored = EncryptConfigValue("pbx");
    EXPECT_EQ(ReadFile(path),
              "; prepared by hand\n[SIP]\nSIPDomain=" + stored + "\n\n[PANEL]\nSKIN=x\n");
}

TEST_F(ConfigToolTest, ErrorsExitNonZeroAndDamageNothing) {
    const std::string path = File().toStdString();
    // Its parent "plain" is created as a regular file at the loop's start, so nothing can be made
    // beneath it.
    const QString blocked = QString::fromStdString((dir_.path() / "plain" / "Config.ht").string());
    const struct {
        const char* name;
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {"get without file", {"--file", File(), "get", "SIP", "SIPName"}, 1, "not found"},
        {"dump without file", {"--file", File(), "dump"}, 1, "not found"},
        {"unknown option", {"--bogus", "dump"}, 2, "unknown option '--bogus'"},
        {"unknown command", {"--file", File(), "list"}, 2, "unknown command 'list'"},
        {"no command", {"--file", File()}, 2, "no command"},
        {"option without path", {"--file"}, 2, "--file needs a path"},
        {"missing argument", {"--file", File(), "get", "SIP"}, 2, "takes 2"},
        {"parent is a file", {"--file", blocked, "set", "SIP", "SIPName", "x"}, 1, "plain"},
    };
    WriteFile(dir_.path() / "plain", "keep");
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
    }
    // The failed `set` under "plain" must not have replaced or changed that file.
    EXPECT_EQ(ReadFile(dir_.path() / "plain"), "keep");

    WriteFile(path, "[SIP]\r\nSIPName=\r\n");
    const std::string before = ReadFile(path);
    const Result missingKey = Run({"--file", File(), "get", "SIP", "SIPDomain"});
    EXPECT_EQ(missingKey.code, 1);
    EXPECT_NE(missingKey.err.find("not found"), std::string::npos);
    // An empty stored value is the empty text.
    EXPECT_EQ(Run({"--file", File(), "get", "SIP", "SIPName"}).out, "\n");
    // A ']' in a section name would break the file's section header, so the tool refuses it as a
    // usage error.
    EXPECT_EQ(Run({"--file", File(), "set", "SIP]", "K", "v"}).code, 2);
    // 1520 characters is over the value limit, so `set` fails with 1 and the check after it shows
    // the file is byte for byte unchanged.
    EXPECT_EQ(Run({"--file", File(), "set", "SIP", "SIPName", std::string(1520, 'x').c_str()}).code,
              1);
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ConfigToolTest, DefaultFileFollowsTheUsersConfigFolder) {
    const fs::path xdg = dir_.path() / "xdg";
    // Run reads env_ on each call, so changing it here affects only this test's later runs.
    env_.insert("XDG_CONFIG_HOME", QString::fromStdString(xdg.string()));
    ASSERT_EQ(Run({"set", "SIP", "SIPDomain", "pbx"}).code, 0);
    EXPECT_EQ(
        ReadConfigValueAt((xdg / "Tobrisa/QelPhone/Lib/Config.ht").string(), "SIP", "SIPDomain", "")
            .sText,
        "pbx");

    const fs::path home = dir_.path() / "home";
    // Without XDG_CONFIG_HOME the default file falls back to HOME/.config.
    env_.remove("XDG_CONFIG_HOME");
    env_.insert("HOME", QString::fromStdString(home.string()));
    ASSERT_EQ(Run({"set", "SIP", "SIPDomain", "pbx2"}).code, 0);
    EXPECT_TRUE(fs::exists(home / ".config/Tobrisa/QelPhone/Lib/Config.ht"));
}

TEST_F(ConfigToolTest, PasswordComesFromTheEnvironment) {
    ASSERT_EQ(Run({"--file", File(), "set", "SIP", "SIPAuthPassword", "secret"}).code, 0);
    EXPECT_EQ(Run({"--file", File(), "get", "SIP", "SIPAuthPassword"}).out, "secret\n");
    env_.insert("QELPHONE_CONFIG_PASSWORD", "another password");
    // With the wrong password the tool still reads the value but cannot recover the text; the test
    // checks only that the output differs.
    EXPECT_NE(Run({"--file", File(), "get", "SIP", "SIPAuthPassword"}).out, "secret\n");
}

TEST_F(ConfigToolTest, VersionIsThePackageVersion) {
    const Result r = Run({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("qelphone-config ") + QelVersion() + "\n");
}

}  // namespace
}  // namespace qel

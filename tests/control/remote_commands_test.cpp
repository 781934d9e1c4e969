// Calls driven from outside the window, on the real controller and wrapper: NOTIFY commands
// from the queue through the worker to the UI thread, dial requests handed over by a later
// start, and the integrator with real files, a real program and a recording URL handler.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "control/notify_commands.h"
#include "control/ui_thread_post.h"
#include "core/notify_worker.h"
#include "tests/control/validate_fixture.h"
#include "tests/support/wait_until.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Fixture that gives the controller a TUiThreadPost owned by the test, so work the worker hands to
// the UI thread runs in a queue these tests can wait on.
class RemoteCommands : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Anything the controller posts to the UI thread goes into this fixture's queue.
        validate->uiPost = post.AsFunction();
    }
    void TearDown() override {
        // The queue is shut before the base class tears the controller down.
        post.Close();
        ControllerTest::TearDown();
    }
    std::vector<std::string> Dialled() const { return control.CallsOf({"Connect"}); }

    TUiThreadPost post;
};

// Builds a NOTIFY carrying the command in QelCmnd and the target in QelDest. For example,
// Command("QelPhoneDial", "999", 2) yields "CSeq: 2 NOTIFY" and "QelDest: 999".
std::string Command(const std::string& word, const std::string& dest, int cseq) {
    return "NOTIFY sip:1001@10.0.0.5 SIP/2.0\r\nFrom: \"Qel\" <sip:qel@10.0.0.1>;tag=1\r\n"
           "To: <sip:1001@10.0.0.5>\r\nCSeq: " +
           std::to_string(cseq) + " NOTIFY\r\nQelCmnd: " + word + "\r\nQelDest: " + dest +
           "\r\n\r\n";
}

TEST_F(RemoteCommands, NotifyCommandsReachTheLineThroughTheWorker) {
    ConfigInfo.bAvoidInvalidRequest = true;
    Enter(STATE_ONLINE);
    EXPECT_TRUE(validate->EnableSIP());  // publishes the login and the proxies
    // Entered again after the engine start, so the line is online and idle when the commands
    // arrive.
    Enter(STATE_ONLINE);
    TNotifyCommands commands(*validate);
    // The worker takes the commands and hands their work to the UI thread through the same post
    // queue the controller uses.
    TExecGetSIPMsgNOTIFYThread worker(commands, post.AsFunction());
    worker.Start();

    // The target is padded and punctuated. The Connect expected below keeps only its digits: " 55
    // (11) 1234-5678 " becomes 551112345678.
    const std::string dial = Command("QelPhoneDial", " 55 (11) 1234-5678 ", 1);
    vax->OnMsgNOTIFY(dial, "10.0.0.1");
    // It has the same CSeq 1 as the first. The single Connect expected below shows the repeat is
    // not dialled again.
    vax->OnMsgNOTIFY(dial, "10.0.0.1");                                 // retransmitted
    vax->OnMsgNOTIFY(Command("QelPhoneDial", "999", 2), "192.0.2.66");  // not a proxy
    // Waiting for the refusal first ensures the dial check runs after all three messages were
    // handled.
    ASSERT_TRUE(WaitUntil([&] { return worker.Counts().nRefused == 1; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return !Dialled().empty(); }, 5000));
    EXPECT_EQ(Dialled(), std::vector<std::string>{"Connect(0,sip:551112345678@10.0.0.1,0,0)"});
    EXPECT_EQ(view.numberBox, "551112345678");
    // attention lists the window actions in the order they were made.
    ASSERT_GE(view.attention.size(), 2u);
    EXPECT_EQ(view.attention[0], "BringToForeground");
    EXPECT_EQ(view.attention[1], "FlashWindow");

    // Set directly, so the hang-up command finds a call to end.
    VaxSIPInfo.tSIPState = STATE_INCALL;
    vax->OnMsgNOTIFY(Command("QelPhoneHangup", "", 3), "10.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return control.Count("Disconnect(") == 1; }, 5000));
    EXPECT_FALSE(VaxSIPInfo.bHasMissedCall);
    // Four counted: both copies of the dial, the refused message and the hang-up.
    EXPECT_EQ(AppInfo.nCountSIPMsgNotify, 4);
    post.Close();
    worker.Stop();
}

TEST_F(RemoteCommands, DialCommandEdgeCases) {
    Enter(STATE_ONLINE);
    // A target of blanks only does nothing: no window action and no message box.
    validate->ExecuteDialCommand("   ");
    EXPECT_TRUE(view.attention.empty());
    EXPECT_TRUE(NewBoxes().empty());

    // "sip:5551234" arrives as the word before its colon: nothing is left to dial.
    validate->ExecuteDialCommand("sip");
    EXPECT_TRUE(Dialled().empty());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0], Box(TMsg::M1003));

    // Once the close has begun, commands still on their way do nothing.
    AppInfo.bIsRunning = false;
    // A fresh TNotifyCommands on the same controller. With bIsRunning false, its dial leaves no
    // Connect.
    TNotifyCommands commands(*validate);
    commands.DialCommand("123");
    EXPECT_TRUE(Dialled().empty());
}

TEST_F(RemoteCommands, HandedOverArgumentsDialWithThePrefix) {
    ConfigInfo.bEnableTelURLRequest = true;
    ConfigInfo.sTelURLDialPrefix = "0";
    struct Case {
        const char* argument;
        const char* dialled;  // nullptr: nothing happens
    };
    const Case cases[] = {
        {"dial_string=tel:555", "0555"},
        {"dial_string=callto:1234", "01234"},
        {"tel:+55 (11) 1234-5678", "0551112345678"},
        {"callto://777", "0777"},
        {"sip:4321@10.0.0.1", "04321"},
        {"dial_string=tel:  ", nullptr},
        {"--some-option", nullptr},
        {"DIAL_STRING=TEL:1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Each case starts online with no window actions, and the call it makes is hung up at its
        // end, so cases do not see each other's effects.
        Enter(STATE_ONLINE);
        view.attention.clear();
        EXPECT_TRUE(validate->HandleDialArgument(c.argument));
        if (c.dialled == nullptr) {
            EXPECT_TRUE(Dialled().empty());
            EXPECT_TRUE(view.attention.empty());
            continue;
        }
        EXPECT_EQ(Dialled(), std::vector<std::string>{"Connect(0,sip:" + std::string(c.dialled) +
                                                      "@10.0.0.1,0,0)"});
        // A handed-over dial shows the window with ShowLikeTrayClick, where the NOTIFY dial
        // brought it to the foreground.
        EXPECT_EQ(view.attention, (std::vector<std::string>{"ShowLikeTrayClick", "FlashWindow"}));
        validate->HangUp(false);
    }

    // With the feature off, the same argument is accepted but nothing is dialled and no box is
    // shown.
    ConfigInfo.bEnableTelURLRequest = false;
    Enter(STATE_ONLINE);
    EXPECT_TRUE(validate->HandleDialArgument("dial_string=tel:555"));
    EXPECT_TRUE(Dialled().empty());
    EXPECT_TRUE(NewBoxes().empty());
}

// A program that writes how many arguments it got and each of them, NUL-terminated.
fs::path ArgvRecorder(const fs::path& folder, const std::string& name) {
    const fs::path script = folder / name;
    // The script writes to .out.tmp and then renames it, so WaitForFile never sees a half-written
    // file. The first line is $#, then each argument ends in a NUL, so quotes and spaces come back
    // intact.
    WriteFile(script, "#!/bin/sh\nout=\"$(dirname \"$0\")/" + name +
                          ".out\"\nprintf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                          "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.tmp\"; done\n"
                          "mv \"$out.tmp\" \"$out\"\n");
    // owner_all includes execute, so the script can be run directly.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// The tests below show the three methods: 0 writes the name to a file, 1 runs a program with it, 2
// opens an address through the desktop handler.
class Integrator : public RemoteCommands {
  protected:
    void Use(int method, const std::string& target, const std::string& sep1 = "&",
             const std::string& sep2 = "=") {
        // Fields in order: enabled, method, target, the separator between fields (default "&") and
        // the one inside a field (default "=").
        ConfigFeaturesInfo.MyConfigIntegratorInfo = {true, method, target, sep1, sep2};
    }
    bool WaitForFile(const fs::path& file) {
        return WaitUntil([&] { return fs::exists(file); }, 5000);
    }
};

TEST_F(Integrator, TextFileInAMissingFolderHoldsOneLine) {
    // Neither "screen" nor "pop" exists; the test expects both folders to be made.
    const fs::path file = home.path() / "screen" / "pop" / "caller.txt";
    Use(0, file.string());
    // Trace: the outer blanks are trimmed, each "#" becomes "&", CR and LF are dropped so the text
    // stays one line, the "ã" is written as the single byte 0xE3 rather than its two UTF-8 bytes,
    // and the line ends in CRLF.
    EXPECT_TRUE(validate->Integrator("  TEL#100#João\r\nrm -rf ~  "));
    ASSERT_TRUE(WaitForFile(file));
    EXPECT_EQ(ReadFile(file), "TEL&100&Jo\xE3orm -rf ~\r\n");

    // Replaced at the next answered call.
    EXPECT_TRUE(validate->Integrator("Ana"));
    // The file holds only the new line, so it is rewritten rather than appended to.
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(file) == "Ana\r\n"; }, 5000));
}

TEST_F(Integrator, ProgramGetsAHostileNameAsOneUntouchedArgument) {
    const fs::path program = ArgvRecorder(home.path(), "screenpop");
    Use(1, program.string());
    // The name mixes quotes, command substitution, redirections and a command that would create
    // "pwned". The test expects exactly one argument equal to the name, with "#" turned into "&",
    // and no such file, so no shell read the name.
    const std::string name = "Ana\"; touch " + home.str() + "pwned; $(id) `id` & | > < * ' \\";
    EXPECT_TRUE(validate->Integrator(name + "#42"));
    const fs::path out = home.path() / "screenpop.out";
    ASSERT_TRUE(WaitForFile(out));
    // "1\n" is the $# line the recorder writes first.
    EXPECT_EQ(ReadFile(out), "1\n" + name + "&42" + std::string(1, '\0'));
    EXPECT_FALSE(fs::exists(home.path() / "pwned"));
}

TEST_F(Integrator, AddressGetsTheEncodedNameThroughTheDesktopHandler) {
    const fs::path bin = home.path() / "bin";
    fs::create_directories(bin);
    // A recorder named xdg-open is placed first on PATH, so the program started for method 2
    // records the address it was given.
    ArgvRecorder(bin, "xdg-open");
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    Use(2, "http://crm.example/pop?caller=");
    EXPECT_TRUE(validate->Integrator("Ana Souza#42&x=1#TEL:100"));
    const fs::path out = bin / "xdg-open.out";
    const bool opened = WaitForFile(out);
    // PATH is restored before the assertion can stop the test, so a failure does not leave it
    // changed for later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);
    // Trace: fields split at "#" are joined by "&". Inside a field the space becomes %20, "&"
    // becomes %26 and "=" becomes %3D, while the colon in "TEL:100" becomes the inner separator
    // "=" unencoded.
    EXPECT_EQ(ReadFile(out), "1\nhttp://crm.example/pop?caller=Ana%20Souza&42%26x%3D1&TEL=100" +
                                 std::string(1, '\0'));
}

TEST_F(Integrator, NothingHappensWhenOffOrWithoutAName) {
    const fs::path file = home.path() / "off.txt";
    Use(0, file.string());
    ConfigFeaturesInfo.MyConfigIntegratorInfo.bEnabled = false;
    EXPECT_TRUE(validate->Integrator("Ana"));
    ConfigFeaturesInfo.MyConfigIntegratorInfo.bEnabled = true;
    EXPECT_TRUE(validate->Integrator(" \t "));
    // A fixed 200 ms wait with a condition that is never true, giving any background write time to
    // happen before the file is checked.
    WaitUntil([] { return false; }, 200);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Integrator, AFileThatCannotBeWrittenShows3002) {
    // A plain file where a folder is needed, so making the target's folder fails.
    WriteFile(home.path() / "blocker", "a file where a folder should be");
    Use(0, (home.path() / "blocker" / "caller.txt").string());
    // Integrator still returns true; the failure shows up later as box 3002, hence the wait.
    EXPECT_TRUE(validate->Integrator("Ana"));
    ASSERT_TRUE(WaitUntil([&] { return !NewBoxes().empty(); }, 5000));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M3002)});
}

}  // namespace
}  // namespace qel::test

// Reading commands out of NOTIFY texts: the marker lines in any letter case, the field
// rules, the joined variables, the acknowledgement text and the dial-string clean-up.
#include "core/notify_command.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// A command NOTIFY as a server sends it, with `extra` header lines before the blank line.
std::string Notify(const std::string& extra, const std::string& from = "From: \"Qel\" <sip:",
                   const std::string& to = "To: <sip:1001@") {
    return "NOTIFY sip:1001@10.0.0.5:5060 SIP/2.0\r\n"
           "Via: SIP/2.0/UDP 10.0.0.1:5060;branch=z9hG4bK776\r\n" +
           from + "qel@10.0.0.1>;tag=99\r\n" + to +
           "10.0.0.5>\r\nCall-ID: c1@10.0.0.1\r\nCSeq: 7 NOTIFY\r\n" + extra +
           "Content-Length: 0\r\n\r\n";
}

// Header names and values match in any letter case, but the From prefix must be spaced exactly as
// sent. The sender must be Qel, and the To user must be the login passed in: "10011@" does not
// match login 1001. LF-only line ends and a text without a request line are still read.
TEST(NotifyCommand, MarkerLinesAreFoundInAnyLetterCaseButNotWithTwoSpaces) {
    struct Case {
        const char* label;
        std::string text;
        bool command;
    };
    const Case cases[] = {
        {"as sent", Notify("QelCmnd: QelPhoneDial\r\n"), true},
        {"upper case", Notify("QELCMND: QELPHONEDIAL\r\n", "FROM: \"QEL\" <SIP:", "TO: <SIP:1001@"),
         true},
        {"lower case", Notify("qelcmnd: qelphonedial\r\n", "from: \"qel\" <sip:", "to: <sip:1001@"),
         true},
        {"two spaces before the bracket",
         Notify("QelCmnd: QelPhoneDial\r\n", "From: \"Qel\"  <sip:"), false},
        {"another sender", Notify("QelCmnd: QelPhoneDial\r\n", "From: \"Pbx\" <sip:"), false},
        {"another login",
         Notify("QelCmnd: QelPhoneDial\r\n", "From: \"Qel\" <sip:", "To: <sip:10011@"), false},
        {"no command line", Notify("QelDest: 100\r\n"), false},
        {"empty text", "", false},
        {"LF line ends", "From: \"Qel\" <sip:q@h>\nTo: <sip:1001@h>\nQelCmnd: QelPhoneLog\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // ParseNotifyCommand takes the whole text and the login. Only IsCommand is checked here,
        // so each case tests the marker lines alone.
        EXPECT_EQ(ParseNotifyCommand(c.text, "1001").IsCommand(), c.command);
    }
}

// After its name, each value is split on colons and only the first field is kept, trimmed. So
// "sip:5551234" gives "sip" and "Time: 10:30" gives "10", while a quoted field keeps its colons.
// Variables are joined as "#name#value" in order, and only when a destination is present. The
// first QelCmnd and QelDest lines win over later ones.
TEST(NotifyCommand, FieldsAndValuesFollowTheColonRules) {
    struct Case {
        const char* label;
        std::string extra;
        std::string command, dest, variables;
    };
    const Case cases[] = {
        {"dial with a destination", "QelCmnd: QelPhoneDial\r\nQelDest: 100\r\n", "QelPhoneDial",
         "100", ""},
        {"sip: destination keeps the word before the next colon",
         "QelCmnd: QelPhoneDial\r\nQelDest: sip:5551234\r\n", "QelPhoneDial", "sip", ""},
        {"blanks around the destination are trimmed",
         "QelCmnd: QelPhoneDial\r\nQelDest:   55 (11) 1234-5678  \r\n", "QelPhoneDial",
         "55 (11) 1234-5678", ""},
        {"the first command and destination lines win",
         "QelCmnd: QelPhoneHangup\r\nQelCmnd: QelPhoneDial\r\nQelDest: 1\r\nQelDest: 2\r\n",
         "QelPhoneHangup", "1", ""},
        {"two variables with a destination",
         "QelCmnd: QelPhoneDial\r\nQelDest: 100\r\nQelVar1: Customer: 42\r\nQelVar2: Queue: "
         "Sales\r\n",
         "QelPhoneDial", "100", "#Customer#42#Queue#Sales"},
        {"variables without a destination are not joined",
         "QelCmnd: QelPhoneDial\r\nQelVar1: Customer: 42\r\n", "QelPhoneDial", "", ""},
        {"a value with a colon keeps its part before it",
         "QelCmnd: QelPhoneDial\r\nQelDest: 100\r\nQelVar1: Time: 10:30\r\n", "QelPhoneDial", "100",
         "#Time#10"},
        {"a quoted field keeps its colons",
         "QelCmnd: QelPhoneDial\r\nQelDest: 100\r\nQelVar1:\"Time\":\"10:30\"\r\n", "QelPhoneDial",
         "100", "#Time#10:30"},
        {"a variable line without its value field alone joins nothing",
         "QelCmnd: QelPhoneDial\r\nQelDest: 100\r\nQelVar1: Customer\r\n", "QelPhoneDial", "100",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every text here uses the default From and To, so IsCommand must hold before the fields
        // mean anything.
        const TNotifyCommand command = ParseNotifyCommand(Notify(c.extra), "1001");
        EXPECT_TRUE(command.IsCommand());
        EXPECT_EQ(command.sCommand, c.command);
        EXPECT_EQ(command.sDest, c.dest);
        EXPECT_EQ(command.sVariables, c.variables);
    }
}

// An empty text gives one empty field, and a trailing colon adds an empty field. A field opening
// with a quote runs to the closing quote, and a doubled quote inside stands for one quote. Text
// after the closing quote up to the next colon ("z") is dropped, and an unclosed quote runs to the
// end. A quote that does not open the field is plain text, so " \"a:b\"" splits at its colon.
TEST(NotifyCommand, QuotedFieldsAndOddLines) {
    EXPECT_EQ(SplitNotifyFields("a:b:c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitNotifyFields(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitNotifyFields("a:"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(SplitNotifyFields("\"x:y\"z:w"), (std::vector<std::string>{"x:y", "w"}));
    EXPECT_EQ(SplitNotifyFields("\"say \"\"hi\"\"\":b"),
              (std::vector<std::string>{"say \"hi\"", "b"}));
    EXPECT_EQ(SplitNotifyFields("\"open:ended"), (std::vector<std::string>{"open:ended"}));
    EXPECT_EQ(SplitNotifyFields(" \"a:b\""), (std::vector<std::string>{" \"a", "b\""}));
}

TEST(NotifyCommand, OnlyTheFirstHundredVariableLinesCount) {
    std::string extra = "QelCmnd: QelPhoneDial\r\nQelDest: 1\r\n";
    // The loop writes 150 lines QelVar0..QelVar149 with names n0..n149, all carrying a
    // destination. The parser keeps only the first 100, so the last kept name is n99 and no
    // "#n100#" reaches sVariables.
    for (int i = 0; i < 150; ++i)
        extra += "QelVar" + std::to_string(i) + ": n" + std::to_string(i) + ": v\r\n";
    const TNotifyCommand command = ParseNotifyCommand(Notify(extra), "1001");
    ASSERT_EQ(command.vVariables.size(), 100u);
    EXPECT_EQ(command.vVariables.back().sName, "n99");
    EXPECT_EQ(command.sVariables.find("#n100#"), std::string::npos);
}

TEST(NotifyCommand, LogTextHasThreeLines) {
    const TNotifyCommand command =
        ParseNotifyCommand(Notify("QelCmnd: qelphonelog\r\nQelDest: 100\r\n"), "1001");
    // The command word is echoed as received (lower case here), followed by the QelDest line and a
    // QelVar line joined by CRLF. With no variables, the last line ends right after "QelVar: ".
    EXPECT_EQ(NotifyLogText(command),
              "qelphonelog Command Received with Success... (Nothing To Do With This)\r\n"
              "QelDest: 100\r\nQelVar: ");
}

// Only ASCII digits, '*' and '#' survive; '+', blanks, brackets, dashes and letters are dropped. A
// "sip" destination from the colon rule thus cleans to the empty string.
TEST(NotifyCommand, CleanDialNumberKeepsDialCharacters) {
    EXPECT_EQ(CleanDialNumber("55 (11) 1234-5678"), "551112345678");
    EXPECT_EQ(CleanDialNumber("+1 *72#x"), "1*72#");
    EXPECT_EQ(CleanDialNumber("sip"), "");
    EXPECT_EQ(CleanDialNumber("１２３"), "");  // full-width digits are no dial characters
}

}  // namespace
}  // namespace qel

// The checks that keep outside text from changing the SIP messages the control writes.
#include "internal/sip_syntax.h"

#include <gtest/gtest.h>

namespace qel::useragent {
namespace {

// Each case pairs a text with whether IsSipUri must accept it; the rejects cover an empty string,
// a missing scheme, user or host, another scheme, angle brackets, an embedded CRLF, a space and a
// double quote.
TEST(SipSyntax, SipUrisNeedASchemeAndAHost) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"sip:1002@127.0.0.1", true},
        {"sip:1002@pbx.example.com:5060", true},
        {"sips:1002@pbx.example.com;transport=tls", true},
        {"sip:pbx.example.com", true},
        {"", false},
        {"1002", false},
        {"sip:", false},
        {"sip:1002@", false},
        {"sip:@host", false},
        {"tel:1002", false},
        {"<sip:1002@host>", false},
        {"sip:1002@host\r\nX-Injected: 1", false},
        {"sip:10 02@host", false},
        {"sip:1002@ho\"st", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSipUri(c.text), c.valid) << c.text;
}

// Dots, a star, hyphens and underscores are allowed in a user part, while ';', '?', '@', '>', a
// space, CRLF, '#' and the empty string are refused.
TEST(SipSyntax, UserPartsCannotAddParametersOrHeaders) {
    for (const char* good : {"1003", "5551234", "agent.one", "*72", "a-b_c"})
        EXPECT_TRUE(IsUriUser(good)) << good;
    for (const char* bad :
         {"", "1003;maddr=evil", "1003?Replaces=x", "a b", "a@b", "1003>", "1003\r\n", "12#"})
        EXPECT_FALSE(IsUriUser(bad)) << bad;
}

// QuotableName drops double quotes, backslashes, CR and LF without adding spaces, so
// "back\\slash\r\nX: y" becomes "backslashX: y", and it keeps '#'.
TEST(SipSyntax, DisplayNamesLoseWhatWouldEndTheirQuotes) {
    EXPECT_EQ(QuotableName("Ana \"Boss\" Silva"), "Ana Boss Silva");
    EXPECT_EQ(QuotableName("back\\slash\r\nX: y"), "backslashX: y");
    EXPECT_EQ(QuotableName("TEL#1234#5551234#1#ID"), "TEL#1234#5551234#1#ID");
}

// A line break and the whitespace around it collapse to one space: "a \r\n\tb" gives "a b", a lone
// CR or LF also becomes a space, and a trailing CRLF leaves "end ".
TEST(SipSyntax, FoldsBecomeOneSpaceAndNoLineBreakSurvives) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"first\r\n  second", "first second"},
        {"a \r\n\tb", "a b"},
        {"a\rb\nc", "a b c"},
        {"end\r\n", "end "},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Unfolded(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qel::useragent

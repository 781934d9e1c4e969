// Texts that come from outside the phone: dial requests on the command line, the hand-off
// record between two starts, the caller's name on its way to the integrator, and the
// address a NOTIFY came from.
#include <gtest/gtest.h>

#include <string>

#include "core/dial_argument.h"
#include "core/handoff_record.h"
#include "core/host_addresses.h"
#include "core/integrator_text.h"

namespace qel {
namespace {

TEST(DialArgument, RequestsAndTheirNumberText) {
    struct Case {
        std::string argument;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"dial_string=tel:1234", "1234"},
        {"dial_string=callto:1234", "1234"},
        {"dial_string=tel:", ""},
        {"dial_string=tel: 55 (11) 1234", " 55 (11) 1234"},
        {"DIAL_STRING=tel:1234", std::nullopt},  // the command-line form is exact
        {"x dial_string=tel:1234", std::nullopt},
        {"tel:+55 (11) 1234-5678", "+55 (11) 1234-5678"},
        {"TEL:555", "555"},
        {"tel:+55%20(11)%201234-5678", "+55 (11) 1234-5678"},
        {"tel:555;phone-context=+1 800", "555"},
        {"callto:555", "555"},
        {"callto://555", "555"},
        {"sip:5551234@10.0.0.1:5060;transport=udp", "5551234"},
        {"sip:alice@example.com", "alice"},
        {"tel:%zz1", "%zz1"},
        {"--verbose", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(DialRequestText(c.argument), c.text);
    }
}

TEST(HandOffRecord, RoundTripAndLayout) {
    const std::vector<std::u16string> args = {u"dial_string=tel:1", u"ção"};
    // Each argument is written as UTF-16LE ended by a zero unit, with one more zero unit ending
    // the list. Here 17 + 1 and 3 + 1 units plus the final 1 give 23 units, so nSize is 46 bytes.
    const std::string record = BuildHandOffRecord(args);
    const THandOffHeader header = ReadHandOffHeader(record);
    EXPECT_EQ(header.nTag, kHandOffTag);
    // 2 × (L + 1) with L = Σ (length + 1).
    EXPECT_EQ(header.nSize, 2u * ((17 + 1) + (3 + 1) + 1));
    ASSERT_EQ(record.size(), kHandOffHeaderBytes + header.nSize);
    EXPECT_EQ(record.substr(8, 2), std::string("d\0", 2));  // little-endian UTF-16
    // The list is read from byte 8 onward, after the header.
    EXPECT_EQ(ParseHandOffList(std::string_view(record).substr(8)), args);
    EXPECT_EQ(ReadHandOffHeader(BuildHandOffNotification()).nTag, kHandOffNotificationTag);
    EXPECT_EQ(ReadHandOffAnswer(BuildHandOffAnswer(1)), 1u);
}

// Only strings closed by a zero unit are returned. The first empty string ends the list, and a
// trailing string without terminator or a lone odd byte is dropped.
TEST(HandOffRecord, HostileDataGivesOnlyWholeStrings) {
    using namespace std::string_literals;
    EXPECT_TRUE(ParseHandOffList("").empty());
    EXPECT_TRUE(ParseHandOffList("\0\0a\0\0\0"s).empty());  // an empty string ends the list
    EXPECT_EQ(ParseHandOffList("a\0\0\0b\0"s), std::vector<std::u16string>{u"a"});
    EXPECT_EQ(ParseHandOffList("a\0b\0"s), std::vector<std::u16string>{});  // no terminator
    EXPECT_EQ(ParseHandOffList("a\0\0\0\x01"s), std::vector<std::u16string>{u"a"});  // odd size
}

// '#' becomes sep1 and ':' becomes sep2, and empty separators remove them. With url set, other
// characters are percent-encoded as UTF-8 (ã → %C3%A3, blank → %20), and '&', '=' and '?' from the
// text are encoded while the inserted separators are not. Without url, the text is otherwise
// passed unchanged, shell characters included.
TEST(IntegratorText, SeparatorsAndEncoding) {
    struct Case {
        std::string text, sep1, sep2;
        bool url;
        std::string prepared;
    };
    const Case cases[] = {
        {"TEL#100#200", "&", "=", false, "TEL&100&200"},
        {"TEL#100#200", "&", "=", true, "TEL&100&200"},
        {"A#B:C", ":", "/", false, "A/B/C"},  // colons brought in are replaced as well
        {"A#B:C", "", "", false, "ABC"},
        {"João Silva#1", "&", "=", true, "Jo%C3%A3o%20Silva&1"},
        {"x&y=z?w#1", "&", "=", true, "x%26y%3Dz%3Fw&1"},
        {"$(rm -rf ~);`id`", "#", ":", false, "$(rm -rf ~);`id`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PrepareIntegratorText(c.text, c.sep1, c.sep2, c.url), c.prepared);
    }
    // CR and LF are removed with nothing put in their place.
    EXPECT_EQ(OneLine("Ana\r\nrm -rf /\n"), "Anarm -rf /");
}

TEST(HostAddresses, ProxySettingsAndSources) {
    // ProxyHost trims blanks, drops a port, and takes an IPv6 host out of brackets; a bare IPv6
    // address is kept whole. SameAddress equates an IPv4 address with its mapped IPv6 form and
    // never matches an empty address. IsProxyAddress compares the source with each non-empty proxy
    // setting, so all-empty settings match nothing.
    EXPECT_EQ(ProxyHost("10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(ProxyHost(" 10.0.0.1:5060 "), "10.0.0.1");
    EXPECT_EQ(ProxyHost("[::1]:5060"), "::1");
    EXPECT_EQ(ProxyHost("::1"), "::1");
    EXPECT_TRUE(SameAddress("127.0.0.1", "::ffff:127.0.0.1"));
    EXPECT_FALSE(SameAddress("127.0.0.1", "127.0.0.2"));
    EXPECT_FALSE(SameAddress("", "127.0.0.1"));

    EXPECT_TRUE(IsProxyAddress("127.0.0.1", {"127.0.0.1:5060", ""}));
    EXPECT_TRUE(IsProxyAddress("::ffff:127.0.0.1", {"", "127.0.0.1"}));
    EXPECT_FALSE(IsProxyAddress("127.0.0.2", {"127.0.0.1:5060", "127.0.0.1"}));
    EXPECT_FALSE(IsProxyAddress("", {"127.0.0.1"}));
    EXPECT_FALSE(IsProxyAddress("127.0.0.1", {"", ""}));
}

}  // namespace
}  // namespace qel

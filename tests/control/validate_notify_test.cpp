// Device lookup by name, the tray balloons, the flash count, raising the window and the
// check of an incoming caller's From value.
#include <algorithm>

#include "tests/control/validate_fixture.h"

namespace qel::test {
namespace {

class ValidateNotify : public ControllerTest {};

TEST_F(ValidateNotify, DevicesAreFoundByExactNameFirstMatchFirst) {
    // Replaces the fixture's lists so that names differ only in case or by a prefix, and one
    // output name appears twice.
    control.SetInputDevices({"Mic", "USB Mic"});
    control.SetOutputDevices({"Speaker", "Headset", "Headset"});
    struct Case {
        const char *in, *out, *ring;
        int nIn, nOut, nRing;
        bool all;
    };
    // Matching is exact and case-sensitive. The ring device is looked up in the output list. A
    // repeated name gets its first index, so the two "Headset" entries give 1. A missing or empty
    // name gives -1, and the call returns true only when all three names are found.
    for (const Case& c : {
             Case{"USB Mic", "Headset", "Speaker", 1, 1, 0, true},
             Case{"mic", "Speaker", "Headset", -1, 0, 1, false},
             Case{"Mic", "HEADSET", "Missing", 0, -1, -1, false},
             Case{"Dispositivo Padrão", "", "Speaker", -1, -1, 0, false},
         }) {
        SCOPED_TRACE(std::string(c.in) + "/" + c.out + "/" + c.ring);
        EXPECT_EQ(validate->ValidateAudioDevices(c.in, c.out, c.ring), c.all);
        EXPECT_EQ(VaxSIPInfo.nAudioDeviceIn, c.nIn);
        EXPECT_EQ(VaxSIPInfo.nAudioDeviceOut, c.nOut);
        EXPECT_EQ(VaxSIPInfo.nAudioDeviceRing, c.nRing);
    }

    // No devices at all.
    control.SetInputDevices({});
    control.SetOutputDevices({});
    // With both lists empty, each lookup fails, the call returns false and the checked indexes
    // hold -1.
    EXPECT_FALSE(validate->ValidateAudioDevices("Mic", "Speaker", "Speaker"));
    EXPECT_EQ(VaxSIPInfo.nAudioDeviceIn, -1);
    EXPECT_EQ(VaxSIPInfo.nAudioDeviceRing, -1);
}

TEST_F(ValidateNotify, TrayMessagesCarryTheTitleALeadingLineBreakAndASecondMore) {
    // Text that is empty or only blanks shows no balloon.
    validate->ShowTrayIconMessage(MSG_TRAYERROR, "  \t ", 5);
    validate->ShowTrayIconMessage(MSG_TRAYINFO, "", 5);
    EXPECT_TRUE(view.trayMessages.empty());

    validate->ShowTrayIconMessage(MSG_TRAYWARNING, "Oi", 5);
    validate->ShowTrayIconMessage(7, "Outro", 0);  // an unknown kind keeps the last icon
    validate->ShowTrayIconMessage(MSG_TRAYERROR, "Erro", 10);
    // Each shown balloon gets the application title and a "\r\n" before the text. Its timeout is
    // the given seconds plus one, in milliseconds: 5 gives 6000, 0 gives 1000 and 10 gives 11000.
    ASSERT_EQ(view.trayMessages.size(), 3u);
    const TrayMessage& first = view.trayMessages[0];
    EXPECT_EQ(first.kind, MSG_TRAYWARNING);
    EXPECT_EQ(first.title, "Qel Phone");
    EXPECT_EQ(first.text, "\r\nOi");
    EXPECT_EQ(first.timeoutMs, 6000);
    EXPECT_EQ(view.trayMessages[1].kind, MSG_TRAYWARNING);
    EXPECT_EQ(view.trayMessages[1].timeoutMs, 1000);
    EXPECT_EQ(view.trayMessages[2].kind, MSG_TRAYERROR);
    EXPECT_EQ(view.trayMessages[2].timeoutMs, 11000);
}

TEST_F(ValidateNotify, AFlashBringsTheWindowForwardTwice) {
    // A flash asks for attention once and sets a count that later calls with false spend.
    EXPECT_TRUE(validate->SetWindowFlash(true));
    EXPECT_EQ(view.attention, std::vector<std::string>{"FlashWindow"});
    // Three calls against a count of two: the first two bring the window forward, and the third
    // finds the count spent but still returns true.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(validate->SetWindowFlash(false));
    EXPECT_EQ(view.attention,
              (std::vector<std::string>{"FlashWindow", "BringToForeground", "BringToForeground"}));

    // The count went below zero; the next flash starts it at two again.
    validate->SetWindowFlash(true);
    validate->SetWindowFlash(false);
    EXPECT_EQ(view.attention.back(), "BringToForeground");

    view.attention.clear();
    // Raising without activating is recorded as its own request.
    validate->ForceForegroundNoActivate();
    EXPECT_EQ(view.attention, std::vector<std::string>{"RaiseWithoutActivating"});
}

TEST_F(ValidateNotify, AMissedCallLeavesTheFlashCountForTheNextCalls) {
    Enter(STATE_ONLINE);
    // The caller gives up before an answer, so the call is missed while the flash count from its
    // ringing is still unspent.
    vax->OnIncomingCall("call-9", "Ana", "5551234", "<sip:5551234@10.0.0.1>", "");
    vax->OnIncomingCallRingingStop("call-9");
    std::vector<int> raised;
    // The count left by the missed call carries into the next calls: the first two each bring the
    // window forward once, and the third does not.
    for (int call = 0; call < 3; ++call) {
        view.attention.clear();
        validate->Dial("2002");
        validate->HangUp(false);
        raised.push_back(static_cast<int>(
            std::count(view.attention.begin(), view.attention.end(), "BringToForeground")));
    }
    EXPECT_EQ(raised, (std::vector<int>{1, 1, 0}));
}

// The host inside the angle brackets must equal the first or second proxy setting exactly.
TEST_F(ValidateNotify, CallerOriginMustBeOneOfTheProxies) {
    ConfigInfo.sSIPProxy1 = "10.0.0.1";
    ConfigInfo.sSIPProxy2 = "";  // the default
    struct Case {
        std::string from;
        std::string proxy2;
        bool accepted;
    };
    // Accepted: a quoted name before the brackets, an upper-case scheme, blanks around the host,
    // and a port followed by parameters. Rejected: a host that differs only in case, parameters
    // straight after the host with no port, another address, a value without brackets, a proxy
    // setting that carries a port, a tel scheme, and every value that has no host or is cut short.
    for (const Case& c : {
             Case{"\"Ana\" <sip:5551234@10.0.0.1:5060>", "", true},
             Case{"<sip:5551234@10.0.0.1>", "", true},
             Case{"\"Ana\" <SIP:5551234@10.0.0.1:5060>", "", true},
             Case{"<sip:5551234@ 10.0.0.1 :5060>", "", true},
             Case{"<sip:7@pbx.local:5060;transport=udp>", "pbx.local", true},
             Case{"<sip:7@PBX.local:5060>", "pbx.local", false},
             Case{"<sip:5551234@10.0.0.1;transport=udp>", "", false},
             Case{"<sip:5551234@10.0.0.2>", "", false},
             Case{"sip:5551234@10.0.0.1", "", false},
             Case{"<sip:5551234@10.0.0.9:5060>", "10.0.0.9:5060", false},
             Case{"\"x@y\" <tel:5551234>", "", false},
             // No host at all never passes, not even while a proxy setting is blank.
             Case{"\"Ana\" <sip:5551234>", "", false},
             Case{"<sip:anonymous>", "", false},
             Case{"<sip:5551234@>", "", false},
             Case{"<sip:5551234@", "", false},
             Case{"<sip:5551234@   >", "", false},
             Case{"", "", false},
             Case{std::string("<sip:\0@\xff\xfe:", 10), "", false},
         }) {
        SCOPED_TRACE(c.from);
        // Set for each case, so the second proxy can match only in the rows that name one.
        ConfigInfo.sSIPProxy2 = c.proxy2;
        EXPECT_EQ(validate->ValidateFromURI(c.from), c.accepted);
    }
}

TEST_F(ValidateNotify, ACallerWithoutAHostIsRejectedBeforeRinging) {
    // With this setting on, a caller that fails the origin check is turned away before the line
    // rings.
    ConfigInfo.bAvoidInvalidRequest = true;
    Enter(STATE_ONLINE);
    // The From value has no host, so the call is rejected by its id, nothing is accepted, and the
    // line state and status text stay as they were.
    vax->OnIncomingCall("call-9", "", "anon", "<sip:anon>", "<sip:1001@10.0.0.1>");
    EXPECT_EQ(control.CallsOf({"RejectCall", "AcceptCall"}),
              std::vector<std::string>{"RejectCall(call-9)"});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(view.status, "1001 - Disponível");
}

}  // namespace
}  // namespace qel::test

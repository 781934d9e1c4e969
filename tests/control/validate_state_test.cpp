// The line state machine as the user sees it: every transition of the state table
// driven through the real controller and wrapper, the status texts, the pad blocking
// and the shortening of names for the labels.
#include <functional>

#include "control/periodic_tasks.h"
#include "tests/control/validate_fixture.h"

namespace qel::test {
namespace {

class ValidateState : public ControllerTest {};

// A From value that passes the origin check against the fixture's proxy, 10.0.0.1.
const std::string kGoodFrom = "\"Ana\" <sip:5551234@10.0.0.1:5060>";

// Each row enters `from` through Enter and runs `act`. It then expects the new state, the status
// text, whether the pad is blocked, and that key 5 and the hold button are enabled exactly when it
// is not.
TEST_F(ValidateState, TransitionTable) {
    struct Row {
        const char* trigger;
        TVaxSIPState_OPT from;
        std::function<void()> act;
        TVaxSIPState_OPT to;
        std::string status;  // after the user name and " - "
        bool blocked;
    };
    const std::vector<Row> rows = {
        {"engine start", STATE_NONE, [&] { validate->EnableSIP(); }, STATE_REGISTERING,
         "Registrando", true},
        {"engine start failed", STATE_NONE,
         [&] {
             // Every engine start fails with code 13 until the loop's Succeed call, so the line
             // goes offline and the pad stays blocked.
             control.FailAlways("InitializeEx", 13);
             validate->EnableSIP();
         },
         STATE_OFFLINE, "Não Registrado", true},
        {"trying to register", STATE_ONLINE, [&] { vax->OnTryingToRegister(); }, STATE_REGISTERING,
         "Registrando", true},
        // A call keeps its state through the registration's events; a loss shows after it.
        {"trying to re-register in a call", STATE_INCALL, [&] { vax->OnTryingToReRegister(); },
         STATE_INCALL, "Em uso", false},
        {"registered from none", STATE_NONE, [&] { vax->OnSuccessToRegister(); }, STATE_ONLINE,
         "Disponível", false},
        {"registered from offline", STATE_OFFLINE, [&] { vax->OnSuccessToRegister(); },
         STATE_ONLINE, "Disponível", false},
        {"registered from registering", STATE_REGISTERING, [&] { vax->OnSuccessToRegister(); },
         STATE_ONLINE, "Disponível", false},
        {"registered while ringing", STATE_RINGING, [&] { vax->OnSuccessToRegister(); },
         STATE_ONLINE, "Disponível - Chamada Perdida...", false},
        {"registered in a call", STATE_INCALL, [&] { vax->OnSuccessToRegister(); }, STATE_INCALL,
         "Em uso", false},
        {"registration failed", STATE_ONLINE, [&] { vax->OnFailToRegister(); }, STATE_OFFLINE,
         "Não Registrado", true},
        {"registration failed ex", STATE_REGISTERING,
         [&] { vax->OnFailToRegisterEx(403, "Forbidden"); }, STATE_OFFLINE, "Não Registrado", true},
        {"re-registration failed", STATE_ONLINE, [&] { vax->OnFailToReRegister(); }, STATE_OFFLINE,
         "Não Registrado", true},
        {"re-registration failed ex", STATE_ONLINE,
         [&] { vax->OnFailToReRegisterEx(408, "Timeout"); }, STATE_OFFLINE, "Não Registrado", true},
        {"unregistration failed while idle", STATE_ONLINE, [&] { vax->OnFailToUnRegister(); },
         STATE_OFFLINE, "Não Registrado", true},
        {"unregistration failed in a call", STATE_INCALL, [&] { vax->OnFailToUnRegister(); },
         STATE_INCALL, "Em uso", false},
        {"incoming call", STATE_ONLINE,
         [&] { vax->OnIncomingCall("call-9", "Ana", "5551234", kGoodFrom, "<sip:1001@10.0.0.1>"); },
         STATE_RINGING, "Chamando", false},
        {"incoming call in a call", STATE_INCALL,
         [&] { vax->OnIncomingCall("call-9", "Ana", "5551234", kGoodFrom, "<sip:1001@10.0.0.1>"); },
         STATE_INCALL, "Em uso", false},
        {"incoming call while registering", STATE_REGISTERING,
         [&] { vax->OnIncomingCall("call-9", "Ana", "5551234", kGoodFrom, "<sip:1001@10.0.0.1>"); },
         STATE_REGISTERING, "Registrando", true},
        {"incoming call auto-answered", STATE_ONLINE,
         [&] {
             // With auto-answer on, the call is accepted at once and goes straight to in-call,
             // skipping ringing.
             VaxSIPInfo.bInAutoAnswer = true;
             vax->OnIncomingCall("call-9", "Ana", "5551234", kGoodFrom, "");
         },
         STATE_INCALL, "Em uso", false},
        {"incoming call, auto-answer refused", STATE_ONLINE,
         [&] {
             VaxSIPInfo.bInAutoAnswer = true;
             // The first accept fails with code 30, so the line stays available and shows no
             // missed-call notice.
             control.FailNext("AcceptCall", 30);
             vax->OnIncomingCall("call-9", "Ana", "5551234", kGoodFrom, "");
         },
         STATE_ONLINE, "Disponível", false},
        {"caller gave up", STATE_RINGING, [&] { vax->OnIncomingCallRingingStop("call-1"); },
         STATE_ONLINE, "Disponível - Chamada Perdida...", false},
        {"dial", STATE_ONLINE, [&] { validate->Dial("2002"); }, STATE_DIALING, "Discando...",
         false},
        {"connected while dialing", STATE_DIALING,
         [&] { vax->OnSuccessToConnect(0, "127.0.0.1", 4000); }, STATE_INCALL, "Em uso", false},
        {"connected while ringing", STATE_RINGING,
         [&] { vax->OnSuccessToConnect(0, "127.0.0.1", 4000); }, STATE_INCALL, "Em uso", false},
        {"connected while idle", STATE_ONLINE,
         [&] { vax->OnSuccessToConnect(0, "127.0.0.1", 4000); }, STATE_ONLINE, "Disponível", false},
        {"answer", STATE_RINGING, [&] { validate->Answer(); }, STATE_INCALL, "Em uso", false},
        {"408", STATE_DIALING, [&] { vax->OnRequestFailureResponse(0, 408, "Timeout"); },
         STATE_DIAL_BUSY, "Destino Ocupado", false},
        {"486", STATE_INCALL, [&] { vax->OnRequestFailureResponse(0, 486, "Busy"); },
         STATE_DIAL_BUSY, "Destino Ocupado", false},
        {"480", STATE_DIALING, [&] { vax->OnRequestFailureResponse(0, 480, "Unavailable"); },
         STATE_DIAL_NOANSWER, "Destino Não Atende", false},
        {"487", STATE_DIALING, [&] { vax->OnRequestFailureResponse(0, 487, "Terminated"); },
         STATE_ONLINE, "Disponível", false},
        {"404", STATE_DIALING, [&] { vax->OnRequestFailureResponse(0, 404, "Not Found"); },
         STATE_DIAL_ERROR, "Falha na Discagem (404)", false},
        {"400", STATE_DIALING, [&] { vax->OnRequestFailureResponse(0, 400, "Bad"); }, STATE_DIALING,
         "Discando...", false},
        {"486 on another line", STATE_DIALING,
         [&] { vax->OnRequestFailureResponse(1, 486, "Busy"); }, STATE_DIALING, "Discando...",
         false},
        {"486 outside a call", STATE_ONLINE, [&] { vax->OnRequestFailureResponse(0, 486, "B"); },
         STATE_ONLINE, "Disponível", false},
        {"603", STATE_INCALL, [&] { vax->OnGeneralFailureResponse(0, 603, "Decline"); },
         STATE_ONLINE, "Disponível", false},
        {"other general failure in a call", STATE_INCALL,
         [&] { vax->OnGeneralFailureResponse(0, 600, "Busy Everywhere"); }, STATE_INCALL, "Em uso",
         false},
        {"disconnected in a call", STATE_INCALL, [&] { vax->OnDisconnectCall(0); }, STATE_ONLINE,
         "Disponível", false},
        {"disconnected after a failure", STATE_DIAL_BUSY, [&] { vax->OnDisconnectCall(0); },
         STATE_ONLINE, "Disponível", false},
        {"disconnected while idle", STATE_ONLINE, [&] { vax->OnDisconnectCall(0); }, STATE_ONLINE,
         "Disponível", false},
        {"failed attempt shown six seconds", STATE_DIAL_NOANSWER,
         [&] {
             // Six ticks of the one-second timer end the failed attempt on display and bring the
             // line back to available.
             TPeriodicTasks timers(view, validate.get());
             for (int tick = 0; tick < 6; ++tick) timers.tmrOneSecTimer();
         },
         STATE_ONLINE, "Disponível", false},
        {"hang-up", STATE_INCALL, [&] { validate->HangUp(false); }, STATE_ONLINE, "Disponível",
         false},
        {"reject", STATE_RINGING, [&] { validate->HangUp(false); }, STATE_ONLINE, "Disponível",
         false},
        {"engine error 32", STATE_INCALL,
         [&] {
             // Hold fails with engine error 32, which ends the call and shows the missed-call
             // notice.
             control.FailNext("HoldLine", 32);
             validate->SetHold();
         },
         STATE_ONLINE, "Disponível - Chamada Perdida...", false},
        {"transfer taken by the far end", STATE_INCALL,
         [&] {
             // A transfer ends the call only once the far end reports that it took it.
             validate->Transfer("3003");
             vax->OnSuccessToTransfer(0);
         },
         STATE_ONLINE, "Disponível", false},
        // Last: the line it leaves goes offline when its call ends.
        {"re-registration failed in a call", STATE_INCALL, [&] { vax->OnFailToReRegister(); },
         STATE_INCALL, "Em uso", false},
    };

    // The rows run in order on one controller, so anything a row leaves behind reaches the next
    // one. That is why the re-registration failure during a call comes last.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trigger);
        // Undoes the FailAlways of the failed-start row and clears the auto-answer flag set by the
        // two auto-answer rows.
        control.Succeed("InitializeEx");
        VaxSIPInfo.bInAutoAnswer = false;
        Enter(row.from);
        row.act();
        EXPECT_EQ(VaxSIPInfo.tSIPState, row.to);
        // The status always starts with the fixture's user name, 1001, and " - ".
        EXPECT_EQ(view.status, "1001 - " + row.status);
        EXPECT_EQ(WindowComponentInfo.bDialPadBlocked, row.blocked);
        // Blocking shows on the controls as well as on the flag.
        EXPECT_EQ(view.Enabled(TViewControl::Key5), !row.blocked);
        EXPECT_EQ(view.Enabled(TViewControl::HoldButton), !row.blocked);
    }
}

// Index 0 gives the Portuguese texts, 1 the English and 2 the Spanish.
TEST_F(ValidateState, StatusTextsInTheThreeLanguages) {
    struct Case {
        int language;
        TVaxSIPState_OPT state;
        bool missed;
        int code;
        std::string status;
    };
    // The missed-call notice is added only to the available text: the busy case passes `missed` as
    // true and shows none. A code appears for a dial error (503) but not for busy (486). An
    // unknown state such as 42 reads as unregistered, like STATE_NONE.
    for (const Case& c : {
             Case{0, STATE_ONLINE, true, 0, "1001 - Disponível - Chamada Perdida..."},
             Case{1, STATE_ONLINE, true, 0, "1001 - Available - Missed Call..."},
             Case{2, STATE_ONLINE, false, 0, "1001 - Disponible"},
             Case{0, STATE_DIAL_ERROR, false, 503, "1001 - Falha na Discagem (503)"},
             Case{1, STATE_DIALING, false, 0, "1001 - Dialing..."},
             Case{2, STATE_DIALING, false, 0, "1001 - Marcando..."},
             Case{1, STATE_DIAL_BUSY, true, 486, "1001 - Destination Busy"},
             Case{0, STATE_NONE, false, 0, "1001 - Não Registrado"},
             Case{1, STATE_OFFLINE, false, 0, "1001 - Unregistered"},
             Case{2, STATE_OFFLINE, false, 0, "1001 - No Registrado"},
             Case{0, static_cast<TVaxSIPState_OPT>(42), false, 0, "1001 - Não Registrado"},
         }) {
        SCOPED_TRACE(c.status);
        LanguageIndex = c.language;
        VaxSIPInfo.tSIPState = c.state;
        // SetState returns true for every case here, including the unknown state.
        EXPECT_TRUE(validate->SetState(c.missed, c.code));
        EXPECT_EQ(view.status, c.status);
    }
}

TEST_F(ValidateState, RingingShowsTheCallerAndBringsTheWindowUp) {
    Enter(STATE_ONLINE);
    // A 27-digit caller number fills both labels. The name label keeps its first 13 characters and
    // the number label its first 23, each followed by three dots.
    vax->OnIncomingCall("call-9", "Ana", "012345678901234567890123456", kGoodFrom, "");
    EXPECT_EQ(view.name, "0123456789012...");
    EXPECT_EQ(view.number, "01234567890123456789012...");
    // The first attention request shows the window as a click on the tray icon would.
    EXPECT_EQ(view.attention.front(), "ShowLikeTrayClick");
}

TEST_F(ValidateState, MissedCallNoticeOutlivesReRegistrationsButNotTheNextCall) {
    const std::string missed = "1001 - Disponível - Chamada Perdida...";
    Enter(STATE_ONLINE);
    // The caller gives up. This leaves the notice up and the caller's number in the number box.
    vax->OnIncomingCall("call-9", "Ana", "5551234", kGoodFrom, "");
    vax->OnIncomingCallRingingStop("call-9");
    EXPECT_EQ(view.status, missed);
    EXPECT_EQ(view.numberBox, "5551234");

    // In each of two rounds, re-registration shows "Registrando" while it runs, and the notice
    // comes back once registration succeeds.
    for (int refresh = 0; refresh < 2; ++refresh) {
        vax->OnTryingToReRegister();
        EXPECT_EQ(view.status, "1001 - Registrando");
        vax->OnSuccessToRegister();
        EXPECT_EQ(view.status, missed);
    }

    // A call that is made and then ends clears the notice.
    validate->Dial("5551234");
    vax->OnDisconnectCall(0);
    EXPECT_EQ(view.status, "1001 - Disponível");

    // A registration problem ends the notice as well.
    vax->OnIncomingCall("call-10", "Ana", "5551234", kGoodFrom, "");
    vax->OnIncomingCallRingingStop("call-10");
    // A failed re-registration clears the notice too, even though registration succeeds right
    // after it.
    vax->OnFailToReRegister();
    vax->OnSuccessToRegister();
    EXPECT_EQ(view.status, "1001 - Disponível");
}

TEST_F(ValidateState, PadBlockingHonoursTheButtonSettings) {
    struct Case {
        // The fields follow the order of the custom-buttons record they are assigned to on the
        // next lines.
        bool autoAnswerOn, dndOff, blockOutgoing;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, false},
                         Case{false, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.autoAnswerOn << c.dndOff << c.blockOutgoing);
        auto& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
        buttons = {c.autoAnswerOn, c.dndOff, c.blockOutgoing};

        // Unblocked, each set option keeps its own button disabled: auto-answer on disables the
        // auto-answer button, DND off the DND button, and blocked outgoing calls the dial button.
        // The other controls stay enabled.
        EXPECT_TRUE(validate->BlockDialPadPanel(false));
        EXPECT_FALSE(WindowComponentInfo.bDialPadBlocked);
        EXPECT_EQ(view.Enabled(TViewControl::AutoAnswerButton), !c.autoAnswerOn);
        EXPECT_EQ(view.Enabled(TViewControl::DNDButton), !c.dndOff);
        EXPECT_EQ(view.Enabled(TViewControl::DialButton), !c.blockOutgoing);
        for (TViewControl other : {TViewControl::MicSlider, TViewControl::KeyPound,
                                   TViewControl::RejectButton, TViewControl::RingingBackground})
            EXPECT_TRUE(view.Enabled(other));

        // Blocked, every control the view has recorded is disabled, whatever the button settings
        // are.
        EXPECT_TRUE(validate->BlockDialPadPanel(true));
        EXPECT_TRUE(WindowComponentInfo.bDialPadBlocked);
        for (const auto& [control, enabled] : view.enabledState) EXPECT_FALSE(enabled);
        EXPECT_EQ(view.enabledState.size(), 30u);  // every control of the pad and the buttons
    }
}

// In these cases each letter takes seven units of width: 100 fits 14 letters, 170 fits 24 and 21
// fits 3. A longer text keeps one letter fewer than fits and adds "...". So 15 letters at width
// 100 become 13 plus the dots, and 4 at width 20 become 1.
TEST(AbbreviateText, KeepsWhatFitsAndCutsTheRest) {
    struct Case {
        std::string text;
        int width;
        std::string shown;
    };
    // Widths 19 and 5 give a lone "?" even for empty text, while empty text at width 100 stays
    // empty. The accented case counts "ã" as one letter.
    for (const Case& c : {
             Case{"12345678901234", 100, "12345678901234"},
             Case{"123456789012345", 100, "1234567890123..."},
             Case{"123456789012345678901234", 170, "123456789012345678901234"},
             Case{"1234567890123456789012345", 170, "12345678901234567890123..."},
             Case{"123", 19, "?"},
             Case{"", 5, "?"},
             Case{"abc", 21, "abc"},
             Case{"abcd", 20, "a..."},
             Case{"", 100, ""},
             // Letters, not bytes: an accented name is cut after 13 letters.
             Case{"João da Silva Santos", 100, "João da Silva..."},
         }) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.width));
        EXPECT_EQ(TValidate::AbbreviateText(c.text, c.width), c.shown);
    }
}

}  // namespace
}  // namespace qel::test

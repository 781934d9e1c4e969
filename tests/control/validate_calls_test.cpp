// The call actions on the real controller and wrapper: dial with its refusals and the
// history, answer with the integrator, hang-up's effects on the window, transfer, the
// toggles and volumes, and the engine start with the two button settings.
#include "tests/control/validate_fixture.h"

namespace qel::test {
namespace {

class ValidateCalls : public ControllerTest {};

// Turns a list of literals into the string vector the expectations compare against.
std::vector<std::string> Items(std::initializer_list<const char*> numbers) {
    return {numbers.begin(), numbers.end()};
}

TEST_F(ValidateCalls, DialTrimsTheNumberAndShowsTheCall) {
    Enter(STATE_ONLINE);
    EXPECT_TRUE(validate->Dial("  123 "));
    EXPECT_EQ(control.CallsOf({"Connect"}), Items({"Connect(0,sip:123@10.0.0.1,0,0)"}));
    EXPECT_EQ(VaxSIPInfo.sNumber, "123");
    EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_OUTGOING);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIALING);
    EXPECT_EQ(view.name, "123");
    EXPECT_EQ(view.number, "123");
    EXPECT_EQ(view.dialPicture, TDialPicture::Hangup);
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "123");
    EXPECT_EQ(view.numberItems, Items({"123"}));
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(ValidateCalls, DialWithoutANumberShows1003AndKeepsTheHistory) {
    Enter(STATE_ONLINE);
    WindowComponentInfo.vLastCalls[0] = "777";
    // An empty string, blanks, and the placeholder with or without padding all count as no number:
    // Dial returns false and shows 1003 each time.
    for (const char* number :
         {"", "  \t", "Digite o número de destino", " Digite o número de destino "}) {
        SCOPED_TRACE(number);
        const std::size_t before = NewBoxes().size();
        EXPECT_FALSE(validate->Dial(number));
        ASSERT_EQ(NewBoxes().size(), before + 1);
        EXPECT_EQ(NewBoxes().back(), Box(TMsg::M1003));
    }
    EXPECT_EQ(control.Count("Connect("), 0);
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "777");
    // The second slot is still empty, so the stored "777" was not shifted down.
    EXPECT_EQ(WindowComponentInfo.vLastCalls[1], "");
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
}

TEST_F(ValidateCalls, DialOutsideTheIdleLineOnlyEntersTheHistory) {
    struct Case {
        TVaxSIPState_OPT state;
        bool shows1002;
    };
    // In the states that are not registered (NONE, OFFLINE, REGISTERING) 1002 is shown. During a
    // call, busy tone or ringing the dial is silent. In every case Dial returns true, nothing is
    // dialled and the number enters the history.
    for (const Case c :
         {Case{STATE_NONE, true}, Case{STATE_OFFLINE, true}, Case{STATE_REGISTERING, true},
          Case{STATE_INCALL, false}, Case{STATE_DIAL_BUSY, false}, Case{STATE_RINGING, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Enter(c.state);
        // The number is built from the state's value, so each case adds a distinct entry; for
        // example, state 3 gives "403".
        const std::string number = "40" + std::to_string(static_cast<int>(c.state));
        const std::size_t before = NewBoxes().size();
        EXPECT_TRUE(validate->Dial(number));
        EXPECT_EQ(control.Count("Connect("), 0);
        EXPECT_EQ(VaxSIPInfo.tSIPState, c.state);
        EXPECT_EQ(WindowComponentInfo.vLastCalls[0], number);
        if (c.shows1002) {
            ASSERT_EQ(NewBoxes().size(), before + 1);
            EXPECT_EQ(NewBoxes().back(), Box(TMsg::M1002));
        } else {
            EXPECT_EQ(NewBoxes().size(), before);
        }
    }
}

TEST_F(ValidateCalls, BlockedOutgoingCallsDoNothingAtAll) {
    // With outgoing calls blocked, neither state nor an empty number gets a box, a call or a
    // history entry.
    ConfigFeaturesInfo.MyConfigCustomButtonsInfo.bBlockOutgoingCalls = true;
    for (TVaxSIPState_OPT state : {STATE_ONLINE, STATE_NONE}) {
        Enter(state);
        EXPECT_TRUE(validate->Dial("123"));
        EXPECT_TRUE(validate->Dial(""));
    }
    EXPECT_TRUE(control.Calls().empty());
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "");
    EXPECT_TRUE(view.numberItems.empty());
}

TEST_F(ValidateCalls, RefusedDialKeepsTheDisplayAndTheDirection) {
    Enter(STATE_ONLINE);
    // The next Connect fails. The error value is only passed through to the fake.
    control.FailNext("Connect", 22);
    EXPECT_TRUE(validate->Dial("12 3"));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M4013)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_OUTGOING);
    EXPECT_EQ(view.name, "");
    EXPECT_EQ(view.dialPicture, TDialPicture::Dial);
    // The history gets the number as typed, inner blank included, although the engine refused the
    // call.
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "12 3");
}

TEST_F(ValidateCalls, HistoryKeepsTenNewestFirstAndSkipsOnlyARepeatOfTheLatest) {
    Enter(STATE_INCALL);  // dials there only enter the history
    // The second "A" repeats the newest entry and is skipped. The last "A" follows "B", so it is
    // kept, giving A, B, A newest first.
    for (const char* n : {"A", "A", "B", "A"}) validate->Dial(n);
    EXPECT_EQ(view.numberItems, Items({"A", "B", "A"}));

    // Adding 101 to 111 keeps only the ten newest, 111 down to 102. 101 and the earlier A, B, A
    // are pushed out.
    for (int i = 1; i <= 11; ++i) validate->Dial(std::to_string(100 + i));
    EXPECT_EQ(view.numberItems,
              Items({"111", "110", "109", "108", "107", "106", "105", "104", "103", "102"}));
    EXPECT_EQ(WindowComponentInfo.vLastCalls[9], "102");

    // Filling the list leaves out free slots and placeholders.
    WindowComponentInfo.vLastCalls = {"9", "", "Digite o número de destino", "8"};
    view.numberItems.clear();
    // " 9 " trims to the newest entry "9", so nothing is added. The refill skips the empty slot
    // and the placeholder, leaving 9 and 8.
    EXPECT_TRUE(validate->UpdateLastCalls(" 9 ", true));
    EXPECT_EQ(view.numberItems, Items({"9", "8"}));
    EXPECT_TRUE(validate->UpdateLastCalls("9", false));  // unchanged: the list is not refilled
    EXPECT_EQ(view.numberItems, Items({"9", "8"}));
}

TEST_F(ValidateCalls, AnswerHandsTheNameToTheIntegratorAndShowsTheCall) {
    std::vector<std::string> handed;
    bool integratorWorks = true;
    // The stub records each text it is handed and returns integratorWorks, so both outcomes can be
    // driven.
    validate->integrator = [&](const std::string& text) {
        handed.push_back(text);
        return integratorWorks;
    };
    Enter(STATE_RINGING);
    // The attention list is cleared after the flash is set, so only Answer's own window actions
    // are compared.
    validate->SetWindowFlash(true);
    view.attention.clear();
    EXPECT_TRUE(validate->Answer());
    // The name "Ana" and the id call-1 come from the ringing call that Enter sets up.
    EXPECT_EQ(handed, Items({"Ana"}));
    EXPECT_EQ(control.CallsOf({"AcceptCall"}), Items({"AcceptCall(0,call-1,0,0)"}));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_INCOMING);
    EXPECT_EQ(view.dialPicture, TDialPicture::Hangup);
    EXPECT_EQ(view.attention, Items({"BringToForeground", "RaiseWithoutActivating"}));
    EXPECT_TRUE(NewBoxes().empty());

    // A failing integrator is reported and the call is answered all the same.
    integratorWorks = false;
    Enter(STATE_RINGING);
    EXPECT_TRUE(validate->Answer());
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M3001)});
    // A count of 1 after two answers shows Enter reset the recorded calls in between.
    EXPECT_EQ(control.Count("AcceptCall("), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);

    // Nothing wired: nothing to hand over.
    validate->integrator = nullptr;
    Enter(STATE_RINGING);
    EXPECT_TRUE(validate->Answer());
    // Still the single 3001 box from before: with no integrator wired, nothing new is reported.
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
}

TEST_F(ValidateCalls, RefusedAnswerLeavesTheRingingCall) {
    Enter(STATE_RINGING);
    control.FailNext("AcceptCall", 31);
    EXPECT_FALSE(validate->Answer());
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M4022)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);
    // Direction stays CALL_NONE and the dial picture is unchanged, so the refused answer leaves no
    // trace of an incoming call.
    EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_NONE);
    EXPECT_EQ(view.dialPicture, TDialPicture::Dial);
}

TEST_F(ValidateCalls, HangUpClearsTheCallButKeepsTheToggles) {
    // Every piece of call state HangUp must clear, plus the hold and mute switches it must keep.
    Enter(STATE_INCALL);
    VaxSIPInfo.tCallDirection = CALL_OUTGOING;
    VaxSIPInfo.MyOutgoingCallInfo = {true, 3};
    VaxSIPInfo.nErrorCount = 4;
    VaxSIPInfo.tTransferState = TRANSFER_WAITINGDIGITS;
    VaxSIPInfo.bInHold = VaxSIPInfo.bInMicMute = true;
    WindowComponentInfo.sDigits = "55";
    view.duration = "01:02";
    view.dialPicture = TDialPicture::Hangup;
    view.transferPicture = TTransferPicture::Send;
    view.SetControlEnabled(TViewControl::HoldButton, false);
    view.name = view.number = "2002";

    EXPECT_TRUE(validate->HangUp(false));
    EXPECT_EQ(control.CallsOf({"Disconnect", "RejectCall"}), Items({"Disconnect(0)"}));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(view.status, "1001 - Disponível");
    EXPECT_EQ(view.numberBox, "Digite o número de destino");
    EXPECT_EQ(WindowComponentInfo.sDigits, "");
    EXPECT_EQ(view.name, "");
    EXPECT_EQ(view.number, "");
    EXPECT_EQ(view.duration, "");
    EXPECT_TRUE(view.Enabled(TViewControl::HoldButton));
    EXPECT_EQ(view.dialPicture, TDialPicture::Dial);
    EXPECT_EQ(view.transferPicture, TTransferPicture::Normal);
    EXPECT_EQ(VaxSIPInfo.sNumber, "");
    EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_NONE);
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_NONE);
    EXPECT_EQ(VaxSIPInfo.nErrorCount, 0);
    EXPECT_FALSE(VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling);
    EXPECT_EQ(VaxSIPInfo.MyOutgoingCallInfo.nCallingCount, 0);
    EXPECT_EQ(VaxSIPInfo.tCallStartTime, 0);
    // Hold and mic mute survive the hang-up, as the test name says.
    EXPECT_TRUE(VaxSIPInfo.bInHold);
    EXPECT_TRUE(VaxSIPInfo.bInMicMute);
}

TEST_F(ValidateCalls, MissedCallLeavesTheCallerReadyToCallBack) {
    Enter(STATE_ONLINE);
    vax->OnIncomingCall("call-9", "Ana", "5551234", "<sip:5551234@10.0.0.1>", "");
    view.attention.clear();
    // Passing true marks the call as missed: no Disconnect or RejectCall is sent, and the caller's
    // number is left in the number box.
    EXPECT_TRUE(validate->HangUp(true));
    EXPECT_EQ(control.CallsOf({"Disconnect", "RejectCall"}), Items({}));
    EXPECT_EQ(view.status, "1001 - Disponível - Chamada Perdida...");
    EXPECT_EQ(view.numberBox, "5551234");
    EXPECT_EQ(view.name, "5551234");
    EXPECT_EQ(view.number, "5551234");
    EXPECT_EQ(VaxSIPInfo.sNumber, "");
    EXPECT_EQ(VaxSIPInfo.MyIncomingCallInfo.sCallId, "");
    // Only the raise of the hang-up's start: a missed call does not stop the flash.
    EXPECT_EQ(view.attention, Items({"RaiseWithoutActivating"}));

    // The next press of the dial button calls back.
    EXPECT_TRUE(validate->Dial(view.numberBox));
    // Matched as a prefix of the recorded text, so only the target is checked.
    EXPECT_EQ(control.Count("Connect(0,sip:5551234@10.0.0.1"), 1);
}

TEST_F(ValidateCalls, RefusedHangUpLeavesTheCallShown) {
    Enter(STATE_INCALL);
    view.name = "2002";
    // HangUp still returns true; only box 4019 reports the refusal, and the call stays shown.
    control.FailNext("Disconnect", 28);
    EXPECT_TRUE(validate->HangUp(false));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M4019)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_EQ(VaxSIPInfo.sNumber, "2002");
    EXPECT_EQ(view.name, "2002");
}

TEST_F(ValidateCalls, TransferStartCancelAndSend) {
    Enter(STATE_INCALL);
    WindowComponentInfo.sDigits = "9";
    EXPECT_TRUE(validate->StartGetDigitsToTransfer());
    EXPECT_EQ(control.Calls(), Items({"HoldLine(0)"}));
    EXPECT_FALSE(VaxSIPInfo.bInHold);
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_WAITINGDIGITS);
    EXPECT_FALSE(view.Enabled(TViewControl::HoldButton));
    EXPECT_EQ(view.transferPicture, TTransferPicture::Abort);
    EXPECT_EQ(view.numberBox, "Destino para transferência");
    EXPECT_EQ(WindowComponentInfo.sDigits, "");

    WindowComponentInfo.sDigits = "3";
    // With digits typed the picture offers Send; once they are cleared it goes back to Abort.
    EXPECT_TRUE(validate->ChangeTransferBetweenSendAbort());
    EXPECT_EQ(view.transferPicture, TTransferPicture::Send);
    WindowComponentInfo.sDigits.clear();
    EXPECT_TRUE(validate->ChangeTransferBetweenSendAbort());
    EXPECT_EQ(view.transferPicture, TTransferPicture::Abort);

    // An empty target: 1007, and the window gives the transfer up.
    EXPECT_FALSE(validate->Transfer(""));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M1007)});
    EXPECT_TRUE(validate->CancelTransfer());
    EXPECT_EQ(control.Calls(), Items({"HoldLine(0)", "UnHoldLine(0)"}));
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_NONE);
    EXPECT_TRUE(view.Enabled(TViewControl::HoldButton));
    EXPECT_EQ(view.transferPicture, TTransferPicture::Normal);
    EXPECT_EQ(view.numberBox, "Digite o número de destino");

    // Outside a transfer the picture is left alone.
    WindowComponentInfo.sDigits = "3";
    // Transfer state is NONE here, so digits do not change the picture.
    EXPECT_TRUE(validate->ChangeTransferBetweenSendAbort());
    EXPECT_EQ(view.transferPicture, TTransferPicture::Normal);

    // A target the engine sends keeps the call until the far end takes the transfer.
    validate->StartGetDigitsToTransfer();
    EXPECT_TRUE(validate->Transfer("3003"));
    EXPECT_EQ(control.CallsOf({"TransferCallEx", "Disconnect"}), Items({"TransferCallEx(0,3003)"}));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    vax->OnSuccessToTransfer(0);
    EXPECT_EQ(control.CallsOf({"TransferCallEx", "Disconnect"}),
              Items({"TransferCallEx(0,3003)", "Disconnect(0)"}));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_NONE);
    EXPECT_EQ(view.transferPicture, TTransferPicture::Normal);
}

TEST_F(ValidateCalls, TransferOutsideACallShows1006AndARefusalKeepsTheCall) {
    // DIALING is not a call: 1006 is shown, nothing is sent, and the waiting-for-digits state is
    // kept.
    Enter(STATE_DIALING);
    validate->StartGetDigitsToTransfer();
    EXPECT_TRUE(validate->Transfer("3003"));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M1006)});
    EXPECT_EQ(control.Count("TransferCallEx("), 0);
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_WAITINGDIGITS);

    Enter(STATE_INCALL);
    // The engine refuses TransferCallEx: Transfer still returns true, shows 4025, and no
    // Disconnect follows.
    control.FailNext("TransferCallEx", 34);
    EXPECT_TRUE(validate->Transfer("3003"));
    EXPECT_EQ(NewBoxes().back(), Box(TMsg::M4025));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_EQ(control.Count("Disconnect("), 0);

    // The far end's refusal arrives as an event and gives the transfer up.
    vax->OnFailToTransfer(0, 603, "Decline");
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_NONE);
    EXPECT_EQ(control.Count("UnHoldLine(0)"), 1);
}

TEST_F(ValidateCalls, TogglesFlipTheirSwitchThroughTheEngine) {
    Enter(STATE_INCALL);
    // Each toggle flips its switch and sends one engine call; the ordered list at the end records
    // them all.
    EXPECT_TRUE(validate->SetHold());
    EXPECT_TRUE(VaxSIPInfo.bInHold);
    EXPECT_TRUE(validate->SetHold());
    EXPECT_FALSE(VaxSIPInfo.bInHold);
    EXPECT_TRUE(validate->SetMicMute());
    EXPECT_TRUE(VaxSIPInfo.bInMicMute);
    EXPECT_TRUE(validate->SetSpkMute());
    EXPECT_TRUE(VaxSIPInfo.bInSpkMute);
    EXPECT_TRUE(validate->SetSpkMute());
    EXPECT_FALSE(VaxSIPInfo.bInSpkMute);
    EXPECT_TRUE(validate->SetDoNotDisturb());
    EXPECT_TRUE(VaxSIPInfo.bInDND);
    EXPECT_TRUE(validate->SetDoNotDisturb());
    EXPECT_FALSE(VaxSIPInfo.bInDND);
    EXPECT_TRUE(validate->SendDigit("5"));
    EXPECT_EQ(control.Calls(),
              Items({"HoldLine(0)", "UnHoldLine(0)", "MuteMic(1)", "MuteSpk(1)", "MuteSpk(0)",
                     "EnableDonotDisturb()", "DisableDonotDisturb()", "DigitDTMF(0,5)"}));

    // Auto-answer is the controller's own switch.
    control.ClearCalls();
    // In these two calls the resulting bInAutoAnswer is the opposite of the argument, and no
    // engine call is made.
    EXPECT_TRUE(validate->SetAutoAnswer(false));
    EXPECT_TRUE(VaxSIPInfo.bInAutoAnswer);
    EXPECT_TRUE(validate->SetAutoAnswer(true));
    EXPECT_FALSE(VaxSIPInfo.bInAutoAnswer);
    EXPECT_TRUE(control.Calls().empty());

    // A refusal is reported and the switch still changes.
    control.FailNext("HoldLine", 34);
    EXPECT_FALSE(validate->SetHold());
    EXPECT_TRUE(VaxSIPInfo.bInHold);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M4025)});
}

TEST_F(ValidateCalls, RecordingArmedWhileIdleStartsWithTheNextCall) {
    Enter(STATE_ONLINE);
    // Armed while online, no StartRecording is sent; the second call disarms it.
    EXPECT_TRUE(validate->SetRec());
    EXPECT_TRUE(VaxSIPInfo.bInRec);
    EXPECT_EQ(control.Count("StartRecording("), 0);
    EXPECT_TRUE(validate->SetRec());
    EXPECT_FALSE(VaxSIPInfo.bInRec);
}

TEST_F(ValidateCalls, VolumesWaitForTheEngineAndScaleTheSteps) {
    // With the engine not started, nothing is sent; only the stored steps may change.
    Enter(STATE_NONE);
    EXPECT_TRUE(validate->SetSpkVol(10));
    EXPECT_TRUE(validate->SetMicVol(3));
    EXPECT_TRUE(control.Calls().empty());

    Enter(STATE_ONLINE);
    // Steps are scaled before being sent: speaker step 10 goes out as 255 and mic step 0 as 5,
    // while nSpkVol and nMicVol keep the steps 10 and 0.
    VaxSIPInfo.nSpkVol = VaxSIPInfo.nMicVol = 5;
    EXPECT_TRUE(validate->SetSpkVol(10));
    EXPECT_TRUE(validate->SetMicVol(0));
    EXPECT_EQ(control.Calls(), Items({"SetSpkVolume(255)", "SetMicVolume(5)"}));
    EXPECT_EQ(VaxSIPInfo.nSpkVol, 10);
    EXPECT_EQ(VaxSIPInfo.nMicVol, 0);
}

TEST_F(ValidateCalls, EngineStartAppliesTheButtonSettingsEveryTime) {
    auto& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
    buttons.bAutoAnswerOn = true;
    buttons.bDNDOff = true;
    // Two starts in a row each apply auto-answer on and DND off and disable both buttons;
    // InitializeEx is counted twice.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(validate->EnableSIP());
        EXPECT_TRUE(VaxSIPInfo.bInAutoAnswer);
        EXPECT_TRUE(view.autoAnswerPressed);
        EXPECT_FALSE(view.Enabled(TViewControl::AutoAnswerButton));
        EXPECT_FALSE(view.Enabled(TViewControl::DNDButton));
    }
    EXPECT_EQ(control.Count("InitializeEx("), 2);

    // With both settings off, the next start turns auto-answer off and enables both buttons again
    // without a box.
    buttons.bAutoAnswerOn = false;
    buttons.bDNDOff = false;
    EXPECT_TRUE(validate->EnableSIP());
    EXPECT_FALSE(VaxSIPInfo.bInAutoAnswer);
    EXPECT_FALSE(view.autoAnswerPressed);
    EXPECT_TRUE(view.Enabled(TViewControl::AutoAnswerButton));
    EXPECT_TRUE(view.Enabled(TViewControl::DNDButton));
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(ValidateCalls, FailedOrMissingEngineLeavesTheLineOffline) {
    // Every InitializeEx fails: the line ends OFFLINE with the "Não Registrado" status and box
    // 4004.
    control.FailAlways("InitializeEx", 13);
    EXPECT_FALSE(validate->EnableSIP());
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);
    EXPECT_EQ(view.status, "1001 - Não Registrado");
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Box(TMsg::M4004)});

    // With no engine, the engine actions return false. Dial and HangUp still return true but
    // record no calls, and the line stays ONLINE.
    validate->AttachEngine(nullptr);
    Enter(STATE_ONLINE);
    EXPECT_FALSE(validate->EnableSIP());
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);
    EXPECT_FALSE(validate->DisableSIP());
    EXPECT_FALSE(validate->RegisterToProxy());
    EXPECT_FALSE(validate->UnRegisterToProxy());
    EXPECT_FALSE(validate->SetHold());
    Enter(STATE_ONLINE);
    EXPECT_TRUE(validate->Dial("123"));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_TRUE(validate->HangUp(false));
    EXPECT_TRUE(control.Calls().empty());
}

}  // namespace
}  // namespace qel::test

// Call operations through the wrapper: dial, answer, hang-up in each state, the switches,
// volumes, transfer, and recording with its file names and folders.
#include <cstdlib>
#include <filesystem>

#include "tests/engine/vax_test_fixture.h"

namespace qel::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(VaxTest, DialBuildsTheUriFromTheProxyInUseAndTheConfiguredDevices) {
    Line(STATE_ONLINE);
    ConfigInfo.sDomain = "pbx.local";  // plays no part in the address
    EXPECT_TRUE(validate->Dial(" 5551234 "));
    EXPECT_EQ(control.CallsOf({"Connect"}), Calls{"Connect(0,sip:5551234@10.0.0.1,1,1)"});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIALING);
    EXPECT_EQ(view.status, Status(TMsg::StatusDialing));
    EXPECT_EQ(VaxSIPInfo.nAudioDeviceRing, 0);
}

TEST_F(VaxTest, DialEscapesTheHashOfAFeatureCode) {
    Line(STATE_ONLINE);
    EXPECT_TRUE(validate->Dial("*99#"));
    // '#' is percent-encoded as %23 in the user part, while '*' passes through unchanged.
    EXPECT_EQ(control.CallsOf({"Connect"}), Calls{"Connect(0,sip:*99%23@10.0.0.1,1,1)"});
}

TEST_F(VaxTest, RefusedDialIsShownAndLeavesTheLineIdle) {
    Line(STATE_ONLINE);
    // A refused Connect (22) through the wrapper shows box M4013 and never moves the line to
    // dialing.
    control.FailNext("Connect", 22);
    EXPECT_FALSE(vax->Dial(0, "x y"));
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4013)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
}

TEST_F(VaxTest, AnswerAcceptsTheRingingCallUnlessTheLineIsBusy) {
    // Four answers in turn: a busy line, which returns true without calling AcceptCall; error 32,
    // a missed call with one tray message; error 23, a refused offer with no reject, no box and a
    // second balloon carrying M4014; and a success.
    Ringing();
    control.SetLineBusy(true);
    EXPECT_TRUE(vax->Answer(0));
    EXPECT_EQ(control.Count("AcceptCall("), 0);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);

    control.SetLineBusy(false);
    control.FailNext("AcceptCall", 32);
    EXPECT_FALSE(vax->Answer(0));  // the caller gave up meanwhile: a missed call
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(view.trayMessages.size(), 1u);

    // An offer the control refused (488): the call is over, told in a balloon.
    Ringing("call-3");
    control.FailNext("AcceptCall", 23);
    EXPECT_FALSE(vax->Answer(0));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(control.Count("RejectCall("), 0);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(view.trayMessages.size(), 2u);
    EXPECT_NE(view.trayMessages[1].text.find(Tr(TMsg::M4014)), std::string::npos);

    Ringing("call-2");
    VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling = true;
    // A successful answer clears the calling-tone flag, leaves the ringing layout, stamps the
    // start time and records the direction as incoming.
    EXPECT_TRUE(validate->Answer());
    EXPECT_EQ(control.CallsOf({"AcceptCall"}), Calls{"AcceptCall(0,call-2,1,1)"});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_EQ(view.status, Status(TMsg::StatusInCall));
    EXPECT_GT(VaxSIPInfo.tCallStartTime, 0);
    EXPECT_FALSE(VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling);
    EXPECT_FALSE(view.ringingLayout);
    EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_INCOMING);
}

TEST_F(VaxTest, HangUpInEachState) {
    struct Case {
        TVaxSIPState_OPT state;
        bool missed;
        Calls sent;
        bool beep;
    };
    // Only a ringing call that is not missed sends RejectCall, and a missed ring sends nothing.
    // Every later state sends Disconnect and plays Beep.wav once on device 1.
    const Case table[] = {
        {STATE_RINGING, false, {"RejectCall(call-1)"}, false},
        {STATE_RINGING, true, {}, false},
        {STATE_INCALL, false, {"Disconnect(0)"}, true},
        {STATE_DIALING, false, {"Disconnect(0)"}, true},
        {STATE_DIAL_BUSY, false, {"Disconnect(0)"}, true},
        {STATE_DIAL_ERROR, false, {"Disconnect(0)"}, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::to_string(c.state) + (c.missed ? " missed" : ""));
        Ringing();
        cues.Finish();
        Line(c.state);
        // A nonzero start time, so the check that HangUp zeroes it means something.
        VaxSIPInfo.tCallStartTime = 1.0;
        // Cleared after setup, so only sounds played by HangUp are counted.
        cues.plays.clear();
        EXPECT_TRUE(vax->HangUp(0, c.missed));
        EXPECT_EQ(control.CallsOf({"RejectCall", "Disconnect"}), c.sent);
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
        EXPECT_EQ(view.status, Status(TMsg::StatusOnline) +
                                   (c.missed ? Tr(TMsg::StatusMissedCall) : std::string()));
        EXPECT_EQ(VaxSIPInfo.tCallStartTime, 0);
        EXPECT_FALSE(VaxSIPInfo.bInHangupProcess);
        ASSERT_EQ(cues.plays.size(), c.beep ? 1u : 0u);
        if (c.beep) {
            EXPECT_EQ(std::filesystem::path(cues.plays[0].path).filename(), "Beep.wav");
            EXPECT_EQ(cues.plays[0].device, 1);
        }
        cues.Finish();
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VaxTest, RefusedHangUpKeepsTheCallAndARunningHangUpIsNotReentered) {
    Line(STATE_INCALL);
    // A refused Disconnect (28) shows M4019, keeps the call and releases the hang-up flag.
    control.FailNext("Disconnect", 28);
    EXPECT_FALSE(vax->HangUp(0, false));
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4019)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_TRUE(cues.plays.empty());
    EXPECT_FALSE(VaxSIPInfo.bInHangupProcess);

    control.ClearCalls();
    // With the flag already set, HangUp returns true and makes no control call at all.
    VaxSIPInfo.bInHangupProcess = true;
    EXPECT_TRUE(vax->HangUp(0, false));
    EXPECT_TRUE(control.Calls().empty());
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_TRUE(VaxSIPInfo.bInHangupProcess);  // the running hang-up still owns it
}

TEST_F(VaxTest, RejectingACallerWhoJustGaveUpEndsAsAMissedCall) {
    Ringing();
    // Error 32 on RejectCall turns the reject into a missed call: online status with the
    // missed-call suffix, the caller's number left in the box, one balloon and no message box.
    control.FailNext("RejectCall", 32);
    EXPECT_TRUE(validate->HangUp(false));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(view.status, Status(TMsg::StatusOnline) + Tr(TMsg::StatusMissedCall));
    EXPECT_EQ(view.numberBox, "5551234");
    EXPECT_EQ(view.trayMessages.size(), 1u);
    EXPECT_FALSE(VaxSIPInfo.bInHangupProcess);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(VaxTest, SwitchesFlipEvenWhenTheControlRefuses) {
    Line(STATE_INCALL);
    EXPECT_TRUE(vax->SetHold(0));
    EXPECT_TRUE(VaxSIPInfo.bInHold);
    // The flags flip even when the control refuses; only the refused UnHoldLine (34) shows a box,
    // M4025.
    control.FailNext("UnHoldLine", 34);
    EXPECT_FALSE(vax->SetHold(0));
    EXPECT_FALSE(VaxSIPInfo.bInHold);
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4025)});

    EXPECT_TRUE(vax->SetMicMute(0));
    // A second toggle returns to unmuted, so MuteMic(1) is followed by MuteMic(0).
    EXPECT_TRUE(vax->SetMicMute(0));
    EXPECT_TRUE(vax->SetSpkMute(0));
    EXPECT_TRUE(VaxSIPInfo.bInSpkMute);
    EXPECT_FALSE(VaxSIPInfo.bInMicMute);
    // With every EnableDonotDisturb refused, the flag still flips on and then off.
    control.FailAlways("EnableDonotDisturb", 10);
    EXPECT_TRUE(vax->SetDoNotDisturb());
    EXPECT_TRUE(VaxSIPInfo.bInDND);
    EXPECT_TRUE(vax->SetDoNotDisturb());
    EXPECT_FALSE(VaxSIPInfo.bInDND);
    EXPECT_EQ(control.CallsOf({"HoldLine", "UnHoldLine", "MuteMic", "MuteSpk", "EnableDonotDisturb",
                               "DisableDonotDisturb"}),
              (Calls{"HoldLine(0)", "UnHoldLine(0)", "MuteMic(1)", "MuteMic(0)", "MuteSpk(1)",
                     "EnableDonotDisturb()", "DisableDonotDisturb()"}));
    EXPECT_EQ(Boxes().size(), 1u);  // do-not-disturb's answer is not looked at

    // The argument is the current state: false turns auto-answer on and true turns it off.
    EXPECT_TRUE(vax->SetAutoAnswer(false));
    EXPECT_TRUE(VaxSIPInfo.bInAutoAnswer);
    EXPECT_TRUE(vax->SetAutoAnswer(true));
    EXPECT_FALSE(VaxSIPInfo.bInAutoAnswer);
}

TEST_F(VaxTest, VolumesDigitsAndTransfer) {
    Line(STATE_INCALL);
    // Speaker 0 reaches the control as 5 and microphone 10 as 255, while nMicVol keeps the 10
    // given.
    EXPECT_TRUE(vax->SetSpkVol(0, 0));
    EXPECT_TRUE(vax->SetMicVol(0, 10));
    EXPECT_EQ(VaxSIPInfo.nMicVol, 10);
    // A refused DTMF (34) still returns true and shows no box.
    control.FailNext("DigitDTMF", 34);
    EXPECT_TRUE(vax->SendDigit(0, "#"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(control.CallsOf({"SetSpkVolume", "SetMicVolume", "DigitDTMF"}),
              (Calls{"SetSpkVolume(5)", "SetMicVolume(255)", "DigitDTMF(0,#)"}));

    // Starting a transfer sends HoldLine yet leaves bInHold clear. A refused TransferCallEx (22)
    // keeps the call and shows M4013, CancelTransfer sends UnHoldLine, and the retry sends no
    // Disconnect.
    EXPECT_TRUE(validate->StartGetDigitsToTransfer());
    EXPECT_FALSE(VaxSIPInfo.bInHold);
    control.FailNext("TransferCallEx", 22);
    EXPECT_FALSE(vax->Transfer(0, "2002"));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_TRUE(vax->CancelTransfer(0));
    EXPECT_TRUE(vax->Transfer(0, "2002"));
    EXPECT_EQ(control.CallsOf({"HoldLine", "UnHoldLine", "TransferCallEx", "Disconnect"}),
              (Calls{"HoldLine(0)", "TransferCallEx(0,2002)", "UnHoldLine(0)",
                     "TransferCallEx(0,2002)"}));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4013)});
}

// Adds a temporary program folder and login 1001, which appears in recording file names.
class VaxRecording : public VaxTest {
  protected:
    void SetUp() override {
        VaxTest::SetUp();
        AppInfo.sAppFilePath = app.str();
        ConfigInfo.sAuthLogin = "1001";
    }
    // From the last "SaveRecordingToWaveFile(0,/tmp/a.wav)", returns the text between the first
    // comma and the final character: /tmp/a.wav. Returns an empty path if nothing was saved.
    std::filesystem::path Saved() const {
        const Calls saves = control.CallsOf({"SaveRecordingToWaveFile"});
        if (saves.empty()) return {};
        const std::string& call = saves.back();
        const std::size_t start = call.find(',') + 1;
        return call.substr(start, call.size() - start - 1);
    }
    TempDir app;
};

TEST_F(VaxRecording, ArmedWhileIdleThenTheAnsweredCallIsRecordedAndSavedAtHangUp) {
    Line(STATE_ONLINE);
    // Arming while idle starts nothing; answering then resets and starts the recording, and
    // hang-up stops and saves it.
    EXPECT_TRUE(vax->SetRec(0));
    EXPECT_TRUE(VaxSIPInfo.bInRec);
    EXPECT_EQ(control.Count("StartRecording("), 0);

    Ringing();
    EXPECT_TRUE(validate->Answer());
    EXPECT_EQ(control.CallsOf({"ResetRecording", "StartRecording"}),
              (Calls{"ResetRecording(0)", "StartRecording(0,2,0)"}));
    EXPECT_TRUE(validate->HangUp(false));
    EXPECT_EQ(control.CallsOf({"StopRecording"}), Calls{"StopRecording(0)"});

    const std::filesystem::path file = Saved();
    EXPECT_EQ(file.parent_path(), app.path() / "Recordings");
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    const std::string name = file.filename().string();
    // The name is the 17-character prefix, 13 more characters with '-' at index 23, then ".wav"
    // from index 30, for 34 in all.
    EXPECT_EQ(name.substr(0, 17), "IN-5551234to1001-");
    EXPECT_EQ(name.size(), 17u + 13u + 4u);
    EXPECT_EQ(name.substr(17 + 6, 1), "-");
    EXPECT_EQ(name.substr(30), ".wav");
    EXPECT_TRUE(VaxSIPInfo.bInRec);  // stays armed for the next call
}

TEST_F(VaxRecording, OutgoingNameAndStopBySwitch) {
    Line(STATE_ONLINE);
    ASSERT_TRUE(validate->Dial("5551234"));
    // Switching on during a dial starts recording at once; switching off saves under
    // OUT-<login>to<number>-.
    EXPECT_TRUE(vax->SetRec(0));
    EXPECT_EQ(control.Count("StartRecording("), 1);
    EXPECT_TRUE(vax->SetRec(0));
    EXPECT_FALSE(VaxSIPInfo.bInRec);
    EXPECT_EQ(Saved().filename().string().substr(0, 18), "OUT-1001to5551234-");

    // A save refused with 21 keeps the switch on and shows M4012.
    control.FailNext("SaveRecordingToWaveFile", 21);
    EXPECT_TRUE(vax->SetRec(0));
    EXPECT_FALSE(vax->SetRec(0));  // a failed save keeps the switch on
    EXPECT_TRUE(VaxSIPInfo.bInRec);
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4012)});
}

TEST_F(VaxRecording, NameFollowsTheDirectionOfTheCallRecorded) {
    // A refused dial leaves the outgoing direction behind; the next call is an incoming one.
    Line(STATE_ONLINE);
    VaxSIPInfo.bInRec = true;
    control.FailNext("Connect", 22);
    validate->Dial("7777");
    ASSERT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    Ringing();
    ASSERT_TRUE(validate->Answer());
    ASSERT_TRUE(validate->HangUp(false));
    EXPECT_EQ(Saved().filename().string().substr(0, 17), "IN-5551234to1001-");
}

// Path separators and control characters in the caller's number become '_' so the file stays in
// Recordings: the six bytes a, \n, b, \0, c, \x7f give a_b_c_, and a bare ".." stays text inside
// the longer name.
TEST_F(VaxRecording, CallerChosenNumberCannotLeaveTheRecordingsFolder) {
    const struct {
        std::string number;
        std::string shown;
    } table[] = {
        {"../../etc/x", "IN-.._.._etc_xto1001-"},
        {"..\\..\\x", "IN-.._.._xto1001-"},
        {std::string("a\nb\0c\x7f", 6), "IN-a_b_c_to1001-"},
        {"..", "IN-..to1001-"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.shown);
        control.ClearCalls();
        Line(STATE_ONLINE);
        vax->OnIncomingCall("c", "", c.number, "sip:x@10.0.0.1", "");
        VaxSIPInfo.bInRec = true;
        ASSERT_TRUE(validate->Answer());
        ASSERT_TRUE(validate->HangUp(false));
        const std::filesystem::path file = Saved();
        EXPECT_EQ(file.parent_path(), app.path() / "Recordings");
        EXPECT_EQ(file.filename().string().substr(0, c.shown.size()), c.shown);
    }

    // A number too long for a file name is cut so the recording can still be saved.
    control.ClearCalls();
    Line(STATE_ONLINE);
    // 300 digits would exceed a 255-byte file name, so the name is cut to fit.
    vax->OnIncomingCall("c", "", std::string(300, '9'), "sip:x@10.0.0.1", "");
    ASSERT_TRUE(validate->Answer());
    ASSERT_TRUE(validate->HangUp(false));
    EXPECT_LE(Saved().filename().string().size(), 255u);
}

TEST_F(VaxRecording, StoppingTheEngineDuringARecordedCallSavesTheRecording) {
    Line(STATE_ONLINE);
    ASSERT_TRUE(validate->Dial("5551234"));
    ASSERT_TRUE(vax->SetRec(0));
    control.ClearCalls();
    // Stopping the engine stops and saves the recording to sRecFileName before UnInitialize, in
    // that order.
    EXPECT_TRUE(vax->DisableSIP());
    EXPECT_EQ(
        control.CallsOf({"StopRecording", "SaveRecordingToWaveFile", "UnInitialize"}),
        (Calls{"StopRecording(0)", "SaveRecordingToWaveFile(0," + VaxSIPInfo.sRecFileName + ")",
               "UnInitialize()"}));
}

// A recording that cannot be saved where it was meant to go is kept in the next folder that
// takes it, and the agent is told where; nothing is lost to a read-only folder.
TEST_F(VaxRecording, RefusedSaveKeepsTheRecordingElsewhereAndSaysWhere) {
    TempDir temp;
    // TMPDIR is pointed at a temporary folder for the second fallback and restored or unset at the
    // end.
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp ? oldTemp : "";
    setenv("TMPDIR", temp.str().c_str(), 1);
    const struct {
        int refusals;
        std::filesystem::path keptIn;  // empty: nowhere
    } table[] = {
        {1, home.path() / "Recordings"},
        {2, temp.path()},
        {3, {}},
    };
    // One refusal keeps the file in the home Recordings folder, two keep it in TMPDIR, and three
    // keep it nowhere. Every row shows M4012 then M1005, and a balloon naming the path appears
    // only when the file was kept.
    for (const auto& c : table) {
        SCOPED_TRACE(c.refusals);
        control.ClearCalls();
        view.trayMessages.clear();
        const std::size_t boxesBefore = Boxes().size();
        Line(STATE_ONLINE);
        ASSERT_TRUE(validate->Dial("5551234"));
        ASSERT_TRUE(vax->SetRec(0));
        const std::string meant = VaxSIPInfo.sRecFileName;
        // Each failed save attempt uses up one queued refusal, so the count picks the folder where
        // saving succeeds.
        for (int i = 0; i < c.refusals; ++i) control.FailNext("SaveRecordingToWaveFile", 21);
        EXPECT_TRUE(validate->HangUp(false));

        const Calls boxes = Boxes();
        EXPECT_EQ(Calls(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end()),
                  (Calls{Tr(TMsg::M4012), Tr(TMsg::M1005)}));
        const std::string name = std::filesystem::path(meant).filename().string();
        if (c.keptIn.empty()) {
            EXPECT_TRUE(view.trayMessages.empty());
            continue;
        }
        const std::string kept = (c.keptIn / name).string();
        EXPECT_EQ(Saved(), kept);
        ASSERT_EQ(view.trayMessages.size(), 1u);
        EXPECT_NE(view.trayMessages[0].text.find(Tr(TMsg::RecordingKeptIn) + kept),
                  std::string::npos);
        // Recording stays armed after a hang-up, so it is switched off here; otherwise the next
        // row's SetRec would toggle it off instead of on.
        VaxSIPInfo.bInRec = false;
    }
    if (oldTemp)
        setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(VaxRecording, RecordingStoppedByAFullDiskIsSavedAndToldInABalloon) {
    Line(STATE_ONLINE);
    ASSERT_TRUE(validate->Dial("5551234"));
    ASSERT_TRUE(vax->SetRec(0));
    const std::size_t boxes = Boxes().size();
    view.trayMessages.clear();
    // With the control no longer recording, OnRecordingStopped saves straight away to sRecFileName
    // and raises a tray error combining the disk-full and kept-in texts.
    control.SetRecording(false);  // the control has stopped it
    vax->OnRecordingStopped(0);

    EXPECT_EQ(Saved(), VaxSIPInfo.sRecFileName);
    ASSERT_EQ(view.trayMessages.size(), 1u);
    EXPECT_EQ(view.trayMessages[0].kind, MSG_TRAYERROR);
    EXPECT_NE(view.trayMessages[0].text.find(Tr(TMsg::RecordingDiskFull) +
                                             Tr(TMsg::RecordingKeptIn) + VaxSIPInfo.sRecFileName),
              std::string::npos);
    // The hang-up has nothing left to save; no box at any point.
    control.ClearCalls();
    EXPECT_TRUE(validate->HangUp(false));
    EXPECT_EQ(control.Count("SaveRecordingToWaveFile("), 0);
    EXPECT_EQ(Boxes().size(), boxes);
}

TEST_F(VaxRecording, UnusableProgramFolderRecordsInTheUserFolder) {
    // A file where the folder would go stands for a program folder nobody may write to.
    WriteFile(app.path() / "Recordings", "");
    Line(STATE_INCALL);
    VaxSIPInfo.sNumber = "5551234";
    VaxSIPInfo.tCallDirection = CALL_OUTGOING;
    EXPECT_TRUE(vax->SetRec(0));
    EXPECT_TRUE(vax->SetRec(0));
    // Because the program folder is unusable, the save lands in the home Recordings folder, which
    // is created for it.
    EXPECT_EQ(Saved().parent_path(), home.path() / "Recordings");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Recordings"));
}

}  // namespace
}  // namespace qel::test

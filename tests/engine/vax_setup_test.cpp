// Engine start and stop through the wrapper: the error messages, the port and line loops,
// codecs, QoS, DTMF, registration and the closing waits, with the real controller.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "tests/engine/vax_test_fixture.h"

namespace qel::test {
namespace {

using Calls = std::vector<std::string>;

// For each listed code, a quiet call returns the code and adds no box, while a non-quiet call adds
// exactly one box with the code's message. Codes 12 and 32 are covered by the tests that follow.
TEST_F(VaxTest, EveryControlErrorHasItsMessageShownUnlessQuiet) {
    struct Case {
        int code;
        TMsg msg;
    };
    const Case table[] = {
        {10, TMsg::M4001}, {11, TMsg::M4002}, {13, TMsg::M4004}, {14, TMsg::M4005},
        {15, TMsg::M4006}, {16, TMsg::M4007}, {17, TMsg::M4008}, {18, TMsg::M4009},
        {19, TMsg::M4010}, {20, TMsg::M4011}, {21, TMsg::M4012}, {22, TMsg::M4013},
        {23, TMsg::M4014}, {24, TMsg::M4015}, {25, TMsg::M4016}, {26, TMsg::M4017},
        {27, TMsg::M4018}, {28, TMsg::M4019}, {29, TMsg::M4020}, {30, TMsg::M4021},
        {31, TMsg::M4022}, {33, TMsg::M4024}, {34, TMsg::M4025}, {35, TMsg::M4026},
        {36, TMsg::M4027}, {37, TMsg::M4028}, {38, TMsg::M4029}, {40, TMsg::M4032},
        {41, TMsg::M4033}, {42, TMsg::M4034}, {43, TMsg::M4035}, {44, TMsg::M4036},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.code);
        control.SetLastError(c.code);
        const std::size_t before = Boxes().size();
        // Boxes are added only by the non-quiet calls. So the box at index i belongs to row i of
        // the table, which the literal checks below rely on.
        EXPECT_EQ(vax->HandleVaxObjectError(true), c.code);
        EXPECT_EQ(Boxes().size(), before);
        EXPECT_EQ(vax->HandleVaxObjectError(false), c.code);
        ASSERT_EQ(Boxes().size(), before + 1);
        EXPECT_EQ(Boxes().back(), AsShown(Tr(c.msg)));
    }
    // Index 1 is code 11 and index 3 is code 14, compared with the exact text in the default
    // language.
    EXPECT_EQ(Boxes()[1], "4002 - Não foi possível abrir a porta de transporte local.");
    EXPECT_EQ(Boxes()[3], AsShown("4005 - O Microfone foi desconectado.\rO Agente será "
                                  "finalizado.\rContate o administrador do sistema."));
    // Index 20 is code 31, the line-not-open message.
    EXPECT_EQ(Boxes()[20], "4022 - Linha não está aberta.");
}

// Code 99 is not in any table and shows 4030 with the number appended. Code 12 is shown the same
// way, after the language has changed to index 1.
TEST_F(VaxTest, UnknownCodeShows4030WithTheNumberInTheCurrentLanguage) {
    control.SetLastError(99);
    EXPECT_EQ(vax->HandleVaxObjectError(false), 99);
    LanguageIndex = 1;
    control.SetLastError(12);
    EXPECT_EQ(vax->HandleVaxObjectError(false), 12);
    EXPECT_EQ(Boxes(), (Calls{"4030 - Erro genérico de conexão SIP. (nErrorCode: 99)",
                              TrIn(TMsg::M4030, 1) + " (nErrorCode: 12)"}));
}

// Code 32 during ringing is treated as a missed call. It returns -1 instead of the code and shows
// a tray error even with quiet on. The balloon stays 11000 ms.
TEST_F(VaxTest, CallGoneIsAMissedCallInTheTrayEvenWhenQuiet) {
    Ringing();
    control.SetLastError(32);
    EXPECT_EQ(vax->HandleVaxObjectError(true), -1);

    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(view.trayMessages.size(), 1u);
    EXPECT_EQ(view.trayMessages[0].kind, MSG_TRAYERROR);
    EXPECT_EQ(view.trayMessages[0].text, "\r\n1008 - Chamada perdida do número 5551234");
    EXPECT_EQ(view.trayMessages[0].timeoutMs, 11000);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(view.status, Status(TMsg::StatusOnline) + Tr(TMsg::StatusMissedCall));
    EXPECT_EQ(view.numberBox, "5551234");
    EXPECT_FALSE(view.ringingLayout);
    EXPECT_EQ(control.Count("RejectCall("), 0);  // the caller is gone: nothing to refuse
}

// Code 11 from InitializeEx makes the start retry on the next SIP port without a box. After two
// failures the third try binds 5062, and that port is written back to the configuration.
TEST_F(VaxTest, TakenSipPortsAreSkippedSilentlyAndTheBoundPortKept) {
    ConfigInfo.nSIPPort = 5060;
    ConfigInfo.sAuthPassword = "pw";
    ConfigInfo.sDisplayName = "Ana";
    ConfigInfo.sDomain = "pbx.local";
    control.FailNext("InitializeEx", 11);
    control.FailNext("InitializeEx", 11);
    EXPECT_TRUE(validate->EnableSIP());

    const Calls inits = control.CallsOf({"InitializeEx"});
    ASSERT_EQ(inits.size(), 3u);
    // The first attempt's argument list is pinned in full. The later attempts are only checked for
    // the port they carry.
    EXPECT_EQ(inits[0], "InitializeEx(0,,5060,1001,1001,pw,Ana,pbx.local,10.0.0.1,,1,1)");
    EXPECT_NE(inits[1].find(",5061,"), std::string::npos);
    EXPECT_NE(inits[2].find(",5062,"), std::string::npos);
    EXPECT_EQ(ConfigInfo.nSIPPort, 5062);
    EXPECT_TRUE(Boxes().empty());
}

// From 65534 only 65534 and 65535 are tried. The configured port stays at the last value that
// worked, and a single M4002 box is shown.
TEST_F(VaxTest, PortLoopStopsAtTheLastPortAndOtherErrorsAtOnce) {
    ConfigInfo.nSIPPort = 65534;
    control.FailAlways("InitializeEx", 11);
    EXPECT_FALSE(validate->EnableSIP());
    EXPECT_EQ(control.Count("InitializeEx("), 2);
    EXPECT_EQ(control.Count("OpenLine("), 0);
    EXPECT_EQ(ConfigInfo.nSIPPort, 65534);
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4002)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);

    control.ClearCalls();
    // Any code other than 11 ends the start after one attempt and shows its own message, here
    // M4001 for code 10.
    control.FailAlways("InitializeEx", 10);
    ConfigInfo.nSIPPort = 5060;
    EXPECT_FALSE(validate->EnableSIP());
    EXPECT_EQ(control.Count("InitializeEx("), 1);
    EXPECT_EQ(Boxes().back(), Tr(TMsg::M4001));
    EXPECT_EQ(Boxes().size(), 2u);
}

// An OpenLine failure with code 31 retries on the next RTP port. A single failure still succeeds,
// and the counter records one failed open.
TEST_F(VaxTest, LineOpenRetriesOnTheNextRtpPortThenGivesUpAndStopsTheEngine) {
    ConfigInfo.nRTPPort = 8000;
    control.FailNext("OpenLine", 31);
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(control.CallsOf({"OpenLine"}), (Calls{"OpenLine(0,0,,8000)", "OpenLine(0,0,,8001)"}));
    EXPECT_EQ(VaxSIPInfo.nTimesOpenLine, 1);

    control.ClearCalls();
    control.FailAlways("OpenLine", 31);
    EXPECT_FALSE(vax->EnableSIP(1));
    // The loop starts from 8001, the port kept from the previous start, and gives up after two
    // attempts. The failure counter is not reset between starts, so it goes from 1 to 3.
    EXPECT_EQ(control.CallsOf({"OpenLine"}), (Calls{"OpenLine(0,0,,8001)", "OpenLine(0,0,,8002)"}));
    EXPECT_EQ(VaxSIPInfo.nTimesOpenLine, 3);
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4022)});
    // A failed start leaves no engine behind, and registers nothing.
    EXPECT_EQ(control.Calls().back(), "UnInitialize()");
    EXPECT_EQ(control.Count("RegisterToProxy("), 0);

    control.ClearCalls();
    control.Succeed("OpenLine");
    // A failure setting the user agent also ends the start with UnInitialize and its own message,
    // M4024 for code 33.
    control.FailAlways("SetUserAgentSIP", 33);
    EXPECT_FALSE(vax->EnableSIP(1));
    EXPECT_EQ(control.CallsOf({"SetUserAgentSIP", "UnInitialize"}).back(), "UnInitialize()");
    EXPECT_EQ(Boxes().back(), Tr(TMsg::M4024));
}

// Start order: the engine is uninitialised first, then comes the user agent, then registration,
// then the codecs, and the volumes and unmutes come last. Levels 4 and 10 must reach the control
// as 105 and 255.
TEST_F(VaxTest, EngineStartOrderVolumesAndUnmute) {
    ConfigInfo.bRegisterToProxy = true;
    ConfigInfo.nRegisterToProxyTime = 1800;
    VaxSIPInfo.nMicVol = 4;
    VaxSIPInfo.nSpkVol = 10;
    VaxSIPInfo.bInMicMute = true;
    Line(STATE_ONLINE);
    EXPECT_TRUE(vax->EnableSIP(1));

    const Calls order = control.CallsOf({"UnInitialize", "SetUserAgentSIP", "RegisterToProxy",
                                         "DeselectAllVoiceCodec", "SetMicVolume", "SetSpkVolume",
                                         "MuteMic", "MuteSpk"});
    EXPECT_EQ(order, (Calls{"UnInitialize()", "SetUserAgentSIP(QelPhone)", "RegisterToProxy(1800)",
                            "DeselectAllVoiceCodec()", "SetMicVolume(105)", "SetSpkVolume(255)",
                            "MuteMic(0)", "MuteSpk(0)"}));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
    EXPECT_EQ(view.status, Status(TMsg::StatusRegistering));
    EXPECT_EQ(VaxSIPInfo.nTotalLine, 1);
    EXPECT_EQ(VaxSIPInfo.nAudioDeviceIn, 1);
    EXPECT_EQ(VaxSIPInfo.nAudioDeviceRing, 0);
    EXPECT_TRUE(VaxSIPInfo.bInMicMute);  // the toggle is the user's; only the control unmutes
}

// Empty codec slots are skipped, and the rest are selected in slot order. Each enum is passed as
// its control number, for example G729 as 4.
TEST_F(VaxTest, CodecSlotsSkipEmptyOnesAndAFailedCodecDoesNotStopTheRest) {
    ConfigInfo.MyCodecsInfo = {CODEC_NULL, CODEC_NULL, CODEC_G729, CODEC_G711ULAW, CODEC_GSM610};
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(control.CallsOf({"DeselectAllVoiceCodec", "SelectVoiceCodec"}),
              (Calls{"DeselectAllVoiceCodec()", "SelectVoiceCodec(4)", "SelectVoiceCodec(3)",
                     "SelectVoiceCodec(0)"}));

    control.ClearCalls();
    ConfigInfo.MyCodecsInfo = {CODEC_ILBC, CODEC_G711ALAW, CODEC_NULL, CODEC_NULL, CODEC_NULL};
    // The first selection fails with 23, shown as M4014, but the next codec is still selected.
    control.FailNext("SelectVoiceCodec", 23);
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(control.CallsOf({"SelectVoiceCodec"}),
              (Calls{"SelectVoiceCodec(1)", "SelectVoiceCodec(2)"}));
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4014)});
}

TEST_F(VaxTest, QosPrioritiesAndAudioProcessing) {
    struct Case {
        TQOS_OPT call, media;
        Calls expected;
    };
    const Case table[] = {
        {QOS_NONE, QOS_NONE, {"DeactivateQosSIP()", "DeactivateQosRTP(0)"}},
        {QOS_HIGHEST, QOS_LOWEST, {"ActivateQosSIP(5)", "ActivateQosRTP(0,0)"}},
        {QOS_LOWEST, QOS_HIGH, {"ActivateQosSIP(0)", "ActivateQosRTP(0,3)"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.expected[0]);
        control.ClearCalls();
        ConfigInfo.tCallQOS = c.call;
        ConfigInfo.tMediaQOS = c.media;
        EXPECT_TRUE(vax->EnableSIP(1));
        EXPECT_EQ(control.CallsOf(
                      {"ActivateQosSIP", "DeactivateQosSIP", "ActivateQosRTP", "DeactivateQosRTP"}),
                  c.expected);
    }

    control.ClearCalls();
    // The chained assignment turns off echo/noise cancellation and AGC together.
    ConfigInfo.bEnableEchoNoiseCancellation = ConfigInfo.bEnableAGC = false;
    ConfigInfo.bEnableMicBoost = false;
    EXPECT_TRUE(vax->EnableSIP(1));
    const auto processing = [this] {
        return control.CallsOf({"EnableEchoNoiseCancellation", "DisableEchoNoiseCancellation",
                                "EnableAGC", "DisableAGC", "EnableMicBoost", "DisableMicBoost"});
    };
    EXPECT_EQ(processing(),
              (Calls{"DisableEchoNoiseCancellation()", "DisableAGC()", "DisableMicBoost()"}));
    control.ClearCalls();
    ConfigInfo.bEnableEchoNoiseCancellation = ConfigInfo.bEnableAGC = true;
    ConfigInfo.bEnableMicBoost = true;
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(processing(),
              (Calls{"EnableEchoNoiseCancellation()", "EnableAGC(8000)", "EnableMicBoost()"}));
}

// DTMF_NONE disables all three forced modes. Any other mode enables only its own mode and disables
// nothing. The volume is always sent last.
TEST_F(VaxTest, DtmfModes) {
    struct Case {
        TDTMF_OPT mode;
        Calls expected;
    };
    const Case table[] = {
        {DTMF_NONE,
         {"DisableForceInbandDTMF(0)", "DisableForceRfc2833DTMF(0)", "DisableForceInfoDTMF(0)",
          "SetDTMFVolume(7)"}},
        {DTMF_INBAND, {"EnableForceInbandDTMF(0)", "SetDTMFVolume(7)"}},
        {DTMF_OUTBAND, {"EnableForceRfc2833DTMF(0)", "SetDTMFVolume(7)"}},
        {DTMF_SIPINFO, {"EnableForceInfoDTMF(0)", "SetDTMFVolume(7)"}},
    };
    ConfigInfo.nDTMFVol = 7;
    for (const Case& c : table) {
        SCOPED_TRACE(c.mode);
        control.ClearCalls();
        ConfigInfo.tDTMF = c.mode;
        EXPECT_TRUE(vax->EnableSIP(1));
        EXPECT_EQ(control.CallsOf({"EnableForceInbandDTMF", "DisableForceInbandDTMF",
                                   "EnableForceRfc2833DTMF", "DisableForceRfc2833DTMF",
                                   "EnableForceInfoDTMF", "DisableForceInfoDTMF", "SetDTMFVolume"}),
                  c.expected);
    }
}

// With registration turned off, both calls report success without contacting the proxy. The line
// keeps the registering state that the start gave it.
TEST_F(VaxTest, RegistrationOffRequestsNothingAndStaysRegistering) {
    ConfigInfo.bRegisterToProxy = false;
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_TRUE(vax->RegisterToProxy());
    EXPECT_TRUE(vax->UnRegisterToProxy());
    EXPECT_EQ(control.Count("RegisterToProxy("), 0);
    EXPECT_EQ(control.Count("UnRegisterToProxy("), 0);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
}

TEST_F(VaxTest, RefusedRegistrationIsShownButTheStartGoesOn) {
    ConfigInfo.bRegisterToProxy = true;
    ConfigInfo.nRegisterToProxyTime = 600;
    // The registration refusal (26, M4017) is shown, but the start still returns true and waits in
    // registering.
    control.FailNext("RegisterToProxy", 26);
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(control.CallsOf({"RegisterToProxy"}), Calls{"RegisterToProxy(600)"});
    EXPECT_EQ(Boxes(), Calls{Tr(TMsg::M4017)});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
}

// Keep-alive sends the configured period to the control and arms the periodic re-registration
// timer with the same number of seconds. With keep-alive off, neither happens.
TEST_F(VaxTest, KeepAliveSetsThePeriodicReRegistration) {
    ConfigInfo.bEnableKeepAlive = true;
    ConfigInfo.nKeepAliveTime = 30;
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(control.CallsOf({"EnableKeepAlive"}), Calls{"EnableKeepAlive(30)"});
    EXPECT_TRUE(TimerSchedules.bKeepAliveRegister);
    EXPECT_EQ(TimerSchedules.nKeepAliveRegisterTime, 30);

    control.ClearCalls();
    ConfigInfo.bEnableKeepAlive = false;
    EXPECT_TRUE(vax->EnableSIP(1));
    EXPECT_EQ(control.Count("EnableKeepAlive("), 0);
    EXPECT_FALSE(TimerSchedules.bKeepAliveRegister);
    EXPECT_EQ(TimerSchedules.nKeepAliveRegisterTime, 0);
}

// While the application runs, a failed unregistration is tried once. While closing, it is tried 11
// times in total, or until one succeeds.
TEST_F(VaxTest, UnRegistrationRetriesOnlyWhileClosing) {
    ConfigInfo.bRegisterToProxy = true;
    control.FailAlways("UnRegisterToProxy", 27);
    EXPECT_TRUE(vax->UnRegisterToProxy());
    EXPECT_EQ(control.Count("UnRegisterToProxy("), 1);

    control.ClearCalls();
    AppInfo.bIsRunning = false;
    EXPECT_TRUE(vax->UnRegisterToProxy());
    EXPECT_EQ(control.Count("UnRegisterToProxy("), 11);

    control.ClearCalls();
    control.Succeed("UnRegisterToProxy");
    // After two failures the third attempt succeeds, so exactly three calls are made. None of the
    // failures in this test raised a box.
    control.FailNext("UnRegisterToProxy", 27);
    control.FailNext("UnRegisterToProxy", 27);
    EXPECT_TRUE(vax->UnRegisterToProxy());
    EXPECT_EQ(control.Count("UnRegisterToProxy("), 3);
    EXPECT_TRUE(Boxes().empty());
}

// The closing stop runs four steps, and events that arrived earlier are processed during its
// waits.
TEST_F(VaxTest, ClosingStopLetsEventsRunBetweenItsSteps) {
    ConfigInfo.bRegisterToProxy = true;
    ASSERT_TRUE(vax->EnableSIP(1));
    control.ClearCalls();
    AppInfo.bIsRunning = false;
    // An engine event queued before the stop is handled during its first wait.
    std::size_t callsWhenEventRan = 0;
    // The timer fires once events are processed. A count of 2 means this happened after Disconnect
    // and CloseLine but before unregistration.
    QTimer::singleShot(0, [&] { callsWhenEventRan = control.Calls().size(); });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(vax->DisableSIP());
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(control.Calls(),
              (Calls{"Disconnect(0)", "CloseLine(0)", "UnRegisterToProxy()", "UnInitialize()"}));
    EXPECT_EQ(callsWhenEventRan, 2u);
    // The waits between steps total at least 1.5 s.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1500));

    control.ClearCalls();
    AppInfo.bIsRunning = true;
    // While the application runs, the same four steps are sent.
    EXPECT_TRUE(vax->DisableSIP());
    EXPECT_EQ(control.Calls().size(), 4u);
}

TEST_F(VaxTest, DeviceListsAndExactNameLookup) {
    // The "stale" entry proves that the list is replaced, not appended to.
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(vax->GetListAudioDeviceIn(names));
    EXPECT_EQ(names, (Calls{"Mic A", "Mic B"}));
    EXPECT_TRUE(vax->GetListAudioDeviceOut(names));
    EXPECT_EQ(names, (Calls{"Spk A", "Spk B"}));
    EXPECT_EQ(vax->GetAudioInDeviceTotal(), 2);
    EXPECT_EQ(vax->GetIDAudioDeviceIn("Mic B"), 1);
    // The lookup is exact and case-sensitive. A wrong case or an empty name gives -1.
    EXPECT_EQ(vax->GetIDAudioDeviceIn("mic b"), -1);
    EXPECT_EQ(vax->GetIDAudioDeviceOut("Spk A"), 0);
    EXPECT_EQ(vax->GetIDAudioDeviceOut(""), -1);

    // With no input devices, the list comes back empty but the call still reports success, and
    // every lookup gives -1.
    control.SetInputDevices({});
    EXPECT_TRUE(vax->GetListAudioDeviceIn(names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(vax->GetIDAudioDeviceIn("Mic A"), -1);
}

}  // namespace
}  // namespace qel::test

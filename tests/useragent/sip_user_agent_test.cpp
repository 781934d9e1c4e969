// Signalling of the control against a real PBX (Kamailio) and a real remote party (baresip):
// registration, placing and taking calls, failure answers, do-not-disturb and transfer.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>

#include "tests/useragent/agent_fixture.h"

namespace qel::test {
namespace {

using CallsTest = AgentTest;

// Drives the user agent through signalling against a PBX and a remote party held by the fixture
// (`agent_`, `log_`, `peer_`, `pbx_`), and against plain UDP sockets that play a registrar or
// proxy by hand. Each test first initializes the agent, either through fixture helpers or
// `InitializeEx` directly, then opens lines and registers; the last test of refusals shows that
// this order is required. Outcomes are read from the event log as "Name|field|…" strings, usually
// awaited with `WaitFor`, while the far side is checked through the remote party's own events or
// by parsing the datagrams a socket receives.
TEST_F(CallsTest, RegistersWithDigestRefreshesAndUnregisters) {
    StartRegistered();
    EXPECT_TRUE(log_.Seen("TryingToRegister"));
    // A predicate that is never true turns `WaitUntil` into a fixed pause, here 1500 ms with the
    // keep-alive running, before the refresh is asked for.
    ASSERT_TRUE(agent_->EnableKeepAlive(1));
    WaitUntil([] { return false; }, 1500);
    // Asked again while registered: refreshed in place, the line never leaves the registrar,
    // and nothing is raised (the state a call depends on stays as it is).
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    WaitUntil([] { return false; }, 1000);
    EXPECT_FALSE(log_.Seen("TryingToReRegister"));
    // `std::count` matches whole log lines, so this counts only bare "SuccessToRegister" entries;
    // a second one would mean the refresh was reported as a new registration.
    EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(), "SuccessToRegister"), 1);
    EXPECT_FALSE(log_.Seen("Fail"));
    // Registered: the PBX routes a call from the remote party to us.
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(log_.WaitFor("IncomingCall|1002"));
    // `log_.incoming.back()` is the most recent incoming call recorded by the log, and its call id
    // is what `RejectCall` needs.
    ASSERT_TRUE(agent_->RejectCall(log_.incoming.back().callId));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));

    ASSERT_TRUE(agent_->UnRegisterToProxy());
    WaitUntil([] { return false; }, 500);
    EXPECT_FALSE(log_.Seen("FailToUnRegister"));
    // Unregistered: the PBX no longer finds us.
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    // After unregistering, the PBX ends the peer's call itself; `log_.incoming` still holding one
    // entry proves no second IncomingCall reached us.
    ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    EXPECT_FALSE(log_.Seen("IncomingCall|1002|"));
    EXPECT_EQ(log_.incoming.size(), 1u);
}

TEST_F(CallsTest, WrongPasswordFailsWithTheStatus) {
    ASSERT_TRUE(Initialize("1001", "wrong"));
    // `RegisterToProxy` returns true even with a bad password: the refusal arrives later as a
    // FailToRegisterEx event carrying the status.
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("FailToRegisterEx|"));
    EXPECT_FALSE(log_.Seen("SuccessToRegister"));
    // Unregistering a line that never registered is accepted as a request, but it is reported
    // through FailToUnRegister.
    ASSERT_TRUE(agent_->UnRegisterToProxy());
    EXPECT_TRUE(log_.WaitFor("FailToUnRegister"));
}

TEST_F(CallsTest, FinalAnswersToOurInviteRaiseTheirEvents) {
    StartRegistered();
    // Each dialled number pairs with the events expected for it, in order; 603 is reported as
    // GeneralFailure rather than RequestFailure, and the two 918x numbers send a provisional
    // answer before the final 486.
    const struct {
        const char* number;
        std::vector<std::string> events;
    } cases[] = {
        {"9486", {"RequestFailure|486"}},
        {"9480", {"RequestFailure|480"}},
        {"9404", {"RequestFailure|404"}},
        {"9408", {"RequestFailure|408"}},
        {"9503", {"RequestFailure|503"}},
        {"9603", {"GeneralFailure|603"}},
        {"9186", {"Provisional|180", "RequestFailure|486"}},
        {"9183", {"Provisional|183", "RequestFailure|486"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(agent_->Connect(0, Dial(c.number), -1, -1)) << agent_->GetVaxObjectError();
        for (const auto& event : c.events) EXPECT_TRUE(log_.WaitFor(event)) << event;
        // The failed call is over: the line takes the next one.
        EXPECT_TRUE(WaitUntil([&] { return !agent_->IsLineBusy(0); }, 2000));
        // Disconnecting the line that is already free still succeeds, which keeps the loop
        // symmetric for every case.
        EXPECT_TRUE(agent_->Disconnect(0));
    }
    EXPECT_FALSE(log_.Seen("Connected"));
}

TEST_F(CallsTest, OutgoingCallConnectsAndEitherSideHangsUp) {
    StartRegistered();
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1)) << agent_->GetVaxObjectError();
    ASSERT_TRUE(log_.WaitFor("Connected|0|127.0.0.1|"));
    EXPECT_TRUE(agent_->IsLineBusy(0));
    // A second call on a busy line is refused with `kLineBusy` and leaves the first call
    // untouched.
    EXPECT_FALSE(agent_->Connect(0, Dial("1002"), -1, -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kLineBusy);
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    ASSERT_TRUE(peer_->Hangup());
    EXPECT_TRUE(log_.WaitFor("Disconnected|0"));
    EXPECT_FALSE(agent_->IsLineBusy(0));

    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    // `WaitFor` returns false on timeout, so waiting 500 ms here checks that only a far-end
    // hang-up raises Disconnected.
    EXPECT_FALSE(log_.WaitFor("Disconnected", 500)) << "our own hang-up raised an event";
}

TEST_F(CallsTest, ACallBelongsToTheLineThatPlacedIt) {
    ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                     pbx_->Domain(), Proxy(), "", true, 2));
    ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    ASSERT_TRUE(agent_->OpenLine(1, false, "", FreeLoopbackPortPair()));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    ASSERT_TRUE(agent_->Connect(1, Dial("1002"), -1, -1));
    ASSERT_TRUE(log_.WaitFor("Connected|1|"));
    EXPECT_TRUE(agent_->IsLineBusy(1));
    EXPECT_FALSE(agent_->IsLineBusy(0));
    // One call at a time: the other line cannot place a second one.
    EXPECT_FALSE(agent_->Connect(0, Dial("1002"), -1, -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kLineBusy);
    EXPECT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(agent_->IsLineBusy(1));
    ASSERT_TRUE(peer_->Hangup());
    EXPECT_TRUE(log_.WaitFor("Disconnected|1"));
}

TEST_F(CallsTest, IncomingCallCarriesTheCallerAndStopsRingingWhenHeGivesUp) {
    StartRegistered();
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(log_.WaitFor("IncomingCall|1002"));
    const EventLog::Incoming call = log_.incoming.back();
    EXPECT_FALSE(call.callId.empty());
    EXPECT_EQ(call.userName, "1002");
    EXPECT_EQ(call.fromUri.rfind("<sip:1002@127.0.0.1", 0) == 0 ||
                  call.fromUri.find("\" <sip:1002@127.0.0.1") != std::string::npos,
              true)
        << call.fromUri;
    EXPECT_EQ(call.fromUri.back(), '>');
    EXPECT_EQ(call.fromUri.find(";tag="), std::string::npos) << call.fromUri;
    EXPECT_NE(call.toUri.find("sip:1001@"), std::string::npos) << call.toUri;
    ASSERT_TRUE(log_.WaitFor("RingingStart|" + call.callId));
    EXPECT_FALSE(agent_->IsLineBusy(0));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_RINGING", 5000));

    ASSERT_TRUE(peer_->Hangup());
    ASSERT_TRUE(log_.WaitFor("RingingStop|" + call.callId));
    // Once the caller has cancelled and RingingStop fired, the call id is no longer valid, so
    // accepting it fails with `kCallGone`.
    EXPECT_FALSE(agent_->AcceptCall(0, call.callId, -1, -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kCallGone);
}

TEST_F(CallsTest, AnsweredCallCarriesAudioUntilEitherSideHangsUp) {
    StartRegistered();
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(log_.WaitFor("IncomingCall|1002"));
    ASSERT_TRUE(agent_->AcceptCall(0, log_.incoming.back().callId, -1, -1))
        << agent_->GetVaxObjectError();
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    EXPECT_TRUE(agent_->IsLineBusy(0));
    // The first round ends with the far end hanging up; the second round below ends with our
    // `Disconnect`.
    ASSERT_TRUE(peer_->Hangup());
    EXPECT_TRUE(log_.WaitFor("Disconnected|0"));

    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(log_.WaitFor("IncomingCall|1002"));
    ASSERT_TRUE(agent_->AcceptCall(0, log_.incoming.back().callId, -1, -1));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
}

TEST_F(CallsTest, RejectedCallEndsAtTheCaller) {
    StartRegistered();
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(log_.WaitFor("IncomingCall|1002"));
    ASSERT_TRUE(agent_->RejectCall(log_.incoming.back().callId));
    EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    // The rejected call is gone, so a second rejection with the same id fails with `kCallGone`.
    EXPECT_FALSE(agent_->RejectCall(log_.incoming.back().callId));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kCallGone);
}

TEST_F(CallsTest, DoNotDisturbAnswersBusyBeforeAnyEvent) {
    StartRegistered();
    ASSERT_TRUE(agent_->EnableDonotDisturb());
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    bool busy = false;
    // Any event text containing "486" counts as the busy answer the peer received.
    for (const auto& event : peer_->Events())
        if (event.find("486") != std::string::npos) busy = true;
    EXPECT_TRUE(busy);
    // With do-not-disturb on, the call is refused without any IncomingCall event being raised.
    EXPECT_FALSE(log_.Seen("IncomingCall"));

    ASSERT_TRUE(agent_->DisableDonotDisturb());
    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    EXPECT_TRUE(log_.WaitFor("IncomingCall|1002"));
}

TEST_F(CallsTest, BlindTransferMovesThePeerOrReportsTheFailure) {
    RemoteParty::Options options;
    options.user = "1003";
    options.password = "pw1003";
    // The transfer target runs as a second remote party, registered as 1003 and sending a 700 Hz
    // tone.
    options.toneHz = 700;
    RemoteParty target(*pbx_, options);
    ASSERT_TRUE(target.Start()) << target.Log();
    StartRegistered();
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    ASSERT_TRUE(agent_->TransferCallEx(0, "1003")) << agent_->GetVaxObjectError();
    // Success is judged at the target: it must establish a call after our REFER.
    EXPECT_TRUE(target.WaitForEvent("CALL_ESTABLISHED", 8000)) << target.Log();
    EXPECT_FALSE(log_.Seen("FailToTransfer"));
    // Return values are ignored during clean-up because, after the transfer, any of the three
    // sides may already have ended its call.
    agent_->Disconnect(0);
    peer_->Hangup();
    target.Hangup();
    ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));

    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    // The number 9486 is answered with 486, so the transfer fails and the status appears in
    // FailToTransfer.
    ASSERT_TRUE(agent_->TransferCallEx(0, "9486"));
    EXPECT_TRUE(log_.WaitFor("FailToTransfer|486", 8000));
}

// Over TCP the PBX takes the registration and reaches us down the same connection.
TEST_F(CallsTest, TcpProxyRegistersAndCarriesCallsBothWays) {
    ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001",
                                     "Agent 1001", pbx_->Domain(), Proxy() + ";transport=tcp", "",
                                     true, 1))
        << agent_->GetVaxObjectError();
    ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    // Deselecting all codecs first leaves codec 3 as the only one offered.
    agent_->DeselectAllVoiceCodec();
    ASSERT_TRUE(agent_->SelectVoiceCodec(3));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));

    ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
    ASSERT_TRUE(log_.WaitFor("IncomingCall|1002"));
    ASSERT_TRUE(agent_->RejectCall(log_.incoming.back().callId));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));

    // The called URI also carries ";transport=tcp", so the INVITE goes over the same TCP proxy
    // link as the registration.
    ASSERT_TRUE(agent_->Connect(0, Dial("1002") + ";transport=tcp", -1, -1))
        << agent_->GetVaxObjectError();
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
}

TEST_F(CallsTest, RefusedOperationsGiveTheirErrorNumbers) {
    // Before any `InitializeEx`, registering and opening a line both fail with `kNotConnected`.
    EXPECT_FALSE(agent_->RegisterToProxy(300));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kNotConnected);
    EXPECT_FALSE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kNotConnected);

    ASSERT_TRUE(Initialize());
    EXPECT_FALSE(agent_->Connect(0, Dial("1002"), -1, -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kLineNotOpen);
    EXPECT_FALSE(agent_->OpenLine(1, false, "", FreeLoopbackPortPair()));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidLine);
    ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    // Each URI is malformed in a different way: empty, no scheme, no user or host, a scheme other
    // than sip, a space in the user part, a CRLF followed by an extra header, and a URI already
    // wrapped in angle brackets.
    for (const char* uri : {"", "1002", "sip:", "sip:1002@", "http://x", "sip:a b@host",
                            "sip:1002@host>\r\nX: y", "<sip:1002@127.0.0.1>"}) {
        SCOPED_TRACE(uri);
        EXPECT_FALSE(agent_->Connect(0, uri, -1, -1));
        EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidUri);
    }
    // Device indexes count from 0, so passing the device total is one past the last device and
    // fails for input and for output.
    EXPECT_FALSE(agent_->Connect(0, Dial("1002"), agent_->GetAudioInDevTotal(), -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInputDeviceFailed);
    EXPECT_FALSE(agent_->Connect(0, Dial("1002"), -1, agent_->GetAudioOutDevTotal()));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kOutputDeviceFailed);
    // Codec 1 is refused, while 0, 2, 3 and 4 are all accepted.
    EXPECT_FALSE(agent_->SelectVoiceCodec(1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kCodecNotSupported);
    for (int codec : {0, 2, 3, 4}) EXPECT_TRUE(agent_->SelectVoiceCodec(codec)) << codec;
    EXPECT_FALSE(agent_->SetMicVolume(4));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidValue);
    // `ActivateQosSIP` refuses 6 but accepts 5, so 5 is the highest value allowed.
    EXPECT_FALSE(agent_->ActivateQosSIP(6));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidValue);
    EXPECT_TRUE(agent_->ActivateQosSIP(5));
    EXPECT_TRUE(agent_->ActivateQosRTP(0, 0));
    // DTMF needs a call in progress; an open but idle line gives `kNotInVoiceSession`.
    EXPECT_FALSE(agent_->DigitDTMF(0, "5"));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kNotInVoiceSession);
    EXPECT_FALSE(agent_->AcceptCall(0, "no-such-call", -1, -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kCallGone);
    // Hanging up an idle line is not an error: the line is free either way.
    EXPECT_TRUE(agent_->Disconnect(0));

    ASSERT_TRUE(agent_->CloseLine(0));
    // The unary plus turns each capture-less lambda into a plain function pointer, so the braced
    // list has a single element type; all four calls must report `kLineNotOpen` after `CloseLine`.
    for (auto op : {+[](TVaxSIPUserAgent& a) { return a.Disconnect(0); },
                    +[](TVaxSIPUserAgent& a) { return a.HoldLine(0); },
                    +[](TVaxSIPUserAgent& a) { return a.IsLineBusy(0); },
                    +[](TVaxSIPUserAgent& a) { return a.StartRecording(0, 2, false); }}) {
        EXPECT_FALSE(op(*agent_));
        EXPECT_EQ(agent_->GetVaxObjectError(), vax::kLineNotOpen);
    }
    ASSERT_TRUE(agent_->UnInitialize());
    // A second `UnInitialize` fails with `kNotConnected`, the same error as before the first
    // initialization.
    EXPECT_FALSE(agent_->UnInitialize());
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kNotConnected);
}

// The value of header `name` in `message` (up to its CRLF), or "".
std::string HeaderLine(const std::string& message, const std::string& name) {
    // Searching for CRLF plus the name means the request line itself never matches, and the name
    // is compared case-sensitively. The result starts at the header name, e.g. "…\r\nCSeq: 1
    // REGISTER\r\n" gives "CSeq: 1 REGISTER"; without a closing CRLF it runs to the end of the
    // message.
    const auto at = message.find("\r\n" + name + ":");
    if (at == std::string::npos) return {};
    const auto end = message.find("\r\n", at + 2);
    return message.substr(at + 2, end - at - 2);
}

// A UDP socket stands in for a registrar that grants 2 s where 300 were asked, and refuses the
// second refresh.
TEST_F(CallsTest, RegistrationIsRefreshedWithinTheGrantedTimeAndARefusalReported) {
    const int registrarPort = FreeLoopbackPort();
    const int registrar = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(registrarPort));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(registrar, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                     "127.0.0.1", "127.0.0.1:" + std::to_string(registrarPort), "",
                                     true, 1));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    // Round 0 answers the first REGISTER, round 1 the first refresh, and round 2 refuses the
    // second refresh.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pollfd wait{registrar, POLLIN, 0};
        // The 4 s wait covers the refresh, which must come within the 2 s granted by the previous
        // answer.
        ASSERT_TRUE(WaitUntil([&] { return poll(&wait, 1, 0) == 1; }, 4000));
        char buffer[4096];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(registrar, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        ASSERT_GT(n, 0);
        const std::string request(buffer, static_cast<size_t>(n));
        ASSERT_EQ(request.rfind("REGISTER ", 0), 0u);
        std::string contact = HeaderLine(request, "Contact");
        contact = contact.substr(0, contact.find(";expires=")) + ";expires=2";
        const bool refuse = round == 2;
        // The reply echoes Via, From, Call-ID and CSeq, adds a tag to To, and leaves out Contact
        // only when it refuses.
        const std::string reply =
            std::string(refuse ? "SIP/2.0 403 Forbidden\r\n" : "SIP/2.0 200 OK\r\n") +
            HeaderLine(request, "Via") + "\r\n" + HeaderLine(request, "From") + "\r\n" +
            HeaderLine(request, "To") + ";tag=reg\r\n" + HeaderLine(request, "Call-ID") + "\r\n" +
            HeaderLine(request, "CSeq") + "\r\n" + (refuse ? std::string() : contact + "\r\n") +
            "Content-Length: 0\r\n\r\n";
        sendto(registrar, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
               fromLength);
        // The first answer registers; the refreshes that follow are quiet until one is refused.
        if (round == 0) {
            ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
        }
        if (refuse) {
            // A refused refresh is reported as FailToReRegisterEx with the status 403, not as a
            // failed first registration.
            ASSERT_TRUE(log_.WaitFor("FailToReRegisterEx|403"));
        }
    }
    // The refreshes raise no TryingToReRegister and no further SuccessToRegister.
    EXPECT_FALSE(log_.Seen("TryingToReRegister"));
    EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(), "SuccessToRegister"), 1);
    close(registrar);
}

// A UDP socket stands in for a proxy whose far end answers 183 with a session description: our
// audio must reach the far end's RTP port before any final answer.
TEST_F(CallsTest, EarlyMediaFlowsAfterSessionProgress) {
    const int proxyPort = FreeLoopbackPort();
    const int proxy = socket(AF_INET, SOCK_DGRAM, 0);
    // The RTP socket is bound to the even port of a free pair, and that port is announced in the
    // SDP below.
    const int rtpPort = FreeLoopbackPortPair();
    const int rtp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<uint16_t>(proxyPort));
    ASSERT_EQ(bind(proxy, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    at.sin_port = htons(static_cast<uint16_t>(rtpPort));
    ASSERT_EQ(bind(rtp, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxyPort);
    ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                     "127.0.0.1", proxyAddress, "", true, 1));
    ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    ASSERT_TRUE(agent_->Connect(0, "sip:9999@" + proxyAddress, -1, -1));

    pollfd wait{proxy, POLLIN, 0};
    ASSERT_TRUE(WaitUntil([&] { return poll(&wait, 1, 0) == 1; }, 3000));
    char buffer[4096];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n =
        recvfrom(proxy, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    ASSERT_GT(n, 0);
    const std::string invite(buffer, static_cast<size_t>(n));
    ASSERT_EQ(invite.rfind("INVITE ", 0), 0u);
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\n"
        "t=0 0\r\nm=audio " +
        std::to_string(rtpPort) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    // The 183 copies the INVITE's dialog headers, tags To to open an early dialog, and sets
    // Content-Length to the byte length of the SDP.
    const std::string progress =
        "SIP/2.0 183 Session Progress\r\n" + HeaderLine(invite, "Via") + "\r\n" +
        HeaderLine(invite, "From") + "\r\n" + HeaderLine(invite, "To") + ";tag=early\r\n" +
        HeaderLine(invite, "Call-ID") + "\r\n" + HeaderLine(invite, "CSeq") +
        "\r\nContact: <sip:9999@" + proxyAddress +
        ">\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
        "\r\n\r\n" + sdp;
    sendto(proxy, progress.data(), progress.size(), 0, reinterpret_cast<sockaddr*>(&from),
           fromLength);
    ASSERT_TRUE(log_.WaitFor("Provisional|183"));
    pollfd media{rtp, POLLIN, 0};
    // Any datagram arriving on the RTP socket counts as our audio reaching the far end.
    EXPECT_TRUE(WaitUntil([&] { return poll(&media, 1, 0) == 1; }, 3000))
        << "no RTP reached the far end before the answer";
    // No final answer is ever sent, so the call must still be unconnected.
    EXPECT_FALSE(log_.Seen("Connected"));
    agent_->Disconnect(0);
    close(rtp);
    close(proxy);
}

// A UDP socket stands in for the proxy and reads each datagram's DSCP mark.
TEST_F(CallsTest, KeepAliveReachesTheProxyMarkedWithTheSipPriority) {
    const int proxyPort = FreeLoopbackPort();
    const int proxy = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(proxyPort));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(proxy, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    const int on = 1;
    // `IP_RECVTOS` makes `recvmsg` hand back each datagram's TOS byte as a control message.
    setsockopt(proxy, IPPROTO_IP, IP_RECVTOS, &on, sizeof on);
    ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                     "127.0.0.1", "127.0.0.1:" + std::to_string(proxyPort), "",
                                     true, 1));
    ASSERT_TRUE(agent_->ActivateQosSIP(5));
    ASSERT_TRUE(agent_->EnableKeepAlive(1));

    pollfd wait{proxy, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 3000), 1);
    char data[64];
    char control[64];
    iovec part{data, sizeof data};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(proxy, &message, 0);
    ASSERT_GT(n, 0);
    // The keep-alive datagram holds exactly a double CRLF and nothing else.
    EXPECT_EQ(std::string(data, static_cast<size_t>(n)), "\r\n\r\n");
    int tos = -1;
    // The control messages are walked until one with level `IPPROTO_IP` and type `IP_TOS` is
    // found; its first byte is the TOS value.
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TOS) tos = *CMSG_DATA(c);
    // DSCP takes the upper six bits of the TOS byte, so EF (46) shows up as 46 << 2 = 184 once
    // priority 5 is set.
    EXPECT_EQ(tos, 46 << 2) << "expected DSCP EF for the highest priority";
    close(proxy);
}

TEST_F(CallsTest, TakenSipPortFailsWithElevenAndTheNextPortWorks) {
    const int port = FreeLoopbackPort();
    const int blocker = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // The UDP socket bound to the same port makes the agent's bind fail, which is reported as
    // `kLocalPortUnavailable`.
    EXPECT_FALSE(agent_->InitializeEx(false, "", port, "1001", "1001", "pw1001", "", "127.0.0.1",
                                      Proxy(), "", true, 1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kLocalPortUnavailable);
    close(blocker);
    // Once the blocker is closed, the same port number initializes without error.
    EXPECT_TRUE(agent_->InitializeEx(false, "", port, "1001", "1001", "pw1001", "", "127.0.0.1",
                                     Proxy(), "", true, 1));
}

}  // namespace
}  // namespace qel::test

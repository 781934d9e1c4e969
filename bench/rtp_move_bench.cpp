// A far end that moves its media in the middle of a call (direct media between phones, an SBC's
// failover): the time from its re-INVITE leaving to our first RTP packet at the new address,
// median of several moves. Reference, measured the same way in the same run: a re-INVITE that
// keeps the address, timed to our next packet there (the packet interval bounds both).
// The moves start once our audio runs: a null sound card's first capture comes up to 2 s after
// the call starts, and no packet of ours leaves before it.
// Usage: rtp_move_bench [--short]   (5 moves instead of 20)

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/support/rtp_port.h"
#include "tests/support/scripted_caller.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

// Sends a re-INVITE putting the media on `to` and returns the milliseconds to our first RTP
// packet there; -1 when none came within 2 s.
double ReInviteToFirstPacketMs(test::ScriptedCaller& caller, test::RtpPort& to) {
    to.ReadRtp();  // what the last move left
    const std::string sdp = caller.Offer("0", "a=rtpmap:0 PCMU/8000\r\n", to.Port());
    const auto start = Clock::now();
    caller.ReInvite(sdp);
    while (Clock::now() - start < std::chrono::seconds(2)) {
        caller.Poll();
        if (to.ReadRtp(1))
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    return -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool shortRun = argc > 1 && std::string(argv[1]) == "--short";
    const int moves = shortRun ? 5 : 20;

    test::NullAudio audio;
    if (!audio.Start()) {
        std::fprintf(stderr, "sound server failed:\n%s\n", audio.Log().c_str());
        return 1;
    }
    TVaxSIPUserAgent agent;
    test::EventLog log;
    agent.SetEventListener(&log);
    const int sipPort = test::FreeLoopbackPort();
    if (!agent.InitializeEx(false, "", sipPort, "1001", "1001", "pw1001", "", "127.0.0.1",
                            "127.0.0.1:" + std::to_string(test::FreeLoopbackPort()), "", true, 1) ||
        !agent.OpenLine(0, false, "", test::FreeLoopbackPortPair())) {
        std::fprintf(stderr, "control failed: %d\n", agent.GetVaxObjectError());
        return 1;
    }
    agent.DeselectAllVoiceCodec();
    agent.SelectVoiceCodec(3);

    test::ScriptedCaller caller("rtp-move@127.0.0.1");
    caller.Invite(sipPort, caller.Offer("0", "a=rtpmap:0 PCMU/8000\r\n"));
    const auto polled = [&](const std::function<bool()>& done, int ms) {
        return test::WaitUntil(
            [&] {
                caller.Poll();
                return done();
            },
            ms);
    };
    if (!polled([&] { return !log.incoming.empty(); }, 5000) ||
        !agent.AcceptCall(0, caller.CallId(), -1, -1) ||
        !polled([&] { return caller.RtpReceived() > 0; }, 5000)) {
        std::fprintf(stderr, "the call carried no audio\n%s", log.Dump().c_str());
        return 1;
    }

    test::RtpPort first, second;
    test::RtpPort* at = &first;
    ReInviteToFirstPacketMs(caller, *at);  // off the caller's own port
    std::vector<double> moved, kept;
    for (int i = 0; i < moves; ++i) {
        kept.push_back(ReInviteToFirstPacketMs(caller, *at));
        at = at == &first ? &second : &first;
        moved.push_back(ReInviteToFirstPacketMs(caller, *at));
        polled([] { return false; }, 100);  // the ACKs go out, the events are taken
    }
    const auto lost = [](const std::vector<double>& v) {
        return std::count(v.begin(), v.end(), -1);
    };
    const double move = Median(moved), keep = Median(kept);
    std::printf(
        "re-INVITE moving the media to our first RTP packet at the new address: median %.2f ms "
        "over %d moves, %ld without a packet within 2 s (target under 50 ms); re-INVITE keeping "
        "the address to our next packet there: median %.2f ms (ratio %.2f)\n",
        move, moves, static_cast<long>(lost(moved) + lost(kept)), keep,
        keep > 0 ? move / keep : 0.0);
    agent.Disconnect(0);
    polled([&] { return caller.ByeReceived(); }, 2000);
    return 0;
}

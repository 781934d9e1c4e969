// What a G.711 call costs the sound server: a private PulseAudio with a null sink, Kamailio and
// an answering baresip (its audio a tone and a file, so it never touches the sound server) on
// loopback. The same call is made twice, each time with the microphone and speaker on the sound
// server: by our control (this process) and by a second baresip with ALSA's default device,
// PulseAudio's plugin, as a desktop has it. Reported for each: the sound server's CPU and the
// caller's own, in % of one core; reference: the sound server with no call, measured the same
// way in the same run.
// Usage: sound_server_bench [--short]   (5 s instead of 20 s per measurement)
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/support/process_figures.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

struct Share {
    double server = 0;  // % of one core
    double caller = 0;
};

// Turns the Qt loop for `ms` and returns the CPU shares spent meanwhile by the sound server and
// by `caller` (this process when it is 0).
Share Measure(pid_t server, pid_t caller, int ms) {
    const auto callerCpu = [caller] {
        return caller == 0 ? test::CpuSeconds() : test::CpuSeconds(caller);
    };
    const double serverBefore = test::CpuSeconds(server), callerBefore = callerCpu();
    const auto start = Clock::now();
    test::WaitUntil([] { return false; }, ms);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return {(test::CpuSeconds(server) - serverBefore) / wall * 100.0,
            (callerCpu() - callerBefore) / wall * 100.0};
}

// The call's audio is running on the sound server: a null card's first capture comes up to 2 s
// after the stream starts.
void LetAudioStart() {
    test::WaitUntil([] { return false; }, 3000);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool shortRun = argc > 1 && std::string(argv[1]) == "--short";
    const int ms = shortRun ? 5000 : 20000;

    test::NullAudio audio;
    test::Pbx pbx;
    if (!audio.Start() || !pbx.Start()) {
        std::fprintf(stderr, "fixtures failed:\n%s\n%s\n", audio.Log().c_str(), pbx.Log().c_str());
        return 1;
    }
    test::RemoteParty callee(pbx, {});
    if (!callee.Start()) {
        std::fprintf(stderr, "answering party failed:\n%s\n", callee.Log().c_str());
        return 1;
    }
    const pid_t server = audio.Pid();
    const Share idle = Measure(server, 0, ms);
    std::printf("sound server with no call: %.2f %% of one core\n", idle.server);

    {
        TVaxSIPUserAgent agent;
        test::EventLog log;
        agent.SetEventListener(&log);
        const std::string proxy = pbx.Host() + ":" + std::to_string(pbx.Port());
        if (!agent.InitializeEx(false, "", test::FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                pbx.Domain(), proxy, "", true, 1) ||
            !agent.OpenLine(0, false, "", test::FreeLoopbackPortPair()) ||
            !agent.RegisterToProxy(300) || !log.WaitFor("SuccessToRegister")) {
            std::fprintf(stderr, "our control did not register\n%s", log.Dump().c_str());
            return 1;
        }
        agent.DeselectAllVoiceCodec();
        agent.SelectVoiceCodec(3);  // G.711 u-law
        if (!agent.Connect(0, callee.Uri(), -1, -1) || !log.WaitFor("Connected")) {
            std::fprintf(stderr, "our call did not connect\n%s", log.Dump().c_str());
            return 1;
        }
        LetAudioStart();
        const Share ours = Measure(server, 0, ms);
        std::printf(
            "G.711 call by our control: sound server %.2f %% of one core, our process %.2f %%\n",
            ours.server, ours.caller);
        agent.Disconnect(0);
        callee.WaitForEvent("CALL_CLOSED", 5000);
    }

    test::RemoteParty::Options desktop;
    desktop.user = "1003";
    desktop.password = "pw1003";
    desktop.soundServer = true;
    // The buffer our media engine asks the sound server for is ours, not baresip's.
    unsetenv("PULSE_LATENCY_MSEC");
    test::RemoteParty reference(pbx, desktop);
    if (!reference.Start() || !reference.Dial(callee.Uri()) ||
        !reference.WaitForEvent("CALL_ESTABLISHED", 10000)) {
        std::fprintf(stderr, "baresip's call did not connect\n%s\n", reference.Log().c_str());
        return 1;
    }
    LetAudioStart();
    const Share theirs = Measure(server, reference.Pid(), ms);
    std::printf(
        "G.711 call by baresip (ALSA default device): sound server %.2f %% of one core, baresip "
        "%.2f %%\n",
        theirs.server, theirs.caller);
    reference.Hangup();
    return 0;
}

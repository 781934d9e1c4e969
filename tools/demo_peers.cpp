// The demo's peers: a local PBX and an answering party on loopback, from the test fixtures.
// Prints the PBX port (and, with --null-audio, the address of a private sound server with
// null sound cards), then waits for SIGTERM, SIGINT or SIGHUP and stops them by their PIDs.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"

int main(int argc, char** argv) {
    const bool nullAudio = argc > 1 && std::strcmp(argv[1], "--null-audio") == 0;

    // Blocked before any child starts; the fixtures give their children a clean mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGHUP);
    sigprocmask(SIG_BLOCK, &stop, nullptr);

    std::unique_ptr<qel::test::NullAudio> audio;
    if (nullAudio) {
        audio = std::make_unique<qel::test::NullAudio>();
        if (!audio->Start()) {
            std::fprintf(stderr, "demo: no sound server could be started\n%s\n",
                         audio->Log().c_str());
            return 1;
        }
    }
    qel::test::Pbx pbx;
    if (!pbx.Start()) {
        std::fprintf(stderr, "demo: the PBX did not start\n%s\n", pbx.Log().c_str());
        return 1;
    }
    qel::test::RemoteParty::Options party;
    party.user = "1002";
    party.password = "pw1002";
    party.autoAnswer = true;
    party.toneHz = 440;
    party.displayName = "Demo Party";
    qel::test::RemoteParty peer(pbx, party);
    if (!peer.Start()) {
        std::fprintf(stderr, "demo: the answering party did not start\n%s\n", peer.Log().c_str());
        return 1;
    }

    std::printf("PBX_PORT=%d\n", pbx.Port());
    if (audio) std::printf("PULSE_SERVER=%s\n", audio->ServerAddress().c_str());
    std::printf("READY\n");
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}

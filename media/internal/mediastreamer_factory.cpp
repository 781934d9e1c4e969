#include "internal/mediastreamer_factory.h"

#include <bctoolbox/logging.h>
#include <ortp/ortp.h>
#include <stdlib.h>

namespace qel::media {
namespace {

// mediastreamer2's PulseAudio streams ask for 20 ms of buffer, which has the sound server run
// the device every 5 ms and resample in tiny blocks: a call cost it over twice what the same call
// from an ALSA client costs. 60 ms lets it work in 15 ms blocks, near those clients. libpulse
// reads the variable as each stream connects; a value the user set is kept.
constexpr char kPulseLatencyMs[] = "60";

struct Factory {
    MSFactory* factory;

    Factory() {
        setenv("PULSE_LATENCY_MSEC", kPulseLatencyMs, 0);
        // mediastreamer2 and oRTP write every step to stderr by default; the program keeps no
        // log.
        bctbx_set_log_level_mask(nullptr, BCTBX_LOG_FATAL);
        ortp_init();
        // The VoIP filters without plugins (the packaged plugins pull in other toolkits).
        factory = ms_factory_new();
        ms_factory_init_voip(factory);
    }
    ~Factory() { ms_factory_destroy(factory); }
};

Factory& Instance() {
    static Factory instance;
    return instance;
}

}  // namespace

MSFactory* SharedFactory() { return Instance().factory; }

}  // namespace qel::media

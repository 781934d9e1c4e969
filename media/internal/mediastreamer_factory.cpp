#include "internal/mediastreamer_factory.h"

#include <bctoolbox/logging.h>
#include <ortp/ortp.h>

namespace qel::media {
namespace {

struct Factory {
    MSFactory* factory;

    Factory() {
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

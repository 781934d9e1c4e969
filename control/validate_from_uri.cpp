// Whether an incoming call's From value comes through one of the configured proxies.
#include <string>

#include "control/untValidate.h"
#include "core/from_uri.h"
#include "core/text_trim.h"
#include "core/untVariables.h"

namespace qel {

bool TValidate::ValidateFromURI(const std::string& sFromURI) {
    try {
        const std::string host = TrimControlsAndBlanks(FromUriHost(sFromURI));
        // A From without a host names no proxy, even when a proxy setting is blank.
        if (host.empty()) return false;
        return host == ConfigInfo.sSIPProxy1 || host == ConfigInfo.sSIPProxy2;
    } catch (...) {
        return false;
    }
}

}  // namespace qel

/*
 * Hands out the version string given by the QEL_VERSION macro.
 */
#include "core/version.h"

namespace qel {

const char* QelVersion() { return QEL_VERSION; }

}  // namespace qel

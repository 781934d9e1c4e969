#pragma once
// The package version, from the build's project version. Any thread.

namespace qel {

inline constexpr const char* kQelVersion = QEL_VERSION;

}  // namespace qel

#pragma once
// The package version, from the build's project version. Any thread.

namespace qel {

const char* QelVersion();

}  // namespace qel

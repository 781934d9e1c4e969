// A caller writes the From value: whatever it holds, the host found is a piece of it that
// holds no ':' (the port is never part of the host compared with the proxies).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/from_uri.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string uri(reinterpret_cast<const char*>(data), size);
    const std::string host = qel::FromUriHost(uri);
    qel::fuzz::Require(host.size() <= uri.size(), "host longer than the From value");
    qel::fuzz::Require(host.find(':') == std::string::npos, "host keeps a port");
    qel::fuzz::Require(host.empty() || uri.find(host) != std::string::npos,
                       "host is not a piece of the From value");
    return 0;
}

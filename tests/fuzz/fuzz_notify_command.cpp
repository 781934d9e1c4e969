// Anyone who reaches the SIP port writes the NOTIFY text: whatever it holds, reading it ends,
// keeps at most the allowed number of variables, and its dial string holds dial characters only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/notify_command.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const qel::TNotifyCommand command = qel::ParseNotifyCommand(text, "1001");
    qel::fuzz::Require(command.vVariables.size() <= qel::kMaxNotifyVariables,
                       "more variables than the working values hold");
    qel::fuzz::Require(command.sDest.size() <= text.size(), "destination longer than the text");
    qel::fuzz::Require(command.sVariables.empty() || command.bDestination,
                       "variables joined without a destination");
    for (char ch : qel::CleanDialNumber(command.sDest))
        qel::fuzz::Require((ch >= '0' && ch <= '9') || ch == '*' || ch == '#',
                           "a dial string with another character");
    return 0;
}

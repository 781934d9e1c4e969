// Any local program of the user can write to the hand-off socket: whatever the record data,
// the list read from it holds only whole, non-empty strings that fit in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dial_argument.h"
#include "core/handoff_record.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t units = 0;
    for (const std::u16string& argument : qel::ParseHandOffList(bytes)) {
        qel::fuzz::Require(!argument.empty(), "an empty string in the list");
        qel::fuzz::Require(argument.find(u'\0') == std::u16string::npos, "a zero inside a string");
        units += argument.size() + 1;
    }
    qel::fuzz::Require(2 * units <= size, "the list is longer than the data");
    // The same bytes as one argument: a dial request's text is never longer than it.
    const std::string argument(bytes);
    if (const auto text = qel::DialRequestText(argument))
        qel::fuzz::Require(text->size() <= argument.size(), "request text longer than argument");
    return 0;
}

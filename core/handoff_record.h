#pragma once
// The record a later start hands to the running copy over its local socket: a 32-bit tag,
// a 32-bit size and that many bytes of data, the arguments as zero-terminated UTF-16LE
// strings followed by one more zero. The running copy answers with a 32-bit 1 when it
// took the record. After it (or alone, without arguments) comes the notification: the
// notification tag with size 0. Pure functions; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

inline constexpr std::uint32_t kHandOffTag = 0x314C4551;              // "QEL1"
inline constexpr std::uint32_t kHandOffNotificationTag = 0x4E4C4551;  // "QELN"
inline constexpr std::uint32_t kHandOffAccepted = 1;
inline constexpr std::size_t kHandOffHeaderBytes = 8;
// Far more than any command line; a larger size is refused before anything is read.
inline constexpr std::uint32_t kMaxHandOffDataBytes = 1u << 20;

struct THandOffHeader {
    std::uint32_t nTag = 0;
    std::uint32_t nSize = 0;
};

// The whole record for `arguments` (the program's arguments, not its path).
std::string BuildHandOffRecord(const std::vector<std::u16string>& arguments);
std::string BuildHandOffNotification();
std::string BuildHandOffAnswer(std::uint32_t answer);

// The first eight bytes of `bytes` as a header; `bytes` must hold them.
THandOffHeader ReadHandOffHeader(std::string_view bytes);
std::uint32_t ReadHandOffAnswer(std::string_view bytes);

// The strings of a record's data in order, up to the first empty one. A last string
// without its terminator is not taken: the record was cut short.
std::vector<std::u16string> ParseHandOffList(std::string_view data);

}  // namespace qel

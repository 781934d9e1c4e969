/*
 * Encodes and decodes the hand-off record, its answer and the notification, writing every integer
 * and UTF-16 unit little-endian byte by byte so the host's byte order does not matter.
 * ParseHandOffList reads back the data part that BuildHandOffRecord writes.
 */
#include "core/handoff_record.h"

namespace qel {
namespace {

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads the four bytes starting at at; the caller must supply at least at + 4 bytes.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void PutU16(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

std::string BuildHandOffRecord(const std::vector<std::u16string>& arguments) {
    std::string data;
    for (const std::u16string& argument : arguments) {
        for (char16_t unit : argument) PutU16(data, unit);
        PutU16(data, 0);
    }
    // The extra zero is the empty string that ends the list: one argument "ab" gives the eight
    // data bytes 61 00 62 00 00 00 00 00 and a 16-byte record.
    PutU16(data, 0);
    std::string record;
    PutU32(record, kHandOffTag);
    PutU32(record, static_cast<std::uint32_t>(data.size()));
    return record + data;
}

std::string BuildHandOffNotification() {
    std::string record;
    PutU32(record, kHandOffNotificationTag);
    PutU32(record, 0);
    return record;
}

std::string BuildHandOffAnswer(std::uint32_t answer) {
    std::string bytes;
    PutU32(bytes, answer);
    return bytes;
}

THandOffHeader ReadHandOffHeader(std::string_view bytes) {
    return {GetU32(bytes, 0), GetU32(bytes, 4)};
}

std::uint32_t ReadHandOffAnswer(std::string_view bytes) { return GetU32(bytes, 0); }

std::vector<std::u16string> ParseHandOffList(std::string_view data) {
    std::vector<std::u16string> list;
    std::u16string current;
    // i + 1 < size leaves out a trailing odd byte.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                (static_cast<unsigned char>(data[i + 1]) << 8));
        if (unit != 0) {
            current += unit;
            continue;
        }
        // The first empty string, normally the closing extra zero, ends the list; data after it is
        // not read.
        if (current.empty()) break;
        list.push_back(std::move(current));
        current.clear();
    }
    return list;
}

}  // namespace qel

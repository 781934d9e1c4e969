#pragma once
// Reading a header of a SIP message that a test's raw socket received.

#include <strings.h>

#include <string>

namespace qel::test {

// The value of header `name` (case-insensitive, leading blanks skipped), or "" when absent.
inline std::string SipHeader(const std::string& msg, const std::string& name) {
    for (size_t at = msg.find("\r\n"); at != std::string::npos; at = msg.find("\r\n", at)) {
        at += 2;
        if (msg.compare(at, 2, "\r\n") == 0) break;
        if (strncasecmp(msg.c_str() + at, name.c_str(), name.size()) == 0 &&
            msg[at + name.size()] == ':') {
            size_t value = at + name.size() + 1;
            while (msg[value] == ' ') ++value;
            return msg.substr(value, msg.find("\r\n", value) - value);
        }
    }
    return "";
}

}  // namespace qel::test

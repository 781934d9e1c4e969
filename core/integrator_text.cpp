/*
 * Builds the display-name text handed to the integrator. The two separators stand in for '#' and
 * ':', and every other byte can be percent-encoded. A separate helper strips the line breaks from
 * a text.
 */
#include "core/integrator_text.h"

#include <cctype>

namespace qel {
namespace {

std::string ReplaceAll(std::string text, char what, const std::string& with) {
    std::string out;
    for (char ch : text) {
        if (ch == what)
            out += with;
        else
            out += ch;
    }
    return out;
}

bool Unreserved(unsigned char ch) {
    return std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~';
}

// Encodes byte by byte as '%' and two uppercase hex digits, so a space becomes "%20" and the two
// UTF-8 bytes of "é" become "%C3%A9". ASCII letters, digits and "-._~" pass unchanged.
std::string Encoded(char ch, bool urlEncode) {
    const auto byte = static_cast<unsigned char>(ch);
    if (!urlEncode || Unreserved(byte)) return std::string(1, ch);
    static const char kHex[] = "0123456789ABCDEF";
    return {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
}

}  // namespace

std::string PrepareIntegratorText(const std::string& text, const std::string& separator1,
                                  const std::string& separator2, bool urlEncode) {
    // The first separator goes through the second replacement as well.
    const std::string forHash = ReplaceAll(separator1, ':', separator2);
    std::string out;
    for (char ch : text) {
        if (ch == '#')
            out += forHash;
        else if (ch == ':')
            out += separator2;
        else
            out += Encoded(ch, urlEncode);
    }
    return out;
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (char ch : text)
        if (ch != '\r' && ch != '\n') line += ch;
    return line;
}

}  // namespace qel

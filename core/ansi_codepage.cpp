#include "core/ansi_codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace qel {

namespace {

constexpr const char* kCodePage = "WINDOWS-1252";
constexpr char kDefaultChar = '?';

// Bytes Windows-1252 leaves undefined; iconv refuses them both ways.
bool IsUndefinedAnsiByte(unsigned int c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert to ") + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns the errno that stopped it (0 when all was read).
    int Convert(const char*& in, size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            char* src = const_cast<char*>(in);
            const size_t r = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            const int err = errno;
            in = src;
            out.append(buffer, dst);
            if (r == static_cast<size_t>(-1) && err != E2BIG) return err;
        }
        return 0;
    }

  private:
    iconv_t cd_;
};

// Length of the valid UTF-8 sequence at the start of s and its code point; 0 when invalid.
size_t DecodeUtf8(std::string_view s, unsigned int& cp) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t len;
    unsigned int min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    Converter conv(kCodePage, "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    const char* in = utf8.data();
    size_t left = utf8.size();
    while (left > 0) {
        if (conv.Convert(in, left, out) == 0) break;
        // Stopped on a character the code page lacks, or on bytes that are not UTF-8.
        unsigned int cp = 0;
        const size_t len = DecodeUtf8(std::string_view(in, left), cp);
        out.push_back(len > 0 && IsUndefinedAnsiByte(cp) ? static_cast<char>(cp) : kDefaultChar);
        const size_t skip = len > 0 ? len : 1;
        in += skip;
        left -= skip;
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    Converter conv("UTF-8", kCodePage);
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 2);
    const char* in = ansi.data();
    size_t left = ansi.size();
    while (left > 0) {
        if (conv.Convert(in, left, out) == 0) break;
        // Only an undefined byte stops this direction; it becomes U+0080..U+009F.
        const auto c = static_cast<unsigned char>(*in);
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        ++in;
        --left;
    }
    return out;
}

}  // namespace qel

/*
 * Decodes UTF-8, then rebuilds the string one code point at a time. It drops the bidirectional
 * embedding, override, isolate and mark characters and the C0 and C1 control ranges.
 */
#include "ui/display_text.h"

#include <QList>

namespace qel {

namespace {

bool IsBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

QString SafeDisplayText(const std::string& text) {
    // fromUtf8 turns every invalid sequence into U+FFFD.
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    out.reserve(decoded.size());
    // Going through toUcs4 walks whole code points, so surrogate pairs are checked and kept
    // together.
    for (const char32_t c : decoded.toUcs4()) {
        if (IsBidiControl(c) || IsControl(c)) continue;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

}  // namespace qel

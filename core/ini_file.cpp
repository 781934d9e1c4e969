/*
 * Reads and writes single values of an INI-style text file in place. Locate walks the text line by
 * line through LineReader and reports where the wanted section and key sit. ReadIniValue takes the
 * text after '=' from that spot. WriteIniValue uses the same spot to replace the value, to add the
 * key after the section's last non-blank line, or to add a new section at the end. It then hands
 * the whole new text to ReplaceWholeFile. Section and key names compare with ASCII letters folded.
 */
#include "core/ini_file.h"

#include <stdexcept>

#include "core/text_trim.h"
#include "core/whole_file_io.h"

namespace qel {

namespace {

constexpr mode_t kNewFileMode = 0600;  // the file holds the account's password
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Folds only the ASCII letters A to Z, so other bytes must match exactly; names of different
// length fail at once.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// One line: its text [begin, end) without the line ending, and where the next line starts.
struct Line {
    size_t begin = 0, end = 0, next = 0;
};

// Where a section and key sit in the text, as far as they exist.
struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;
    size_t equals = 0;     // position of the key line's '='
    Line lastSectionLine;  // last non-blank line of the section, where a new key follows
};

// Hands out the lines of a text one by one, skipping a leading UTF-8 byte-order mark. An empty
// text gives no line, and a final LF gives no extra empty line, because reading stops at the end.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {
        if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) pos_ = kUtf8Bom.size();
    }
    bool Next(Line& line) {
        if (pos_ >= text_.size()) return false;
        const size_t nl = text_.find('\n', pos_);
        line.begin = pos_;
        line.end = nl == std::string_view::npos ? text_.size() : nl;
        line.next = nl == std::string_view::npos ? text_.size() : nl + 1;
        // "a\r\n" gives begin 0, end 1 and next 3; a CR anywhere other than just before the LF
        // stays part of the line.
        if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
        pos_ = line.next;
        return true;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// The section name of a "[name]" line; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimWhitespace(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    // Uses the last ']' and drops anything after it, so "[ Main ] ;note" names "Main"; a '[' line
    // without any ']' is no section.
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimWhitespace(line.substr(1, close - 1));
}

Location Locate(std::string_view text, std::string_view section, std::string_view key) {
    Location loc;
    LineReader reader(text);
    Line line;
    bool inSection = false;
    while (reader.Next(line)) {
        const std::string_view lineText = text.substr(line.begin, line.end - line.begin);
        if (const auto name = SectionName(lineText)) {
            // Only the first section of that name counts.
            if (inSection) break;
            inSection = SameName(*name, section);
            if (inSection) {
                loc.sectionFound = true;
                // The header is the starting point, so a key added to an empty section lands right
                // below it.
                loc.lastSectionLine = line;
            }
            continue;
        }
        if (!inSection) continue;
        const std::string_view trimmed = TrimWhitespace(lineText);
        if (trimmed.empty()) continue;
        // Comment lines count as section content too, so a new key goes after a trailing comment.
        loc.lastSectionLine = line;
        if (trimmed.front() == ';') continue;
        // The key name is everything before the first '=' on the line, trimmed; a line without '='
        // is skipped.
        const size_t eq = lineText.find('=');
        if (eq == std::string_view::npos || !SameName(TrimWhitespace(lineText.substr(0, eq)), key))
            continue;
        loc.keyFound = true;
        loc.keyLine = line;
        loc.equals = line.begin + eq;
        return loc;
    }
    return loc;
}

void CheckName(std::string_view name, std::string_view what, std::string_view forbidden) {
    // Rejects an empty name, a name with whitespace at either end (which would not match again
    // after the trimming Locate does), and a name holding any forbidden character. The NUL in the
    // forbidden sets is included by the explicit lengths given at the calls.
    if (TrimWhitespace(name).empty() || TrimWhitespace(name) != name ||
        name.find_first_of(forbidden) != std::string_view::npos)
        throw std::invalid_argument("invalid settings " + std::string(what) + " name '" +
                                    std::string(name) + "'");
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key) {
    std::optional<std::string> text;
    try {
        text = ReadWholeFile(file);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    if (!text) return std::nullopt;
    const Location loc = Locate(*text, section, key);
    if (!loc.keyFound) return std::nullopt;
    const std::string_view value = TrimWhitespace(
        std::string_view(*text).substr(loc.equals + 1, loc.keyLine.end - loc.equals - 1));
    return std::string(value.substr(0, kIniMaxValueChars));
}

std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view defaultText) {
    auto value = ReadIniValue(file, section, key);
    return value ? std::move(*value) : std::string(defaultText.substr(0, kIniMaxValueChars));
}

void WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value) {
    CheckName(section, "section", std::string_view("[]\r\n\0", 5));
    CheckName(key, "key", std::string_view("=[;\r\n\0", 6));
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("settings value for '" + std::string(key) +
                                    "' holds a line break");

    std::string text = ReadWholeFile(file).value_or(std::string());
    const size_t firstNl = text.find('\n');
    // Follows the file's first line ending: LF only when no CR comes before it. An empty file, or
    // one with no LF at all, gets CRLF.
    const std::string eol =
        firstNl != std::string::npos && (firstNl == 0 || text[firstNl - 1] != '\r') ? "\n" : "\r\n";
    const std::string entry = std::string(key) + "=" + std::string(value);
    const Location loc = Locate(text, section, key);
    if (loc.keyFound) {
        // Only the text after '=' changes; the key's spelling and any blank before '=' stay, so
        // "Key = old" becomes "Key =new".
        text.replace(loc.equals + 1, loc.keyLine.end - loc.equals - 1, value);
    } else if (loc.sectionFound) {
        const Line& after = loc.lastSectionLine;
        // When the section's last line is also the file's last and has no LF, the line break goes
        // before the entry instead of after it.
        const bool ended = after.next > 0 && text[after.next - 1] == '\n';
        text.insert(after.next, (ended ? "" : eol) + entry + (ended ? eol : ""));
    } else {
        if (!text.empty() && text.back() != '\n') text += eol;
        text += "[" + std::string(section) + "]" + eol + entry + eol;
    }
    ReplaceWholeFile(file, text, kNewFileMode);
}

}  // namespace qel

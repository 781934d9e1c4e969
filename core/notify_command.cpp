/*
 * Parses a NOTIFY text line by line into a TNotifyCommand. Each line is lowercased and searched
 * anywhere for fixed markers, which match in any case. The first From, To, command and destination
 * lines found set their flags. The command, destination and variable values come from that line's
 * ':'-separated fields, split by SplitNotifyFields and trimmed by Field. The variables are also
 * joined into one "#name#value" text.
 */
#include "core/notify_command.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/text_trim.h"
#include "core/untTranslate.h"

namespace qel {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Contains(const std::string& lowerLine, const std::string& needle) {
    // The needle is lowered here, so callers pass markers in their usual case, and the login
    // inside the To marker also matches in any case.
    return lowerLine.find(Lower(needle)) != std::string::npos;
}

std::string Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? TrimControlsAndBlanks(fields[index]) : std::string();
}

// Lines end at LF; a CR before it is part of the line break.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop runs once more past a final LF, so "a\r\nb\n" gives "a", "b" and "", and an empty
    // text gives one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

// `QelVar:"a:b""c"x:val` gives "QelVar", then the quoted `a:b"c` with the stray x skipped, then
// "val". A trailing ':' adds an empty last field, and an empty line gives one empty field.
std::vector<std::string> SplitNotifyFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Whatever follows the closing quote up to the next ':' is not part of the field.
            while (i < line.size() && line[i] != ':') ++i;
        } else {
            const std::size_t colon = std::min(line.find(':', i), line.size());
            field = line.substr(i, colon - i);
            i = colon;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) break;
        ++i;  // the ':'
    }
    return fields;
}

TNotifyCommand ParseNotifyCommand(const std::string& text, const std::string& sAuthLogin) {
    TNotifyCommand c;
    const std::string toMarker = "To: <sip:" + sAuthLogin + "@";
    bool anyCompleteVariable = false;
    for (const std::string& line : SplitLines(text)) {
        const std::string lower = Lower(line);
        if (!c.bFrom && Contains(lower, "From: \"Qel\" <sip:")) c.bFrom = true;
        if (!c.bTo && Contains(lower, toMarker)) c.bTo = true;
        if (!c.bCommand && Contains(lower, "QelCmnd:")) {
            c.bCommand = true;
            // The command word is the field after the marker, so "QelCmnd:QelPhoneDial" gives
            // "QelPhoneDial".
            c.sCommand = Field(SplitNotifyFields(line), 1);
        }
        if (!c.bDestination && Contains(lower, "QelDest:")) {
            c.bDestination = true;
            c.sDest = Field(SplitNotifyFields(line), 1);
        }
        // Unlike the other markers, every variable line counts, up to kMaxNotifyVariables. A line
        // with fewer than three fields still adds an entry, with its missing parts empty.
        if (Contains(lower, "QelVar") &&
            c.vVariables.size() < static_cast<std::size_t>(kMaxNotifyVariables)) {
            const std::vector<std::string> fields = SplitNotifyFields(line);
            if (fields.size() >= 3) anyCompleteVariable = true;
            c.vVariables.push_back({Field(fields, 1), Field(fields, 2)});
        }
    }
    // Built only when there is a destination and at least one line with a name and a value field;
    // name "n" with value "v" gives "#n#v". Once built, it includes the incomplete entries too.
    if (c.bDestination && anyCompleteVariable)
        for (const TNotifyVariable& v : c.vVariables)
            c.sVariables += "#" + v.sName + "#" + v.sValue;
    return c;
}

std::string CleanDialNumber(const std::string& text) {
    std::string number;
    for (char ch : text)
        if ((ch >= '0' && ch <= '9') || ch == '*' || ch == '#') number += ch;
    return number;
}

std::string NotifyLogText(const TNotifyCommand& command) {
    // The translated success text follows the command word directly, and CRLF separates the three
    // lines.
    return command.sCommand + Tr(TMsg::NotifyLogSuccess) + "\r\nQelDest: " + command.sDest +
           "\r\nQelVar: " + command.sVariables;
}

}  // namespace qel

/*
 * Answers the information-only options. A help flag anywhere in the arguments prints the usage,
 * else a version flag prints title and version, and either yields exit code 0; help wins when both
 * appear.
 */
#include "program/command_line.h"

#include <algorithm>

#include "core/untTranslate.h"
#include "core/version.h"

namespace qel {

std::optional<int> HandleInformationOption(const std::vector<std::string>& arguments,
                                           std::ostream& out) {
    const auto has = [&](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (has("--help") || has("-h")) {
        out << Tr(TMsg::CommandLineUsage);
        return 0;
    }
    if (has("--version")) {
        out << Tr(TMsg::Title) << " " << QelVersion() << "\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace qel

// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line.h"

#include <string_view>

#include "build_settings.h"

namespace tovrin::editor {
namespace {

constexpr std::string_view kUsage = "Использование: nveditor [ФАЙЛ]\n";
constexpr std::string_view kHelp =
    "Редактор викторин Tovrin Engine. ФАЙЛ — проект (.nvk), который откроется в окне\n"
    "редактора, как по команде «Открыть проект».\n"
    "\n"
    "  --help     показать эту справку\n"
    "  --version  показать версию\n";

CommandLine refuse(std::string_view reason) {
    return {CommandLine::Action::Refuse, std::nullopt,
            "nveditor: " + std::string(reason) + "\n" + std::string(kUsage)};
}

}  // namespace

CommandLine readCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        if (!optionsEnded && text == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (text == "--help" || text == "-h")) {
            return {CommandLine::Action::PrintHelp, std::nullopt,
                    std::string(kUsage) + std::string(kHelp)};
        } else if (!optionsEnded && text == "--version") {
            return {CommandLine::Action::PrintVersion, std::nullopt,
                    "nveditor (Tovrin Engine) " + std::string(build::kKitVersion) + "\n"};
        } else if (!optionsEnded && text.size() > 1 && text.front() == '-') {
            return refuse("неизвестный ключ «" + std::string(text) + "»");
        } else if (line.projectFile) {
            return refuse("можно открыть только один файл");
        } else if (text.empty()) {
            return refuse("пустое имя файла");
        } else {
            line.projectFile = std::string(text);
        }
    }
    return line;
}

}  // namespace tovrin::editor

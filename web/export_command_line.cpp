// SPDX-License-Identifier: GPL-2.0-or-later
#include "export_command_line.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace tovrin::web {
namespace {

// Turns the arguments of nvexport into one ExportCommandLine. They are read from left to right,
// and the first one that asks for help or the version, or must be refused, decides the result at
// once; otherwise the names gather, and exactly two of them make an export. A refusal puts its
// reason before the usage text, and an argument quoted in it goes through shownOnTerminal first,
// so its control characters are printed as visible escapes.
constexpr std::string_view kUsage =
    "Использование: nvexport ПАПКА-ВИКТОРИНЫ СТРАНИЦА.html\n"
    "               nvexport --scorm ПАПКА-ВИКТОРИНЫ ПАКЕТ.zip\n";
constexpr std::string_view kHelp =
    "Сохраняет викторину Tovrin Engine как одну веб-страницу, которая играет её в любом\n"
    "браузере, без установки и без сети. ПАПКА-ВИКТОРИНЫ — папка, которую играет читалка:\n"
    "source.nvk … source7.nvk, картинка первой страницы и music.wav. Ошибки, которые показала\n"
    "бы читалка, печатаются и показываются на странице в те же моменты. СТРАНИЦА.html\n"
    "заменяется только готовой страницей целиком.\n"
    "\n"
    "  --scorm    записать пакет SCORM 1.2 (zip со страницей) для системы обучения,\n"
    "             например Moodle: страница сообщит ей, что ученик начал викторину и что\n"
    "             ответил на каждой её странице\n"
    "  --help     показать эту справку\n"
    "  --version  показать версию\n"
    "\n"
    "Код выхода 0, когда страница (пакет) записана; 1, когда записать её не удалось; 2 при\n"
    "ошибке в аргументах.\n";

ExportCommandLine refuse(std::string_view reason) {
    ExportCommandLine line;
    line.action = ExportCommandLine::Action::Refuse;
    line.text = "nvexport: " + std::string(reason) + "\n" + std::string(kUsage);
    return line;
}

}  // namespace

ExportCommandLine readExportCommandLine(std::span<const char* const> arguments) {
    std::vector<std::string_view> names;
    bool optionsEnded = false;
    bool scorm = false;
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        // Only the first "--" is swallowed. After it "-quiz" is a name, and so is a second "--",
        // but empty names and backslashes are still refused.
        if (!optionsEnded && text == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (text == "--help" || text == "-h")) {
            return {ExportCommandLine::Action::PrintHelp,
                    {},
                    {},
                    std::string(kUsage) + std::string(kHelp)};
        } else if (!optionsEnded && text == "--version") {
            return {ExportCommandLine::Action::PrintVersion,
                    {},
                    {},
                    "nvexport (Tovrin Engine) " TOVRIN_KIT_VERSION "\n"};
        } else if (!optionsEnded && text == "--scorm") {
            // Only a flag is set, so the option may stand before, between or after the two names.
            scorm = true;
        } else if (!optionsEnded && text.size() > 1 && text.front() == '-') {
            return refuse("неизвестный ключ «" + shownOnTerminal(text) + "»");
        } else if (text.empty()) {
            return refuse("пустое имя");
        } else if (text.find('\\') != std::string_view::npos) {
            // The kit's names take "\" for a separator; a host name holding one would name
            // another file.
            return refuse("имя с «\\» не поддерживается: " + shownOnTerminal(text));
        } else {
            names.push_back(text);
        }
    }
    if (names.size() != 2) {
        return refuse("нужны два имени: папка викторины и файл страницы");
    }
    return {
        ExportCommandLine::Action::Export, std::string(names[0]), std::string(names[1]), {}, scorm};
}

std::string shownOnTerminal(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    char escape[8];
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // At the last byte this is 0, so a trailing 0xC2 is copied as it is and nothing past the
        // end is read.
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else if (byte == 0xC2 && (next & 0xE0) == 0x80) {
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            shown += escape;
            ++at;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

}  // namespace tovrin::web

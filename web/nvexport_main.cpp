// SPDX-License-Identifier: GPL-2.0-or-later
// nvexport: a quiz folder saved as one web page that plays it in any browser, or as a SCORM 1.2
// package holding that page. What the reader would show in an error box is printed too; the page
// is written only when it is whole.
#include <cstdio>
#include <new>
#include <span>

#include "error_box_text.h"
#include "export_command_line.h"
#include "failure_texts.h"
#include "failures.h"
#include "reader_export_assets.h"
#include "web_export.h"

namespace {

void printFailure(const std::string& text) {
    std::fprintf(stderr, "nvexport: %s\n", tovrin::web::shownOnTerminal(text).c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    using tovrin::web::ExportCommandLine;
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const ExportCommandLine line =
        tovrin::web::readExportCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    switch (line.action) {
        case ExportCommandLine::Action::PrintHelp:
        case ExportCommandLine::Action::PrintVersion:
            std::fputs(line.text.c_str(), stdout);
            return 0;
        case ExportCommandLine::Action::Refuse:
            std::fputs(line.text.c_str(), stderr);
            return 2;
        case ExportCommandLine::Action::Export:
            break;
    }

    std::printf("Викторина: %s\n", tovrin::web::shownOnTerminal(line.folder).c_str());
    std::fflush(stdout);
    try {
        tovrin::web::ReaderExportAssets assets;
        const tovrin::web::ExportReport report = tovrin::web::exportQuiz(
            {line.folder, std::nullopt}, line.output, assets, {},
            line.scorm ? tovrin::web::PageFormat::Scorm : tovrin::web::PageFormat::Plain);
        if (!report.failures.empty()) {
            std::printf("%s\n", tovrin::web::kPageFailuresHeading);
            std::fflush(stdout);
        }
        for (const std::string& failure : report.failures) {
            printFailure(failure);
        }
        std::printf("%s: %s, %zu КБ\n", line.scorm ? "Пакет SCORM" : "Страница",
                    tovrin::web::shownOnTerminal(line.output).c_str(),
                    (report.pageBytes + 1023) / 1024);
        return 0;
    } catch (const tovrin::Exception& failure) {
        printFailure(tovrin::errorBoxText(failure.Message()));
    } catch (const std::bad_alloc&) {
        printFailure(tovrin::errorBoxText(tovrin::texts::kOutOfMemory));
    }
    return 1;
}

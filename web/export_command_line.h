// SPDX-License-Identifier: GPL-2.0-or-later
// nvexport's command line: the quiz's folder and the page (or with --scorm, the SCORM package) to
// write, or --help and --version.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tovrin::web {

struct ExportCommandLine {
    enum class Action {
        Export,        // export `folder` to `output`
        PrintHelp,     // print `text` and end with success
        PrintVersion,  // print `text` and end with success
        Refuse,        // print `text` on the error stream and end with a usage error
    };
    Action action = Action::Export;
    std::string folder;
    std::string output;
    std::string text;
    // `output` is a SCORM 1.2 package holding the page.
    bool scorm = false;
};

// The arguments after the program's name.
ExportCommandLine readExportCommandLine(std::span<const char* const> arguments);

// `text` as a terminal may show it: each control character, C1 included (which a quiz's file
// names may hold), written as an escape ("\x1b", "\u009b") instead of acted on.
std::string shownOnTerminal(std::string_view text);

}  // namespace tovrin::web

// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's command line: at most one project file, opened once the editor window shows, as
// a file manager passes it; --help and --version as every program answers them.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tovrin::editor {

struct CommandLine {
    enum class Action {
        Run,           // start the editor, with projectFile when one was given
        PrintHelp,     // print `output` and end with success
        PrintVersion,  // print `output` and end with success
        Refuse,        // print `output` on the error stream and end with a usage error
    };
    Action action = Action::Run;
    std::optional<std::string> projectFile;
    std::string output;
};

// The arguments after the program's name.
CommandLine readCommandLine(std::span<const char* const> arguments);

}  // namespace tovrin::editor

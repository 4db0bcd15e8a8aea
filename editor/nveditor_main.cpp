// SPDX-License-Identifier: GPL-2.0-or-later
// nveditor: the splash window, then the editor window, until Exit or the editor window closes.
// A project file named on the command line opens in the editor window once it shows.
#include <cstddef>
#include <cstdio>
#include <span>

#include "application.h"
#include "command_line.h"
#include "editor_assets.h"
#include "editor_window.h"
#include "quiz_play.h"
#include "splash_window.h"

int main(int argc, char* argv[]) {
    using tovrin::editor::CommandLine;
    // The arguments after the program's name; a program started with none at all has none.
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const CommandLine commandLine =
        tovrin::editor::readCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    switch (commandLine.action) {
        case CommandLine::Action::PrintHelp:
        case CommandLine::Action::PrintVersion:
            std::fputs(commandLine.output.c_str(), stdout);
            return 0;
        case CommandLine::Action::Refuse:
            std::fputs(commandLine.output.c_str(), stderr);
            return 2;
        case CommandLine::Action::Run:
            break;
    }

    tovrin::Application app("nveditor");
    app.setTitle("Tovrin Engine");
    app.setWindowIcon(tovrin::editor::assets::windowIcon());
    // Lets a Wayland desktop match the windows to their desktop entry and icon.
    app.setDesktopFileName(QStringLiteral("org.tovrin.Engine"));
    // What a session that ended before its reader did left behind.
    tovrin::editor::sweepPlayFolders();
    app.AddWindow(tovrin::editor::Form1);
    app.AddWindow(tovrin::editor::Form2);
    if (commandLine.projectFile) {
        tovrin::editor::Form2->openWhenShown(*commandLine.projectFile);
    }
    app.RunEventLoop();
    return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "program.h"

#include <QStandardPaths>

namespace tovrin::e2e {

// Starts a program under test as a child process, and asks pactl whether sound can be played. The
// environment is a copy, in which the display and platform given here replace earlier values.
// Everything is set before start(), as a QProcess applies these settings at launch.
bool startProgram(QProcess& program, const QString& path, const QString& folder,
                  const QString& display, QProcessEnvironment environment) {
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(path, {});
    return program.waitForStarted();
}

bool soundServerRunning() {
    if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        return false;
    }
    // A server with no sink cannot play either.
    QProcess pactl;
    // The short list has one line for each sink, so empty output means no sink even when pactl
    // succeeds.
    pactl.start(QStringLiteral("pactl"), {"list", "short", "sinks"});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0 && !pactl.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace tovrin::e2e

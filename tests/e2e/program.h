// SPDX-License-Identifier: GPL-2.0-or-later
// Starting a built program as a user would: in a folder of its own, on a real X display.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace tovrin::e2e {

// Starts `path` in `folder` on `display` through the xcb platform, in the given environment
// (this process's when none is given); false when it does not start. The caller's QProcess ends
// the program when it is destroyed.
bool startProgram(QProcess& program, const QString& path, const QString& folder,
                  const QString& display,
                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// Whether a sound server with a sink answers here, so that the reader's music can open.
bool soundServerRunning();

}  // namespace tovrin::e2e

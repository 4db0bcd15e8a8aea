// Starting a built program as a user would: in a folder of its own, on a real X display.
#pragma once

#include <QProcess>
#include <QString>

namespace tovrin::e2e {

// Starts `path` in `folder` on `display` through the xcb platform; false when it does not start.
// The caller's QProcess ends the program when it is destroyed.
bool startProgram(QProcess& program, const QString& path, const QString& folder,
                  const QString& display);

// Whether a sound server with a sink answers here, so that the reader's music can open.
bool soundServerRunning();

}  // namespace tovrin::e2e

// SPDX-License-Identifier: GPL-2.0-or-later
#include "private_x_server.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace tovrin::test {
namespace {

// Runs an Xvfb process and learns from its output which display it took. start launches it, waits
// for a whole line within this limit and keeps the number as the display name. The destructor ends
// the process if it still runs.
constexpr int kStartTimeoutMs = 15000;

QString xvfbPath() {
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
}

}  // namespace

PrivateXServer::~PrivateXServer() {
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }
}

bool PrivateXServer::available() {
    return !xvfbPath().isEmpty();
}

bool PrivateXServer::start(QSize screen) {
    // -displayfd 1: the server picks a free display and writes its number on stdout.
    const QString size = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    xvfb_.start(xvfbPath(), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", size});
    if (!xvfb_.waitForStarted()) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waiting for a whole line keeps a number from being read half written. The short waits let
    // the total limit be checked in between.
    while (!xvfb_.canReadLine() && timer.elapsed() < kStartTimeoutMs) {
        xvfb_.waitForReadyRead(100);
    }
    const QString number = QString::fromLatin1(xvfb_.readLine()).trimmed();
    if (number.isEmpty()) {
        return false;
    }
    display_ = ":" + number;
    return true;
}

}  // namespace tovrin::test

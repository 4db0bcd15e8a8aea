// SPDX-License-Identifier: GPL-2.0-or-later
// A private X server (Xvfb) for tests that start the built programs as a user would.
#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

namespace tovrin::test {

class PrivateXServer {
public:
    PrivateXServer() = default;
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    static bool available();
    // Starts Xvfb with one screen of the given size on a display it picks itself; false when it
    // does not come up.
    bool start(QSize screen = QSize(1280, 1024));
    // ":<number>", for DISPLAY.
    const QString& display() const { return display_; }

private:
    QProcess xvfb_;
    QString display_;
};

}  // namespace tovrin::test

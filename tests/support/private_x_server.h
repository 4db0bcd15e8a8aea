// A private X server (Xvfb) for tests that start the built programs as a user would.
#pragma once

#include <QProcess>
#include <QString>

namespace tovrin::test {

class PrivateXServer {
public:
    PrivateXServer() = default;
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    static bool available();
    // Starts Xvfb on a display it picks itself; false when it does not come up.
    bool start();
    // ":<number>", for DISPLAY.
    const QString& display() const { return display_; }

private:
    QProcess xvfb_;
    QString display_;
};

}  // namespace tovrin::test

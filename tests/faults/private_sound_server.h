// SPDX-License-Identifier: GPL-2.0-or-later
// A PulseAudio server of the test's own, whose only sink writes to a pipe; it can be killed and
// started again on the same socket.
#pragma once

#include <QProcess>
#include <QString>

namespace tovrin::test {

class PrivateSoundServer {
public:
    // Points this process's sound clients at `runtimeDir`; call before anything plays a sound.
    static void useRuntimeDir(const QString& runtimeDir);

    explicit PrivateSoundServer(QString runtimeDir) : runtimeDir_(std::move(runtimeDir)) {}
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    static bool available();
    // Starts the server and waits until its sink is there; false when it does not come up.
    bool start();
    // Kills the server at once, as a crash would.
    void kill();
    // Stops the server where it stands (SIGSTOP): it takes connections and answers none. Until
    // `resume`.
    void pause();
    void resume();
    // The streams it plays for its clients right now.
    int playingStreams() const;
    QString log() const;

private:
    QString runtimeDir_;
    QProcess server_;
};

}  // namespace tovrin::test

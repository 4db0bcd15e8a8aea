// SPDX-License-Identifier: GPL-2.0-or-later
#include "private_sound_server.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace tovrin::test {
namespace {

// Runs a pulseaudio process on a given runtime folder and asks it about sinks and streams through
// the pactl command. useRuntimeDir comes first, because pactl inherits this process's environment
// and finds the server by it. After kill, start may run again: the folder, and so the socket's
// path, stays the same, and the log is appended to.
constexpr int kStartTimeoutMs = 15000;
const QString kSinkName = QStringLiteral("tovrin_faults");

QString pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // A paused server answers nothing, so pactl would hang; after 5 seconds the caller gets an
    // empty string.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

void PrivateSoundServer::useRuntimeDir(const QString& runtimeDir) {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(runtimeDir) + "/pulse/native");
}

PrivateSoundServer::~PrivateSoundServer() {
    kill();
}

bool PrivateSoundServer::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

bool PrivateSoundServer::start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
    // Only the server's copy loses the variable; pactl still needs it in this process.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(runtimeDir_ + "/pulseaudio.log", QIODevice::Append);
    server_.start(QStringLiteral("pulseaudio"),
                  {"--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                   "-n", "--load=module-native-protocol-unix",
                   "--load=module-pipe-sink file=" + runtimeDir_ +
                       "/sink.fifo sink_name=" + kSinkName + " use_system_clock_for_timing=yes"});
    if (!server_.waitForStarted()) {
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // The deadline is looked at only between polls, and one poll may take 5 seconds: begun at 14
    // s, it can end at 19 s.
    while (!deadline.hasExpired() && server_.state() == QProcess::Running) {
        if (pactl({"list", "short", "sinks"}).contains(kSinkName)) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void PrivateSoundServer::pause() {
    ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
}

void PrivateSoundServer::resume() {
    ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
}

void PrivateSoundServer::kill() {
    // Without a process processId() is 0, and signalling 0 would reach this process's whole group.
    if (server_.state() != QProcess::NotRunning) {
        resume();
        server_.kill();
        server_.waitForFinished(5000);
    }
}

int PrivateSoundServer::playingStreams() const {
    // pactl prints one line per stream, so two streams give 2; no answer gives 0.
    return static_cast<int>(pactl({"list", "short", "sink-inputs"}).count(u'\n'));
}

QString PrivateSoundServer::log() const {
    QFile file(runtimeDir_ + "/pulseaudio.log");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace tovrin::test

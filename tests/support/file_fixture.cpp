// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_fixture.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace tovrin::test {
namespace {

// Gives tests a temporary working folder, whole-file reads and writes, and steps run in a forked
// child. The child's text comes back through a pipe, and its exit status decides whether the
// parent accepts it. Changing user inside the child leaves the test process with its own rights.
constexpr uid_t kNobody = 65534;

}  // namespace

ScratchFolder::ScratchFolder() : previous_(QDir::currentPath()) {
    entered_ = folder_.isValid() && QDir::setCurrent(folder_.path());
}

ScratchFolder::~ScratchFolder() {
    // This body runs before folder_ is destroyed, so the process has left the folder by the time
    // it is deleted.
    QDir::setCurrent(previous_);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(path));
    }
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll();
}

std::optional<std::string> runInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        const std::string result = body();
        std::size_t written = 0;
        while (written < result.size()) {
            const ssize_t n = ::write(channel[1], result.data() + written, result.size() - written);
            if (n <= 0) {
                ::_exit(1);
            }
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t got = 0;
    // Read to end of file before waiting: a child whose text overfills the pipe blocks until
    // someone reads it.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed write (1), a refused change of user (2) or a signal discards any text already
    // received.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> runAsNobody(const std::function<std::string()>& body) {
    return runInChild([&] {
        // Groups go first, as setuid gives up the right to change them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        return body();
    });
}

}  // namespace tovrin::test

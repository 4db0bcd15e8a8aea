/*
 * Gives tests whole-file writes and reads, and a way to run a step in a forked process whose text
 * comes back through a pipe, so that a step may give up root for good while the test process keeps
 * its rights.
 */
#include "file_fixture.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cstdlib>

namespace tovrin::test {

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

std::string runInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string result = body();
        const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    ssize_t got = 0;
    // Reading to the end before waitpid keeps a child with more text than the pipe holds from
    // blocking.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "crashed";
}

void becomeNobody() {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() != 0) {
        return;
    }
    // Groups and group id go first: after setuid has given up root, the process may no longer
    // change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(2);
    }
}

}  // namespace tovrin::test

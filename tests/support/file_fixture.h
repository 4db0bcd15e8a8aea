// SPDX-License-Identifier: GPL-2.0-or-later
// Small helpers for tests over real files: write and read bytes, run a step in a child process.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

namespace tovrin::test {

// A new empty folder, the current one for as long as it lives; the previous one is current again
// when it goes, and the folder goes with all it holds.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder could not be made or entered.
    bool isValid() const { return entered_; }
    QString path() const { return folder_.path(); }

private:
    QString previous_;
    QTemporaryDir folder_;
    bool entered_ = false;
};

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// Runs `body` in a forked child and returns the text it returned; nothing when the child did
// not end normally. Lets a test change what only a whole process can: its user, its limits.
std::optional<std::string> runInChild(const std::function<std::string()>& body);

// The same, as the unprivileged user 65534 when run as root (root writes through permission
// bits); nothing when that user cannot be taken on.
std::optional<std::string> runAsNobody(const std::function<std::string()>& body);

}  // namespace tovrin::test

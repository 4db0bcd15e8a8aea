// Small helpers for tests over real files: write and read bytes, run a step in a child process.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace tovrin::test {

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// Runs `body` in a forked child and returns the text it returned, or "crashed".
// Lets a test change what only a whole process can: its user, its limits.
std::string runInChild(const std::function<std::string()>& body);

// Drops the child to the unprivileged user nobody, so that file permissions apply.
void becomeNobody();

}  // namespace tovrin::test

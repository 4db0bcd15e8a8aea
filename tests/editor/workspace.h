// SPDX-License-Identifier: GPL-2.0-or-later
// A scratch working directory for a test, with helpers to lay out and read its files.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <string>

namespace tovrin::editor::test {

// Becomes the working directory; the previous one is restored at the end.
class Workspace {
public:
    Workspace() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~Workspace() { QDir::setCurrent(previous_); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    QString path(const QString& name = QString()) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }
    // The path as the commands speak it.
    std::string name(const QString& relative) const { return path(relative).toStdString(); }
    void write(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    void makeDir(const QString& name) const { QVERIFY(QDir(path()).mkpath(name)); }
    // The file's bytes; a null array when it cannot be read, an empty one for an empty file.
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return QByteArray();
        }
        const QByteArray content = file.readAll();
        return content.isNull() ? QByteArray("") : content;
    }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    QStringList entries() const {
        return QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace tovrin::editor::test

// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_play.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

#include "cp1251.h"
#include "failures.h"
#include "file_names.h"
#include "page_files.h"

namespace tovrin::editor {
namespace {

// Runs the reader, then removes its folder, whatever became of the editor, and also when the
// desktop session ends them both with SIGTERM or SIGHUP. The names come as arguments, never
// inside the script.
const QString kPlayThenRemove = QStringLiteral(
    "trap 'rm -rf -- \"$2\"' EXIT; trap 'exit 129' HUP; trap 'exit 143' TERM; \"$1\"; exit $?");

const QString kPlayFolderPrefix = QStringLiteral("tovrin-play-");

// A play folder younger than this may still be being filled for a reader about to start.
constexpr qint64 kPlayFolderStartSeconds = 60;

// The folders some process of this user works in: a reader playing a play folder works in it.
QSet<QString> foldersInUse() {
    QSet<QString> folders;
    for (const QString& process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString folder =
            QFileInfo(QStringLiteral("/proc/%1/cwd").arg(process)).symLinkTarget();
        if (!folder.isEmpty()) {
            folders.insert(folder);
        }
    }
    return folders;
}

[[noreturn]] void fail(const QString& text) {
    throw Exception(text.toStdString());
}

}  // namespace

QStringList namesPlayed(std::string_view pictureName, std::size_t page) {
    QStringList names;
    for (std::size_t other = 1; other <= player::kPageCount; ++other) {
        if (other != page) {
            names << QString::fromLatin1(player::pageFile(other));
        }
    }
    names << QString::fromLatin1(player::kMusicFile);
    const QString picture = QString::fromStdString(hostPath(cp1251::toUtf8(pictureName)));
    if (!picture.isEmpty() && !picture.startsWith('/')) {
        const QString first = picture.section('/', 0, 0);
        // Never the page's own name: the page written there would go through the link into the
        // quiz's own page.
        if (!first.isEmpty() && first != QStringLiteral(".") && first != QStringLiteral("..") &&
            first != QString::fromLatin1(player::pageFile(page)) && !names.contains(first)) {
            names << first;
        }
    }
    return names;
}

QString readerProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath(QStringLiteral("nvreader")),
                                     here.filePath(QStringLiteral("../reader/nvreader"))}) {
        const QFileInfo program(candidate);
        if (program.isFile() && program.isExecutable()) {
            return program.canonicalFilePath();
        }
    }
    return QStandardPaths::findExecutable(QStringLiteral("nvreader"));
}

void sweepPlayFolders() {
    const QDir temporary = QDir::temp();
    const QFileInfoList left = temporary.entryInfoList(
        {kPlayFolderPrefix + QStringLiteral("*")},
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    if (left.isEmpty()) {
        return;
    }
    const QSet<QString> inUse = foldersInUse();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& folder : left) {
        if (folder.ownerId() == geteuid() &&
            folder.lastModified().secsTo(now) > kPlayFolderStartSeconds &&
            !inUse.contains(folder.canonicalFilePath())) {
            QDir(folder.filePath()).removeRecursively();
        }
    }
}

void linkPlayed(const QString& folder, std::string_view pictureName, std::size_t page,
                const QString& played) {
    // Linked rather than copied: a long music file costs nothing to play. Only what the reader
    // may open, however much else the folder holds, and never a link the quiz holds (the reader
    // then says it cannot open that file).
    const QDir quiz(folder);
    const QDir into(played);
    for (const QString& name : namesPlayed(pictureName, page)) {
        const QFileInfo entry(quiz.filePath(name));
        if (entry.exists() && !entry.isSymLink() &&
            !QFile::link(entry.absoluteFilePath(), into.filePath(name))) {
            fail(QStringLiteral("Не удалось подготовить игру: %1").arg(entry.absoluteFilePath()));
        }
    }
}

void playQuiz(std::string_view text, std::size_t page, std::string_view pictureName,
              const QString& folder) {
    const QString reader = readerProgram();
    if (reader.isEmpty()) {
        fail(QStringLiteral("Читалка nvreader не найдена"));
    }
    QTemporaryDir played(QDir::temp().filePath(kPlayFolderPrefix + QStringLiteral("XXXXXX")));
    if (!played.isValid()) {
        fail(QStringLiteral("Не удалось создать временную папку для игры: %1")
                 .arg(played.errorString()));
    }
    const QString pageFile = QString::fromLatin1(player::pageFile(page));
    linkPlayed(folder, pictureName, page, played.path());
    QFile edited(played.filePath(pageFile));
    if (!edited.open(QIODevice::WriteOnly) ||
        edited.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !edited.flush()) {
        fail(QStringLiteral("Не удалось подготовить игру: %1").arg(edited.fileName()));
    }
    edited.close();
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), kPlayThenRemove,
                                  QStringLiteral("tovrin-play"), reader, played.path()},
                                 played.path())) {
        fail(QStringLiteral("Не удалось запустить читалку %1").arg(reader));
    }
    // From here the script removes the folder when the reader ends.
    played.setAutoRemove(false);
}

}  // namespace tovrin::editor

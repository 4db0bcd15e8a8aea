// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_play.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

#include "failures.h"
#include "page_files.h"

namespace tovrin::editor {
namespace {

// Runs the reader, then removes its folder, whatever became of the editor. The names come as
// arguments, never inside the script.
const QString kPlayThenRemove = QStringLiteral("\"$1\"; status=$?; rm -rf -- \"$2\"; exit $status");

[[noreturn]] void fail(const QString& text) {
    throw Exception(text.toStdString());
}

}  // namespace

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

void playQuiz(std::string_view pageOne, const QString& folder) {
    const QString reader = readerProgram();
    if (reader.isEmpty()) {
        fail(QStringLiteral("Читалка nvreader не найдена"));
    }
    QTemporaryDir played(QDir::temp().filePath(QStringLiteral("tovrin-play-XXXXXX")));
    if (!played.isValid()) {
        fail(QStringLiteral("Не удалось создать временную папку для игры: %1")
                 .arg(played.errorString()));
    }
    const QString pageOneFile = QString::fromLatin1(reader::pageFile(1));
    // Linked rather than copied: a long music file costs nothing to play.
    const QDir quiz(folder);
    for (const QFileInfo& entry : quiz.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System)) {
        if (entry.fileName() != pageOneFile &&
            !QFile::link(entry.absoluteFilePath(), played.filePath(entry.fileName()))) {
            fail(QStringLiteral("Не удалось подготовить игру: %1").arg(entry.absoluteFilePath()));
        }
    }
    QFile page(played.filePath(pageOneFile));
    if (!page.open(QIODevice::WriteOnly) ||
        page.write(pageOne.data(), static_cast<qint64>(pageOne.size())) !=
            static_cast<qint64>(pageOne.size()) ||
        !page.flush()) {
        fail(QStringLiteral("Не удалось подготовить игру: %1").arg(page.fileName()));
    }
    page.close();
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

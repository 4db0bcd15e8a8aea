// SPDX-License-Identifier: GPL-2.0-or-later
#include "planted_quiz.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "file_fixture.h"

namespace tovrin::test {

PlantedQuiz::PlantedQuiz() {
    const QDir home(home_.path());
    valid_ = home_.isValid() && home.mkpath("quiz") && home.mkpath(".ssh") &&
             home.mkpath("Recordings") && home.mkpath("Pictures");
    if (valid_) {
        writeBytes(home.filePath(".bashrc"), "# the user's own shell settings\n");
        writeBytes(home.filePath(".ssh/id_ed25519"), keyBytes());
        writeBytes(home.filePath("Recordings/call.wav"), recordingBytes());
        writeBytes(home.filePath("Pictures/holiday.jpg"), "the user's own photo");
    }
}

QByteArray PlantedQuiz::keyBytes() {
    return "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n"
           "-----END OPENSSH PRIVATE KEY-----\n";
}

QByteArray PlantedQuiz::recordingBytes() {
    return "RIFF a private call, not music";
}

void PlantedQuiz::plant(const QString& name, const QString& target) const {
    const QString link = quiz() + "/" + name;
    QDir().mkpath(QFileInfo(link).path());
    QFile::remove(link);
    if (::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()) != 0) {
        qFatal("cannot plant %s", qPrintable(link));
    }
}

QByteArray PlantedQuiz::surroundings() const {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QStringList entries;
    QDirIterator walk(home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (path == quiz() || path.startsWith(quiz() + "/")) {
            continue;
        }
        entries << path;
    }
    entries.sort();
    for (const QString& path : entries) {
        const QFileInfo info(path);
        digest.addData(path.toUtf8());
        if (info.isSymLink()) {
            digest.addData("link " + info.symLinkTarget().toUtf8());
        } else if (info.isFile()) {
            digest.addData(readBytes(path));
        } else {
            digest.addData("folder");
        }
    }
    return digest.result().toHex();
}

}  // namespace tovrin::test

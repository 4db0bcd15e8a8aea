// SPDX-License-Identifier: GPL-2.0-or-later
// A quiz folder as an attacker shares it: links planted where the quiz's files go, pointing at
// the files of the user's home beside it, which nothing done to the quiz may read or change.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tovrin::test {

class PlantedQuiz {
public:
    // A home of files the user keeps (.bashrc, a key, a recording) with an empty "quiz" in it.
    PlantedQuiz();

    bool isValid() const { return valid_; }
    QString home() const { return home_.path(); }
    QString quiz() const { return home_.path() + "/quiz"; }
    // The home's private key and recording, as they read.
    static QByteArray keyBytes();
    static QByteArray recordingBytes();

    // Plants the quiz's file `name` as a link to `target`, written as it stands (relative to
    // the quiz's folder, whole, or through /proc/self/cwd). Folders on the way are made.
    void plant(const QString& name, const QString& target) const;
    // Everything outside the quiz, named and read: each entry's kind, link target and bytes.
    QByteArray surroundings() const;

private:
    QTemporaryDir home_;
    bool valid_ = false;
};

}  // namespace tovrin::test

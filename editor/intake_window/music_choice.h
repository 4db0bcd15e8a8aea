// SPDX-License-Identifier: GPL-2.0-or-later
// "Выбрать музыку…": a sound file chosen in a dialog, refused at once with the reader's message
// when the reader's decoder cannot open it, heard in a preview, and written as the quiz's music
// behind a progress box whose Cancel leaves the old music in place.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <string>

#include "music_intake.h"
#include "progress_run.h"
#include "version_history.h"

class QWidget;

namespace tovrin::editor {

class MusicChoice : public QObject {
    Q_OBJECT

public:
    MusicChoice(VersionHistory& history, QWidget* window);

    // For the quiz in `folder` (a program file name). A choice still being written takes no
    // second one.
    void choose(const std::string& folder);
    bool running() const { return run_.running(); }

signals:
    // The music has been written, or not, and its box has been closed.
    void finished();

private:
    void written(const std::string& music, const std::string& length, MusicTaken taken,
                 const std::exception_ptr& failure);

    VersionHistory& history_;
    QWidget* window_;
    ProgressRun run_;
    // Where the next dialog starts: the folder of the last music chosen.
    QString lastFolder_;
};

}  // namespace tovrin::editor

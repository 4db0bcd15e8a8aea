// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_choice.h"

#include <QDir>
#include <QFileDialog>
#include <memory>

#include "application.h"
#include "file_names.h"
#include "message_box.h"
#include "music_preview.h"
#include "page_files.h"

namespace tovrin::editor {

MusicChoice::MusicChoice(VersionHistory& history, QWidget* window)
    : QObject(window), history_(history), window_(window), run_(window) {}

void MusicChoice::choose(const std::string& folder) {
    if (run_.running()) {
        return;
    }
    QFileDialog dialog(window_, QStringLiteral("Выбрать музыку"),
                       lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_);
    dialog.setObjectName(QStringLiteral("musicFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Музыка (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.aiff "
                                          "*.aif *.au)"),
                           QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    lastFolder_ = dialog.directory().path();
    const std::string chosen = dialog.selectedFiles().first().toStdString();
    // Opened as the reader opens its music: what it refuses is refused now, in its words.
    const std::int64_t durationUs = musicLengthUs(chosen);
    MusicPreview preview(chosen, durationUs, window_);
    if (preview.exec() != QDialog::Accepted) {
        return;
    }
    const std::string music = folder + '/' + std::string(player::kMusicFile);
    const auto taken = std::make_shared<MusicTaken>(MusicTaken::Cancelled);
    run_.start(
        QStringLiteral("Записываю музыку викторины…"),
        [this, folder, chosen, taken](const ProgressRun::Progress& progress) {
            *taken = takeMusic(folder, chosen, history_, progress);
        },
        [this, music, length = musicLengthText(durationUs),
         taken](const std::exception_ptr& failure) { written(music, length, *taken, failure); });
}

void MusicChoice::written(const std::string& music, const std::string& length, MusicTaken taken,
                          const std::exception_ptr& failure) {
    if (failure) {
        Application::instance()->ReportFailure(failure);
    } else if (taken == MusicTaken::Done) {
        MessageBox box(QStringLiteral("Tovrin Engine"),
                       withAmpersandsShown(QStringLiteral("Музыка викторины записана: %1 (%2)")
                                               .arg(QString::fromStdString(fullPathText(music)),
                                                    QString::fromStdString(length))),
                       window_);
        box.exec();
    }
    emit finished();
}

}  // namespace tovrin::editor

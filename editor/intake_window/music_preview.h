// SPDX-License-Identifier: GPL-2.0-or-later
// The box that shows the music chosen before it becomes the quiz's: its name and length, a
// button that plays it on the audio output and stops it again, and the choice to take it.
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "sound_output.h"

class QLabel;
class QPushButton;

namespace tovrin::editor {

class MusicPreview : public QDialog {
    Q_OBJECT

public:
    // `name` is the program file name of a sound file, `durationUs` its length.
    MusicPreview(std::string name, std::int64_t durationUs, QWidget* parent = nullptr);
    ~MusicPreview() override;

    bool playing() const { return output_ != nullptr; }

protected:
    void done(int result) override;

private:
    void togglePlaying();
    void stopPlaying();
    void checkForEnd();

    std::string name_;
    std::int64_t durationUs_;
    QLabel* about_;
    QPushButton* play_;
    std::unique_ptr<music::SoundOutput> output_;
    QTimer endCheck_;
};

}  // namespace tovrin::editor

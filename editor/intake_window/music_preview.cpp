// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_preview.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "failure_boundary.h"
#include "file_names.h"
#include "music_intake.h"
#include "music_output_module.h"

namespace tovrin::editor {
namespace {

constexpr int kEndCheckMs = 250;

}  // namespace

MusicPreview::MusicPreview(std::string name, std::int64_t durationUs, QWidget* parent)
    : QDialog(parent), name_(std::move(name)), durationUs_(durationUs) {
    setObjectName(QStringLiteral("musicPreview"));
    setWindowTitle(QStringLiteral("Выбрать музыку"));
    const QString fileName = QString::fromStdString(fileNameText(name_));
    about_ = new QLabel(QStringLiteral("«%1», %2. Она станет музыкой викторины (music.wav).")
                            .arg(fileName, QString::fromStdString(musicLengthText(durationUs_))),
                        this);
    about_->setObjectName(QStringLiteral("musicAbout"));
    about_->setTextFormat(Qt::PlainText);
    about_->setWordWrap(true);
    play_ = new QPushButton(QStringLiteral("Слушать"), this);
    play_->setObjectName(QStringLiteral("musicPlay"));
    connect(play_, &QPushButton::clicked, this, failureBoundary([this] { togglePlaying(); }));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Сделать музыкой викторины"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about_);
    layout->addWidget(play_, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    endCheck_.setInterval(kEndCheckMs);
    connect(&endCheck_, &QTimer::timeout, this, &MusicPreview::checkForEnd);
}

MusicPreview::~MusicPreview() = default;

void MusicPreview::done(int result) {
    stopPlaying();
    QDialog::done(result);
}

void MusicPreview::togglePlaying() {
    if (output_) {
        stopPlaying();
        return;
    }
    // The state notices come from the sound server's thread; the timer asks on this one.
    auto output = music::openSoundOutput(name_, [] {});
    output->start(0);
    output_ = std::move(output);
    play_->setText(QStringLiteral("Остановить"));
    endCheck_.start();
}

void MusicPreview::stopPlaying() {
    endCheck_.stop();
    if (output_) {
        output_->stop();
        output_.reset();
    }
    play_->setText(QStringLiteral("Слушать"));
}

void MusicPreview::checkForEnd() {
    if (output_ && (output_->failed() || output_->processedUs() >= durationUs_)) {
        stopPlaying();
    }
}

}  // namespace tovrin::editor

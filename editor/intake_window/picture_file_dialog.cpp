// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_file_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <chrono>
#include <memory>

#include "editor_texts.h"
#include "failures.h"
#include "picture_insertion.h"
#include "picture_intake.h"
#include "reader_quiz_probes.h"

namespace tovrin::editor {
namespace {

constexpr picture::PixelSize kPreviewBox{240, 240};
// A preview that takes longer is not worth the wait: the dialog answers first.
constexpr std::chrono::milliseconds kPreviewDeadline{2000};

std::unique_ptr<picture::HelperPicture> drawnPreview(const std::string& name,
                                                     PictureIntake intake) {
    return intake == PictureIntake::Copied ? drawnAsTheReader(name, kPreviewBox, kPreviewDeadline)
                                           : drawnForeign(name, kPreviewBox, kPreviewDeadline);
}

}  // namespace

PictureFileDialog::PictureFileDialog(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Вставить картинку")) {
    setObjectName(QStringLiteral("pictureFileDialog"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const std::string& pattern : pictureNamePatterns()) {
        patterns << QString::fromStdString(pattern);
    }
    setNameFilters({QStringLiteral("Картинки (%1)").arg(patterns.join(u' ')),
                    QStringLiteral("Все файлы (*)")});
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("picturePreview"));
    preview_->setAccessibleName(QStringLiteral("Предпросмотр картинки"));
    preview_->setMinimumSize(kPreviewBox.width, kPreviewBox.height);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setWordWrap(true);
    preview_->setTextFormat(Qt::PlainText);
    // The non-native dialog lays itself out in a grid: the preview takes a column of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
    }
    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::showPreview);
}

void PictureFileDialog::showPreview(const QString& path) {
    preview_->clear();
    preview_->setAccessibleDescription(QString());
    if (!QFileInfo(path).isFile()) {
        return;
    }
    const std::string name = path.toStdString();
    const PictureIntake intake = pictureIntakeOf(name);
    QString said;
    if (intake == PictureIntake::Refused) {
        said = QString::fromUtf8(texts::kPictureTypeRefused.data(),
                                 static_cast<qsizetype>(texts::kPictureTypeRefused.size()));
    } else {
        try {
            const auto drawn = drawnPreview(name, intake);
            preview_->setPixmap(QPixmap::fromImage(drawn->pixels()));
            said = QStringLiteral("%1 × %2")
                       .arg(drawn->naturalSize().width())
                       .arg(drawn->naturalSize().height());
        } catch (const Exception& failure) {
            said = QString::fromStdString(failure.Message());
        } catch (const std::bad_alloc&) {
            said = QString::fromStdString(EOutOfMemory().Message());
        }
    }
    if (preview_->pixmap().isNull()) {
        preview_->setText(said);
    }
    preview_->setAccessibleDescription(said);
}

}  // namespace tovrin::editor

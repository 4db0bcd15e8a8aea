// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_control.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <exception>

#include "accessible_role.h"
#include "failure_boundary.h"
#include "failures.h"
#include "helper_picture.h"
#include "picture_decoders.h"
#include "picture_fit.h"
#include "picture_texts.h"
#include "window_texts.h"

namespace tovrin::reader {
namespace {

const char* const kDefaultPicture = ":/tovrin/picture/reader_default.jpg";
const QString kDefaultName = QString::fromUtf8(player::kDefaultPictureName);

std::unique_ptr<picture::ShownPicture> defaultPicture() {
    QFile file(kDefaultPicture);
    file.open(QIODevice::ReadOnly);
    return shownJpeg(file.readAll());
}

}  // namespace

PictureControl::PictureControl(QWidget* parent, std::chrono::milliseconds helperDeadline)
    : QWidget(parent), helperDeadline_(helperDeadline) {
    // Started once the event loop runs (in the reader, under its start message), so that its
    // loading does not compete with the reader's own start; a picture loaded before that starts
    // one of its own.
    QTimer::singleShot(0, this, [this] {
        if (!loadedAny_) {
            spareHelper_ = picture::HelperPicture::startHelper();
        }
    });
    setFixedSize(picture::kPictureBox.width, picture::kPictureBox.height);
    // Never filled: where the picture does not cover the control, the window's colour shows.
    setAutoFillBackground(false);
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(kDefaultName);
}

void PictureControl::LoadPicture(std::string_view name) {
    loadedAny_ = true;
    auto loaded = picture::HelperPicture::load(name, spareHelper_, helperDeadline_);
    pixelsComing_.reset();
    picture_ = std::move(loaded);
    const QFileInfo file(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    describe(file.fileName(), file.suffix().toUpper());
    watchPendingPixels();
    update();
}

void PictureControl::watchPendingPixels() {
    const int socket = picture().pendingSocket();
    if (socket < 0) {
        pixelsComing_.reset();
        return;
    }
    if (!pixelsComing_) {
        pixelsComing_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        connect(pixelsComing_.get(), &QSocketNotifier::activated, this, [this] {
            // Taken by the paint; until then the notifier would fire again and again.
            pixelsComing_->setEnabled(false);
            update();
        });
    }
    pixelsComing_->setEnabled(true);
}

void PictureControl::describe(const QString& name, const QString& type) {
    const QSize natural = picture().naturalSize();
    described_ = true;
    setAccessibleName(name);
    setAccessibleDescription(
        QStringLiteral("%1, %2 × %3").arg(type).arg(natural.width()).arg(natural.height()));
}

picture::ShownPicture& PictureControl::picture() const {
    if (!picture_) {
        picture_ = defaultPicture();
    }
    return *picture_;
}

QSize PictureControl::drawnSize() const {
    return picture().drawnSize();
}

QSize PictureControl::decodedSize() const {
    return picture().decodedSize();
}

void PictureControl::paintEvent(QPaintEvent* /*event*/) {
    try {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture().pixels());
        // The built-in picture is decoded at its first paint, and described then.
        if (!described_) {
            describe(kDefaultName, QStringLiteral("JPEG"));
        }
        watchPendingPixels();
        if (const auto failure = picture().takeDecodeFailure()) {
            reportLater(std::make_exception_ptr(picture::jpegFailure(*failure)));
        }
    } catch (...) {
        reportLater(std::current_exception());
    }
}

void PictureControl::reportLater(std::exception_ptr failure) {
    // A box must not open inside a paint: the failure is raised again on the next turn of the
    // event loop, inside a failure boundary.
    QTimer::singleShot(0, this, failureBoundary([failure] { std::rethrow_exception(failure); }));
}

}  // namespace tovrin::reader

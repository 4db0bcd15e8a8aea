#include "picture_control.h"

#include <QFile>
#include <QPainter>
#include <QTimer>
#include <exception>

#include "failure_boundary.h"
#include "failures.h"
#include "picture_decoders.h"
#include "picture_fit.h"

namespace tovrin::reader {
namespace {

const char* const kDefaultPicture = ":/tovrin/picture/reader_default.jpg";

std::unique_ptr<ShownPicture> defaultPicture() {
    QFile file(kDefaultPicture);
    file.open(QIODevice::ReadOnly);
    return shownJpeg(file.readAll());
}

}  // namespace

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {
    setFixedSize(kPictureBox.width, kPictureBox.height);
    // Never filled: where the picture does not cover the control, the window's colour shows.
    setAutoFillBackground(false);
}

void PictureControl::LoadPicture(std::string_view name) {
    picture_ = loadShownPicture(name);
    update();
}

ShownPicture& PictureControl::picture() const {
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
        if (const auto failure = picture().takeDecodeFailure()) {
            reportLater(std::make_exception_ptr(EJPEG(*failure)));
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

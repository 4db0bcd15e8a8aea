#include "picture_control.h"

#include <QFile>
#include <QPainter>
#include <QTimer>
#include <exception>

#include "failure_boundary.h"
#include "failures.h"
#include "picture_loader.h"

namespace tovrin::reader {
namespace {

const char* const kDefaultPicture = ":/tovrin/picture/reader_default.jpg";

Picture defaultPicture() {
    QFile file(kDefaultPicture);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    return Picture::fromJpeg(PictureBytes(data.begin(), data.end()));
}

}  // namespace

PictureControl::PictureControl(QWidget* parent) : QWidget(parent), picture_(defaultPicture()) {
    setFixedSize(kPictureBox.width, kPictureBox.height);
    // Never filled: where the picture does not cover the control, the window's colour shows.
    setAutoFillBackground(false);
}

void PictureControl::LoadPicture(std::string_view name) {
    picture_ = loadPicture(name);
    update();
}

QSize PictureControl::drawnSize() const {
    const PixelSize size = picture_.drawnSize();
    return {size.width, size.height};
}

QSize PictureControl::decodedSize() const {
    const PixelSize size = picture_.decodedSize();
    return {size.width, size.height};
}

void PictureControl::paintEvent(QPaintEvent* /*event*/) {
    try {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_.pixels());
        if (const auto failure = picture_.takeDecodeFailure()) {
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

// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's picture control obl: one picture fitted into 297 × 329 pixels, drawn at the
// top-left over the window's own background, which shows around it and follows the themes.
#pragma once

#include <QSize>
#include <QSocketNotifier>
#include <QWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <string_view>

#include "helper_picture.h"
#include "helper_process.h"
#include "shown_picture.h"

namespace tovrin::reader {

class PictureControl : public QWidget {
    Q_OBJECT

public:
    // Starts with the built-in default picture, decoded at its first use, and has the picture
    // helper started once the event loop runs, so that it is ready for the first picture. The
    // helper is given `helperDeadline` to answer.
    explicit PictureControl(QWidget* parent = nullptr, std::chrono::milliseconds helperDeadline =
                                                           picture::HelperPicture::kLoadDeadline);

    // Loads the picture in the named file (slot 16 as a file name), decoded by the picture
    // helper, and repaints. On any failure it raises it and the previous picture stays.
    void LoadPicture(std::string_view name);

    // The size the picture is drawn at.
    QSize drawnSize() const;
    // The size the current picture's pixels were decoded at (reduced for a large JPEG).
    QSize decodedSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    picture::ShownPicture& picture() const;
    // What a screen reader says of the picture: its file's name, its type and its size.
    void describe(const QString& name, const QString& type);
    // Reports a failure met while painting once the paint is over, through the shell.
    void reportLater(std::exception_ptr failure);
    // Repaints when pixels still being decoded arrive.
    void watchPendingPixels();

    picture::HelperProcess spareHelper_;
    std::chrono::milliseconds helperDeadline_;
    bool loadedAny_ = false;
    std::unique_ptr<QSocketNotifier> pixelsComing_;

    // Made at the first use, which is after the reader's first box: the decoders load with it.
    mutable std::unique_ptr<picture::ShownPicture> picture_;
    bool described_ = false;
};

}  // namespace tovrin::reader

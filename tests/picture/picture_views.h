// SPDX-License-Identifier: GPL-2.0-or-later
// How the picture suites look at the control: what it paints, and what a load of it raises.
#pragma once

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "failures.h"
#include "picture_control.h"

namespace tovrin::test {

// A colour with an SVG name: libwmf's SVG device writes every colour as the nearest name.
inline const QColor kPictureColour(210, 105, 30);
// The window's colour in the suites, which no picture uses.
inline const QColor kWindowColour(0, 255, 0);

// What the control shows over a window of the given colour: its own paint only.
inline QImage shown(reader::PictureControl& control, QColor window = kWindowColour) {
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(window);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline std::string nameIn(const QTemporaryDir& dir, const QString& name) {
    return (dir.path() + "/" + name).toStdString();
}

// The message of the failure a load raises; empty when it loads.
inline std::string loadFailure(reader::PictureControl& control, const std::string& name) {
    try {
        control.LoadPicture(name);
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return {};
}

}  // namespace tovrin::test

// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_pictures.h"

#include <QDir>

namespace tovrin::e2e {

bool showsErrorIcon(const QImage& picture) {
    // The icon is a red disc some 30 pixels across; a few red pixels of text would not reach it.
    constexpr int kLeastRedPixels = 100;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() >= 170 && colour.green() <= 90 && colour.blue() <= 90) {
                ++red;
            }
        }
    }
    return red >= kLeastRedPixels;
}

bool keepScreenshot(const QImage& picture, const QString& name) {
    const QDir folder(QStringLiteral(E2E_SCREENSHOT_DIR));
    return !picture.isNull() && folder.mkpath(QStringLiteral(".")) &&
           picture.save(folder.filePath(name + QStringLiteral(".png")), "PNG");
}

}  // namespace tovrin::e2e

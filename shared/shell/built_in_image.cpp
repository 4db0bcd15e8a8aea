// SPDX-License-Identifier: GPL-2.0-or-later
#include "built_in_image.h"

#include <QImageReader>

namespace tovrin {

QImage readBuiltInImage(const QString& path, const char* format) {
    QImageReader reader(path, format);
    // With detection off, content that is not in `format` gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace tovrin

// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a picture built into the program in the format it is known to have.
#pragma once

#include <QImage>
#include <QString>

namespace tovrin {

// Only the reader of `format` is used: guessing the format from the content would load and ask
// every image plugin installed, which costs the start-up of a window noticeably.
QImage readBuiltInImage(const QString& path, const char* format);

}  // namespace tovrin

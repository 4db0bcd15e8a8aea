// SPDX-License-Identifier: GPL-2.0-or-later
// JPEG files written through libjpeg itself, for what Qt's writer cannot make. A suite that checks
// that libjpeg is not loaded before the first picture must not link this.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace tovrin::test {

// A progressive JPEG of one colour all over, sent in 128 scans a component (each coefficient on
// its own, in two steps): 384 scans in colour, 512 in CMYK.
QByteArray manyScanJpegFile(QSize size, QColor colour, bool cmyk = false);

// A 16 x 16 CMYK JPEG of one ink (four bytes: C, M, Y, K), with or without Adobe's marker, which
// stores the inks inverted.
QByteArray cmykJpegFile(const QByteArray& ink, bool adobe);

}  // namespace tovrin::test

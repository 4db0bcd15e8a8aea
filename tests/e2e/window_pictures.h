// SPDX-License-Identifier: GPL-2.0-or-later
// What a picture of a window tells: the error icon of an error box; keeping pictures for a person.
#pragma once

#include <QImage>
#include <QString>

namespace tovrin::e2e {

// Whether the picture shows the error box's red icon. The message box has no icon and nothing
// red, so this tells the two boxes apart.
bool showsErrorIcon(const QImage& picture);

// Saves the picture as screenshots/<name>.png in the build tree, for a person to look at.
bool keepScreenshot(const QImage& picture, const QString& name);

}  // namespace tovrin::e2e

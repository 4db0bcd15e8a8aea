// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor_assets.h"

#include <QString>

#include "built_in_image.h"

// The resources live in a static library, so they are registered by hand.
static void registerEditorResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(editor);
        return true;
    }();
    (void)registered;
}

namespace tovrin::editor::assets {
namespace {

QPixmap picture(const char* name, const char* format) {
    registerEditorResources();
    return QPixmap::fromImage(
        readBuiltInImage(QStringLiteral(":/editor/") + QLatin1String(name), format));
}

}  // namespace

QPixmap splashLogo() {
    return picture("splash_logo.jpg", "jpeg");
}

QPixmap editorBackground() {
    return picture("editor_background.jpg", "jpeg");
}

QIcon windowIcon() {
    return QIcon(picture("icon.png", "png"));
}

}  // namespace tovrin::editor::assets

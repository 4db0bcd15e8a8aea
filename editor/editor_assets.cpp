#include "editor_assets.h"

#include <QString>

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

QPixmap picture(const char* name) {
    registerEditorResources();
    return QPixmap(QStringLiteral(":/editor/") + QLatin1String(name));
}

}  // namespace

QPixmap splashLogo() {
    return picture("splash_logo.jpg");
}

QPixmap editorBackground() {
    return picture("editor_background.jpg");
}

QIcon windowIcon() {
    return QIcon(picture("icon.png"));
}

}  // namespace tovrin::editor::assets

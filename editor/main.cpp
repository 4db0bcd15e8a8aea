// SPDX-License-Identifier: GPL-2.0-or-later
// nveditor: the splash window, then the editor window, until Exit or the editor window closes.
#include "application.h"
#include "editor_assets.h"
#include "tform1.h"
#include "tform2.h"

int main() {
    tovrin::Application app("nveditor");
    app.setTitle("Tovrin Engine");
    app.setWindowIcon(tovrin::editor::assets::windowIcon());
    // Lets a Wayland desktop match the windows to their desktop entry and icon.
    app.setDesktopFileName(QStringLiteral("org.tovrin.Engine"));
    app.AddWindow(Form1);
    app.AddWindow(Form2);
    app.RunEventLoop();
    return 0;
}

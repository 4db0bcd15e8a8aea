// SPDX-License-Identifier: GPL-2.0-or-later
// nvreader: plays a quiz project as up to seven pages in one window.
#include <QIcon>
#include <QPixmap>

#include "application.h"
#include "built_in_image.h"
#include "reader_window.h"

int main() {
    tovrin::Application application("nvreader");
    application.setTitle("Tovrin Engine Reader");
    application.setWindowIcon(QIcon(QPixmap::fromImage(
        tovrin::readBuiltInImage(QStringLiteral(":/tovrin/reader/icon.png"), "png"))));
    // Lets a Wayland desktop match the window to its desktop entry and icon.
    application.setDesktopFileName(QStringLiteral("org.tovrin.Engine.Reader"));
    application.AddWindow(tovrin::reader::Form1);
    application.RunEventLoop();
    return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "splash_window.h"

#include <QLabel>
#include <QPalette>
#include <QTimer>

#include "application.h"
#include "editor_assets.h"
#include "failure_boundary.h"
#include "system_colours.h"

namespace tovrin::editor {

TForm1* Form1 = nullptr;

namespace {

constexpr int kTimer1Interval = 1000;

}  // namespace

TForm1::TForm1() {
    // A splash to the desktop, so that no taskbar or window switcher lists it: the program's one
    // entry there is the editor window.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // Never shown: the window has no caption bar. A screen reader names it as the kit.
    setWindowTitle(QStringLiteral("Laucher"));
    setAccessibleName(QStringLiteral("Tovrin Engine"));
    setWindowIcon(assets::windowIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(system_colour::kButtonFace));
    setPalette(palette);
    setAutoFillBackground(true);
    // Borderless, so this is the outer size and the client area alike.
    setGeometry(kDesignedGeometry);
    setFixedSize(kDesignedGeometry.size());

    // Larger than the window: the logo's bottom rows are cut off.
    LaunchLogo = new QLabel(this);
    LaunchLogo->setObjectName(QStringLiteral("LaunchLogo"));
    LaunchLogo->setGeometry(0, 0, 625, 281);
    LaunchLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LaunchLogo->setPixmap(assets::splashLogo());
    LaunchLogo->setAccessibleName(QStringLiteral("Tovrin Engine"));

    // Counts from the window's creation, not from its first showing.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimer1Interval);
    connect(Timer1, &QTimer::timeout, this, failureBoundary([this] { Timer1Timer(); }));
    Timer1->start();
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::Timer1Timer() {
    // Once the program is ending, a late tick must not bring the editor window back.
    if (Application::instance()->endRequested()) {
        return;
    }
    if (isVisible()) {
        setVisible(false);
        // Never shown again: without its native window, assistive technology no longer lists
        // it among the program's windows.
        destroy();
    }
    // The editor window, created next. A visible one, minimised or behind others, is left as
    // it is.
    Form* editor = Application::instance()->windowAfter(this);
    if (editor != nullptr && !editor->isVisible()) {
        editor->setVisible(true);
        editor->activateWindow();
    }
}

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// Unit Launcher: the borderless splash window that shows the logo, then gives way to the editor.
#pragma once

#include <QRect>

#include "form.h"

class QLabel;
class QTimer;

namespace tovrin::editor {

class TForm1 : public Form {
    Q_OBJECT

public:
    static constexpr QRect kDesignedGeometry{330, 337, 620, 261};

    TForm1();
    ~TForm1() override;

    // Each tick: the splash is hidden and the editor window shown; only the first changes
    // anything.
    void Timer1Timer();

private:
    QLabel* LaunchLogo = nullptr;
    QTimer* Timer1 = nullptr;
};

// The program-wide reference to the splash window, the main window.
extern TForm1* Form1;

}  // namespace tovrin::editor

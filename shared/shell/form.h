// SPDX-License-Identifier: GPL-2.0-or-later
// The base of every program window: its create and close handlers, and closing by the user.
#pragma once

#include <QWidget>

#include "close_action.h"

namespace tovrin {

class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);

    // OnCreate: runs once the window and its controls are built, before it is first shown.
    virtual void FormCreate() {}
    // OnClose: runs in the close sequence and may change the close action.
    virtual void FormClose(TCloseAction& /*action*/) {}

protected:
    // The close button, the window menu and Alt+F4 run the shell's close sequence.
    void closeEvent(QCloseEvent* event) override;
    // A window whose designed place would leave part of it off a small screen is moved onto it;
    // once shown, it takes the keyboard.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tovrin

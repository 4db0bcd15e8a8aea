// SPDX-License-Identifier: GPL-2.0-or-later
// The programs' style: the desktop's, with a focus mark that can be seen.
#pragma once

#include <QProxyStyle>

namespace tovrin {

// The focused control shows a dotted rectangle in its text colour inside its edge, as the
// classic desktop draws it, whether the focus came by keyboard or mouse and whatever the
// window's colour theme; the desktop's own faint outline stays beside it.
class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT

public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A push button draws the mark over whatever focus outline the desktop's style gives it.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace tovrin

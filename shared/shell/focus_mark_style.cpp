// SPDX-License-Identifier: GPL-2.0-or-later
#include "focus_mark_style.h"

#include <QPainter>
#include <QPen>
#include <QStyleOption>

namespace tovrin {

// Draws the focus rectangle as a one-pixel dotted outline in the button text colour and hands the
// other primitives to the wrapped style. drawControl lets that style paint the whole control
// first, then sends a focused push button back through drawPrimitive, so the mark lies on top.
void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so a 75 by
    // 23 area is passed as 74 by 22 to keep the right and bottom lines inside it.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // The base fields bring the button's palette, which drawPrimitive reads for the pen; the
        // rectangle copied with them is replaced next.
        focus.QStyleOption::operator=(*option);
        focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

}  // namespace tovrin

// SPDX-License-Identifier: GPL-2.0-or-later
#include "info_label.h"

#include <QEvent>
#include <QPainter>

#include "accessible_role.h"

namespace tovrin {

// Paints one line of text and keeps the widget as large as that text needs. The constructor,
// setText and a font change all go through fitToText, which takes the size from sizeFor. Measuring
// and painting share kDrawFlags, so an ampersand mark counts the same in both.
InfoLabel::InfoLabel(QWidget* parent) : QWidget(parent) {
    // The background is the window's, so it follows every colour theme.
    setAutoFillBackground(true);
    setAccessibleRole(this, QAccessible::StaticText);
    fitToText();
}

void InfoLabel::setText(const QString& text) {
    text_ = text;
    setAccessibleName(withoutMnemonicMarks(text_));
    fitToText();
    // A new text of the same size causes no resize, so the repaint has to be asked for.
    update();
}

// The height comes from the font alone, so an empty text keeps one line's height. A text 100
// pixels wide in a font 18 high gives 104 by 22.
QSize InfoLabel::sizeFor(const QFontMetrics& metrics, const QString& text) {
    return {metrics.size(kDrawFlags, text).width() + kBorderAllowance,
            metrics.height() + kBorderAllowance};
}

void InfoLabel::fitToText() {
    resize(sizeFor(fontMetrics(), text_));
}

void InfoLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), kDrawFlags, text_);
}

void InfoLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitToText();
    }
}

}  // namespace tovrin

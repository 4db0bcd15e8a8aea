// SPDX-License-Identifier: GPL-2.0-or-later
#include "info_label.h"

#include <QEvent>
#include <QPainter>

#include "accessible_role.h"

namespace tovrin::reader {

// Draws one text and keeps the widget sized to it. The constructor, setText() and a font change go
// through fitToText(), which measures the width with the same flags paintEvent() draws with.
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
    // A new text of the same width leaves the size unchanged, and then resize() alone would cause
    // no repaint.
    update();
}

void InfoLabel::fitToText() {
    const QFontMetrics metrics = fontMetrics();
    // The width is the laid-out text's; the height is one line of the font.
    resize(metrics.size(kDrawFlags, text_).width() + kBorderAllowance,
           metrics.height() + kBorderAllowance);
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

}  // namespace tovrin::reader

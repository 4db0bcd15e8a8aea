// SPDX-License-Identifier: GPL-2.0-or-later
#include "message_text.h"

#include <QPainter>

#include "accessible_role.h"

namespace tovrin {

MessageText::MessageText(const QString& text, int maxWidth, QWidget* parent)
    : QWidget(parent), text_(text) {
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(withoutMnemonicMarks(text_));
    constexpr int kUnbounded = 1 << 20;
    QSize size =
        fontMetrics().boundingRect(QRect(0, 0, maxWidth, kUnbounded), kDrawFlags, text_).size();
    // An empty text still leaves one line's room above the button.
    size.setHeight(std::max(size.height(), fontMetrics().height()));
    setFixedSize(size);
}

void MessageText::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawText(rect(), kDrawFlags, text_);
}

}  // namespace tovrin

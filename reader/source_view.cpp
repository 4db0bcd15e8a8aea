// SPDX-License-Identifier: GPL-2.0-or-later
#include "source_view.h"

#include "qt_text.h"
#include "system_colours.h"
#include "window_fonts.h"

namespace tovrin::reader {

SourceView::SourceView(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(windowFont());
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setReadOnly(true);
    setEnabled(false);

    // Background and text in the menu-text colour; the disabled view draws its text in the
    // platform's own disabled colour, which is what makes it readable.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(system_colour::kMenuText));
    colours.setColor(QPalette::Active, QPalette::Text, QColor(system_colour::kMenuText));
    colours.setColor(QPalette::Inactive, QPalette::Text, QColor(system_colour::kMenuText));
    setPalette(colours);

    document_.setChangeHandler([this] { documentChanged(); });
    document_.AppendLine("ReaderScript");
}

void SourceView::documentChanged() {
    if (isVisible()) {
        showDocument();
    } else {
        stale_ = true;
    }
}

void SourceView::showEvent(QShowEvent* event) {
    if (stale_) {
        showDocument();
    }
    QPlainTextEdit::showEvent(event);
}

void SourceView::showDocument() {
    stale_ = false;
    setPlainText(toQStringLines(document_.Text()));
}

}  // namespace tovrin::reader

#include "document_binding.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "failure_boundary.h"
#include "project_document.h"
#include "qt_text.h"

namespace tovrin::editor {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool hasByte(QStringView character) {
    return character == u'?' || fromQString(character.toString()) != "?";
}

}  // namespace

DocumentBinding::DocumentBinding(ProjectDocument& document, QPlainTextEdit* view)
    : document_(document), view_(view) {
    document_.setChangeHandler([this] { showDocument(); });
    connect(view_, &QPlainTextEdit::textChanged, this, failureBoundary([this] { takeTyping(); }));
    showDocument();
}

DocumentBinding::~DocumentBinding() {
    document_.setChangeHandler(nullptr);
}

void DocumentBinding::showDocument() {
    if (syncing_) {
        return;
    }
    QString shown = toQString(document_.Text());
    if (shown == viewText()) {
        return;
    }
    const QScopedValueRollback guard(syncing_, true);
    shown.replace(kLineBreak, QStringLiteral("\n"));
    view_->setPlainText(shown);
}

void DocumentBinding::takeTyping() {
    if (syncing_) {
        return;
    }
    const QScopedValueRollback guard(syncing_, true);
    QString text = viewText();
    std::string bytes = fromQString(text);
    if (toQString(bytes) != text) {
        replaceUnencodable();
        bytes = fromQString(viewText());
    }
    document_.SetText(bytes);
}

QString DocumentBinding::viewText() const {
    QString text;
    const QTextDocument* shown = view_->document();
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        if (block != shown->begin()) {
            text += kLineBreak;
        }
        text += block.text();
    }
    text.replace(QChar::LineSeparator, kLineBreak);
    return text;
}

void DocumentBinding::replaceUnencodable() {
    QTextDocument* shown = view_->document();
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    // From the end, so that a replacement moves no position still to be looked at.
    for (int position = shown->characterCount() - 1; position >= 0; --position) {
        const QChar character = shown->characterAt(position);
        int length = 1;
        if (character.isLowSurrogate() && position > 0 &&
            shown->characterAt(position - 1).isHighSurrogate()) {
            --position;
            length = 2;
        } else if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator ||
                   hasByte(QStringView(&character, 1))) {
            continue;
        }
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("?"));
    }
    cursor.endEditBlock();
}

}  // namespace tovrin::editor

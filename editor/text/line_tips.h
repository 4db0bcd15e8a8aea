// SPDX-License-Identifier: GPL-2.0-or-later
// What each line is, shown where the author looks: hovering a line number, or the line the caret
// stands on, shows the slot's meaning as a tooltip; the text view's status tip and accessible
// description follow the caret's line. Nothing is drawn differently.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QPoint;
class QTextBlock;

namespace tovrin::editor {

class LineTips : public QObject {
    Q_OBJECT

public:
    // `mayHaveSoftBreaks` tells whether the view may cut a paragraph into several blocks, so
    // that a block's number is not its line's.
    LineTips(QPlainTextEdit* view, QPlainTextEdit* gutter, std::function<bool()> mayHaveSoftBreaks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The line (paragraph) that holds `block`.
    std::size_t lineOf(const QTextBlock& block) const;
    // The line whose text stands at the height of `global` (screen coordinates) in the view;
    // none past the text's end.
    std::optional<std::size_t> lineBeside(const QPoint& global) const;
    void followCaret();

    QPlainTextEdit* view_;
    QPlainTextEdit* gutter_;
    std::function<bool()> mayHaveSoftBreaks_;
    int caretBlock_ = -1;
    int blockCount_ = -1;
    bool softBreaks_ = false;
    std::size_t caretLine_ = 0;
};

}  // namespace tovrin::editor

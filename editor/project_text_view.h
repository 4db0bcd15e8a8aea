// The editor's text view: Qt's plain text view, safe to paste into from an empty clipboard.
#pragma once

#include <QPlainTextEdit>

namespace tovrin::editor {

// Qt 6.4's text control ends the program with a segmentation fault when it pastes clipboard
// data that holds no format at all, which is what X gives for a clipboard or selection that
// nobody owns (Ctrl+V, Shift+Insert or a middle click with nothing copied). Such a paste does
// nothing here, as in later Qt releases.
class ProjectTextView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace tovrin::editor

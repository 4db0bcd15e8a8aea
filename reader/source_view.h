// The source view ReaderScript: the owner of the reader's project document, which it shows as
// plain text, disabled, read-only, word-wrapped and without scroll bars.
#pragma once

#include <QPlainTextEdit>

#include "project_document.h"

namespace tovrin::reader {

class SourceView : public QPlainTextEdit {
    Q_OBJECT

public:
    // The document starts as the view's one built-in line "ReaderScript".
    explicit SourceView(QWidget* parent = nullptr);

    ProjectDocument& document() { return document_; }

private:
    void showDocument();

    ProjectDocument document_;
};

}  // namespace tovrin::reader

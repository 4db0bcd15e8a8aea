// SPDX-License-Identifier: GPL-2.0-or-later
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void documentChanged();
    void showDocument();

    ProjectDocument document_;
    // The document changed while the view was not on screen: a large page loads without
    // being laid out until the view is shown.
    bool stale_ = false;
};

}  // namespace tovrin::reader

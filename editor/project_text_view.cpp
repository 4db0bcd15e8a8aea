#include "project_text_view.h"

#include <QMimeData>

namespace tovrin::editor {
namespace {

bool holdsData(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

}  // namespace

bool ProjectTextView::canInsertFromMimeData(const QMimeData* source) const {
    return holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void ProjectTextView::insertFromMimeData(const QMimeData* source) {
    if (holdsData(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}

}  // namespace tovrin::editor

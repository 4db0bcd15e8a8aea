// SPDX-License-Identifier: GPL-2.0-or-later
#include "reference_texts.h"

#include <QFile>

namespace tovrin::test {

// Returns the raw, undecoded bytes of a file in the directory fixed at build time, and ends the
// program if it cannot be opened.
QByteArray editorTemplateReference() {
    QFile file(QStringLiteral(TOVRIN_REFERENCE_DIR "/editor_template.nvk"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("the reference %s is missing", qPrintable(file.fileName()));
    }
    return file.readAll();
}

}  // namespace tovrin::test

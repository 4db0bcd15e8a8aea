// SPDX-License-Identifier: GPL-2.0-or-later
// Texts the kit's behaviour is checked against, kept as files in tests/support/reference rather
// than rebuilt from the code under test.
#pragma once

#include <QByteArray>

namespace tovrin::test {

// The editor's template as a project file: the 237 Windows-1251 bytes an untouched editor holds
// and saves.
QByteArray editorTemplateReference();

}  // namespace tovrin::test

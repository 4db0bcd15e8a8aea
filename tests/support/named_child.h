// SPDX-License-Identifier: GPL-2.0-or-later
// A window's control found by the name the window gives it, as an accessibility tool finds it:
// the windows keep their controls private.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace tovrin::test {

// A suite that reaches for a control the window lacks stops there, naming it.
template <class T>
T* namedChild(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("%s has no %s named \"%s\"", parent->metaObject()->className(),
               T::staticMetaObject.className(), name);
    }
    return found;
}

}  // namespace tovrin::test

// SPDX-License-Identifier: GPL-2.0-or-later
#include "loaded_libraries.h"

#include <QFile>

namespace tovrin::test {

// Searches this process's own memory map for the text; an unreadable map counts as not loaded.
bool isLoaded(QByteArrayView pathPart) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(pathPart);
}

}  // namespace tovrin::test

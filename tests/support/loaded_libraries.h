// SPDX-License-Identifier: GPL-2.0-or-later
// Which shared objects this test process has loaded so far.
#pragma once

#include <QByteArrayView>

namespace tovrin::test {

// True when a mapped file's path contains `pathPart`.
bool isLoaded(QByteArrayView pathPart);

}  // namespace tovrin::test

// SPDX-License-Identifier: GPL-2.0-or-later
// The files of a zip, read with libzip, for the suites that check what the kit packs.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace tovrin::test {

// Each file by its name; empty when the file is no zip or fails its consistency check.
std::map<QString, QByteArray> zipContents(const QString& path);

}  // namespace tovrin::test

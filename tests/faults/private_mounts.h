// SPDX-License-Identifier: GPL-2.0-or-later
// A user and mount namespace of the test process's own, where it may mount small file systems.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace tovrin::test {

// Enters a namespace of its own; call first thing in main, while the process has one thread.
// The process keeps its user (as root of the namespace), but without the capabilities that
// override permission bits, so a read-only folder is read-only to it as to any user. Returns
// why this machine does not allow it, or nothing when it worked.
std::optional<std::string> enterPrivateMounts();

// Why the last enterPrivateMounts() failed; empty when it worked.
const std::string& privateMountsUnavailable();

// Mounts a tmpfs of `bytes` (at most 16 MiB) over the folder `path`; false with the reason in
// `error`.
bool mountSmallDisk(const QString& path, qint64 bytes, std::string& error);
void unmount(const QString& path);

// Writes a filler file into `folder` until its file system has no room left and returns its
// size; -1, writing nothing, unless the folder is on a small tmpfs of mountSmallDisk.
qint64 fillDisk(const QString& folder);

}  // namespace tovrin::test

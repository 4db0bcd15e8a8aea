// SPDX-License-Identifier: GPL-2.0-or-later
// The box in which the author chooses an earlier version of a file to bring back, newest first.
#pragma once

#include <optional>

#include "version_history.h"

class QWidget;

namespace tovrin::editor {

// The chosen version; nothing when the box was cancelled or holds none.
std::optional<FileVersion> chooseVersion(const VersionHistory& history, QWidget* parent);

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's initial project text: one template text per slot.
#pragma once

#include <array>
#include <string>

#include "slots.h"

namespace tovrin::editor {

// The template texts in slot order, as Windows-1251 bytes.
const std::array<std::string, slot::kCount>& editorTemplateLines();

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// The text the error box shows for a failure message.
#pragma once

#include <string>
#include <string_view>

namespace tovrin {

// Appends "." when the message is not empty and its last character's code is above that of ".".
std::string errorBoxText(std::string_view message);

}  // namespace tovrin

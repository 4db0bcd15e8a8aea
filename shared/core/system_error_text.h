// SPDX-License-Identifier: GPL-2.0-or-later
// The operating system's description of an error number, as it appears inside file failures.
#pragma once

#include <string>
#include <string_view>

namespace tovrin {

// The description of errnum in the system's language, as UTF-8 text, with trailing
// blanks, control characters and full stops removed.
std::string systemErrorText(int errnum);

// The trimming rule on its own: drops trailing characters below code 33 and trailing ".".
std::string trimSystemErrorText(std::string_view description);

}  // namespace tovrin

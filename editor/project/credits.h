// SPDX-License-Identifier: GPL-2.0-or-later
// The credits text of the Author command.
#pragma once

#include <string>

namespace tovrin::editor {

// The developer's contact, as settings of the build; either may be empty.
struct DeveloperDetails {
    std::string email;
    std::string messenger;
};

// The details this build was given.
DeveloperDetails builtInDeveloperDetails();

// "Разработчик: Зорвел. <e-mail> ICQ:<number>" as Windows-1251 text, leaving out a detail that
// is not given. With neither given, the kit's name, version and home page stand in their place,
// so the box never shows an invented contact.
std::string creditsText(const DeveloperDetails& details);

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
#include "credits.h"

#include "cp1251.h"
#include "editor_texts.h"

// Given by the build (CMake cache variables and the project's version).
#if !defined(TOVRIN_DEVELOPER_EMAIL) || !defined(TOVRIN_DEVELOPER_ICQ)
#error "TOVRIN_DEVELOPER_EMAIL and TOVRIN_DEVELOPER_ICQ are set by the build"
#endif
#if !defined(TOVRIN_KIT_VERSION) || !defined(TOVRIN_HOMEPAGE)
#error "TOVRIN_KIT_VERSION and TOVRIN_HOMEPAGE are set by the build"
#endif

namespace tovrin::editor {

DeveloperDetails builtInDeveloperDetails() {
    return {TOVRIN_DEVELOPER_EMAIL, TOVRIN_DEVELOPER_ICQ};
}

std::string creditsText(const DeveloperDetails& details) {
    std::string utf8(texts::kCreditsDeveloper);
    if (details.email.empty() && details.messenger.empty()) {
        utf8 += ' ';
        utf8 += texts::kKitName;
        utf8 += " " TOVRIN_KIT_VERSION " " TOVRIN_HOMEPAGE;
        return cp1251::fromUtf8(utf8);
    }
    if (!details.email.empty()) {
        utf8 += ' ';
        utf8 += details.email;
    }
    if (!details.messenger.empty()) {
        utf8 += ' ';
        utf8 += texts::kCreditsMessenger;
        utf8 += details.messenger;
    }
    return cp1251::fromUtf8(utf8);
}

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
#include "credits.h"

#include "build_settings.h"
#include "cp1251.h"
#include "editor_texts.h"

namespace tovrin::editor {

DeveloperDetails builtInDeveloperDetails() {
    return {std::string(build::kDeveloperEmail), std::string(build::kDeveloperMessenger)};
}

std::string creditsText(const DeveloperDetails& details) {
    std::string utf8(texts::kCreditsDeveloper);
    if (details.email.empty() && details.messenger.empty()) {
        utf8 += ' ';
        utf8 += texts::kKitName;
        utf8 += ' ';
        utf8 += build::kKitVersion;
        utf8 += ' ';
        utf8 += build::kHomePage;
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

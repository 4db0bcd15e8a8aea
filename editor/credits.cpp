#include "credits.h"

#include "cp1251.h"
#include "editor_texts.h"

// Given by the build (CMake cache variables of the same names).
#ifndef TOVRIN_DEVELOPER_EMAIL
#error "TOVRIN_DEVELOPER_EMAIL is set by the build"
#endif
#ifndef TOVRIN_DEVELOPER_ICQ
#error "TOVRIN_DEVELOPER_ICQ is set by the build"
#endif

namespace tovrin::editor {

std::string creditsText() {
    std::string utf8(texts::kCreditsDeveloper);
    utf8 += ' ';
    utf8 += TOVRIN_DEVELOPER_EMAIL;
    utf8 += ' ';
    utf8 += texts::kCreditsMessenger;
    utf8 += TOVRIN_DEVELOPER_ICQ;
    return cp1251::fromUtf8(utf8);
}

}  // namespace tovrin::editor

// The credits text of the Author command.
#pragma once

#include <string>

namespace tovrin::editor {

// "Разработчик: Зорвел. <e-mail> ICQ:<number>" as Windows-1251 text; the e-mail address and
// the messenger number are settings of the build.
std::string creditsText();

}  // namespace tovrin::editor

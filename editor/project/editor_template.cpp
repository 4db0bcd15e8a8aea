// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor_template.h"

#include <string_view>

#include "cp1251.h"

namespace tovrin::editor {

const std::array<std::string, slot::kCount>& editorTemplateLines() {
    // Written here in UTF-8 and turned into the program's code page once.
    static const std::array<std::string, slot::kCount> lines = [] {
        constexpr std::array<std::string_view, slot::kCount> utf8 = {
            "Name",
            "TovrinEngine",
            "Start",
            "Base1",
            "Base2",
            "Base3",
            "Base4",
            "Action1",
            "Action2",
            "Action3",
            "Action4",
            "Ты проиграл. Попробуй снова.",
            "Ты угадал! Поздравляю!",
            "Неправильно!",
            "Ответ неправильный.",
            "Автор приложения: Зорвел (Tovrin Engine)",
            "\\obl.jpg",
            "End",
        };
        std::array<std::string, slot::kCount> encoded;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            encoded[i] = cp1251::fromUtf8(utf8[i]);
        }
        return encoded;
    }();
    return lines;
}

}  // namespace tovrin::editor

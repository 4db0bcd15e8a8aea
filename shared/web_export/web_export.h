// SPDX-License-Identifier: GPL-2.0-or-later
// The export of a quiz to one web page, as nvexport and the editor run it: the quiz recorded with
// the reader's parts, and its page written whole or not at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export_assets.h"
#include "quiz_recording.h"
#include "web_page.h"

namespace tovrin::web {

// What the list of a page's error boxes begins with: where the reader names a file by its full
// path, the page names it relative to the quiz's folder.
inline constexpr const char* kPageFailuresHeading =
    "На странице, как в читалке, покажутся ошибки"
    " (файлы в них названы относительно папки викторины):";

struct ExportReport {
    // The error boxes the page shows as the reader would, as they read (files named relative to
    // the quiz's folder): those of the start-up load first, then those of the page buttons in
    // their order.
    std::vector<std::string> failures;
    // The size of what was written: the page, or the package holding it.
    std::size_t pageBytes = 0;
};

// Fails as the quiz's folder fails to open (EFOpenError), or as the page fails to be written
// (EFCreateError, EWriteError); is refused (ExportRefused) when page 1's picture lies outside the
// quiz's folder or the page would pass its budgets, and cancelled (ExportCancelled) when
// `progress`, asked last before the page is written, says so. `output` (a host path) then keeps
// what it held.
// With PageFormat::Scorm, `output` is a SCORM 1.2 package (a zip) holding the page.
ExportReport exportQuiz(const player::QuizToRecord& quiz, std::string_view output,
                        ExportAssets& assets, const ExportProgress& progress = {},
                        PageFormat format = PageFormat::Plain);

}  // namespace tovrin::web

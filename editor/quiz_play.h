// SPDX-License-Identifier: GPL-2.0-or-later
// Play: the reader started on the quiz as a pupil would see it, with the text being edited as its
// page 1, and nothing saved. It plays a private temporary folder that holds that page and links
// to everything else of the quiz's folder; the folder goes when that reader ends, whether or not
// the editor is still running.
#pragma once

#include <QString>
#include <string_view>

namespace tovrin::editor {

// The reader program: beside the editor (installed), in the build tree's reader folder, or on the
// search path; empty when there is none.
QString readerProgram();

// Starts the reader on `pageOne` (Windows-1251 bytes) and the rest of the quiz in `folder`.
// Fails with a message when no reader is found or the folder cannot be made.
void playQuiz(std::string_view pageOne, const QString& folder);

}  // namespace tovrin::editor

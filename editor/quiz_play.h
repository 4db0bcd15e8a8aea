// SPDX-License-Identifier: GPL-2.0-or-later
// Play: the reader started on the quiz as a pupil would see it, with the text being edited as its
// page 1, and nothing saved. It plays a private temporary folder that holds that page and links
// to the other files of the quiz the reader may open; the folder goes when that reader ends,
// whether or not the editor is still running, and one that a lost session left is swept away at
// the editor's next start.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

namespace tovrin::editor {

// The reader program: beside the editor (installed), in the build tree's reader folder, or on the
// search path; empty when there is none.
QString readerProgram();

// The names in the quiz's folder that the reader may open besides page 1, and so the ones linked
// into the play folder: the other pages, the music, and where page 1's picture lies (its folder's
// first name, when the name is relative), never page 1's own name.
QStringList namesPlayed(std::string_view pictureName);

// Starts the reader on `pageOne` (Windows-1251 bytes), whose picture is `pictureName`, and the
// rest of the quiz in `folder`. Fails with a message when no reader is found or the folder
// cannot be made.
void playQuiz(std::string_view pageOne, std::string_view pictureName, const QString& folder);

// Removes the play folders that no reader plays any longer.
void sweepPlayFolders();

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// Play: the reader started on the quiz as a pupil would see it, with the text being edited in its
// page's place, and nothing saved. It plays a private temporary folder that holds that page and
// links to the other files of the quiz the reader may open; the folder goes when that reader ends,
// whether or not the editor is still running, and one that a lost session left is swept away at
// the editor's next start.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string_view>

namespace tovrin::editor {

// The reader program: beside the editor (installed), in the build tree's reader folder, or on the
// search path; empty when there is none.
QString readerProgram();

// The names in the quiz's folder that the reader may open besides page `page`, and so the ones
// linked into the play folder: the other pages, the music, and where page 1's picture lies (its
// folder's first name, when the name is relative), never the page's own name.
QStringList namesPlayed(std::string_view pictureName, std::size_t page = 1);

// Links the names played of the quiz in `folder` into the play folder `played`, each that stands
// there and is not itself a link: the editor plays nothing of the quiz's from outside it. Fails
// with a message when a link cannot be made.
void linkPlayed(const QString& folder, std::string_view pictureName, std::size_t page,
                const QString& played);

// Starts the reader on the quiz in `folder` with `text` (Windows-1251 bytes) as its page `page`;
// page 1's picture is `pictureName`. Fails with a message when no reader is found or the folder
// cannot be made.
void playQuiz(std::string_view text, std::size_t page, std::string_view pictureName,
              const QString& folder);

// Removes the play folders that no reader plays any longer.
void sweepPlayFolders();

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's own message texts, as UTF-8 source text.
#pragma once

#include <string_view>

namespace tovrin::editor::texts {

inline constexpr std::string_view kCompiled =
    "Проект успешно скомпилирован! Ищите в папке \"compiled\"";
inline constexpr std::string_view kCreditsDeveloper = "Разработчик: Зорвел.";
inline constexpr std::string_view kCreditsMessenger = "ICQ:";
inline constexpr std::string_view kKitName = "Tovrin Engine";
inline constexpr std::string_view kCannotCreateDirectory = "Cannot create directory \"%s\". %s";
inline constexpr std::string_view kInvalidProjectName = "Invalid project name \"%s\"";
// Beside the program's name in the editor window's title.
inline constexpr std::string_view kTextCut = "текст обрезан на байте %s файла: там нулевой байт";
inline constexpr std::string_view kCutFileKept = "файл целиком сохранён как «%s»";
inline constexpr std::string_view kVersionNotKept =
    "прежнее содержимое «%s» не сохранено в истории версий";
// The quiz's pages.
inline constexpr std::string_view kQuizFull =
    "В викторине уже семь страниц: больше читалка не открывает";
inline constexpr std::string_view kPageNotKept =
    "Страница «%s» не изменена: её прежнее содержимое не удалось сохранить в истории версий";
inline constexpr std::string_view kPageNotSaved = "Страница «%s» не сохранена. %s";
inline constexpr std::string_view kPageNotAdded = "Страница не добавлена. %s";
inline constexpr std::string_view kPageNotRemoved = "Страница «%s» не удалена. %s";
inline constexpr std::string_view kPageNotMoved = "Страница «%s» не перемещена. %s";
inline constexpr std::string_view kInvalidQuizName =
    "«%s» не годится в название папки викторины: в нём не может быть символов / \\ < > : \" | ? *";
inline constexpr std::string_view kQuizFolderNotMade = "Папка викторины «%s» не создана. %s";
inline constexpr std::string_view kQuizFolderNotEmpty =
    "В папке «%s» уже есть файлы: новая викторина начинается в пустой папке, чтобы в ней не "
    "оказалось чужих страниц, картинок и музыки";
// The quiz's picture and music.
inline constexpr std::string_view kMusicRefused = "Музыку «%s» читалка не откроет: %s";
inline constexpr std::string_view kMusicNotWritten = "Музыка «%s» не записана. %s";
inline constexpr std::string_view kMusicNotKept =
    "Музыка «%s» не заменена: её прежнее содержимое не удалось сохранить в истории версий";
// The most minutes of music of the chosen file's rate and channels, the file, its length.
inline constexpr std::string_view kMusicTooLong =
    "Музыка длиннее %s мин не поместится в викторину: в ней не больше 512 МиБ звука («%s», %s)";
inline constexpr std::string_view kMusicMinutes = "%s мин";
inline constexpr std::string_view kMusicHoursAndMinutes = "%s ч %s мин";
inline constexpr std::string_view kPictureNotInserted = "Картинка «%s» не вставлена: %s";
inline constexpr std::string_view kPictureTypeRefused =
    "читалка показывает картинки bmp, ico, wmf, emf и jpg; png, gif и webp вставляются как jpg";
inline constexpr std::string_view kPictureNotKept =
    "прежнее содержимое «%s» не удалось сохранить в истории версий";
// The personal word list could not take a word: it is correct only until the editor ends.
inline constexpr std::string_view kWordNotSaved =
    "Слово «%s» не записано в личный словарь «%s». До выхода из редактора оно считается "
    "верным.";

}  // namespace tovrin::editor::texts

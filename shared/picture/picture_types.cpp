// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_types.h"

#include <string>

#include "failure_texts.h"
#include "failures.h"
#include "foreign_pictures.h"

namespace tovrin::picture {
namespace {

// Only ASCII letters fold: the table holds nothing else.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size test comes first so that the loop can index both views with one counter. Bytes outside
// A to Z must match exactly.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view pictureExtension(std::string_view name) {
    // Only the last point counts, and the separators are looked for after it: "quiz.v2/cover"
    // gives "v2/cover", which holds a slash, so the name has no extension. A name that ends in a
    // point gives an empty one too.
    const std::size_t point = name.find_last_of('.');
    if (point == std::string_view::npos) {
        return {};
    }
    const std::string_view extension = name.substr(point + 1);
    if (extension.find_first_of("\\/:") != std::string_view::npos) {
        return {};
    }
    return extension;
}

std::optional<PictureType> pictureTypeFor(std::string_view extension) {
    // Unused places in the table are empty strings, so without this test a name with no extension
    // would match the first row's spare place and pass for a bitmap.
    if (extension.empty()) {
        return std::nullopt;
    }
    for (const PictureTypeDescriptor& row : kPictureTypes) {
        for (const std::string_view known : row.extensions) {
            if (equalIgnoringCase(extension, known)) {
                return row.type;
            }
        }
    }
    return std::nullopt;
}

std::optional<ForeignPicture> foreignPictureFor(std::string_view extension) {
    for (const ForeignPictureDescriptor& row : kForeignPictures) {
        // An empty extension matches no row here either. pictureTypeOf does not look in this
        // table, so an extension known only here still fails there.
        if (!extension.empty() && equalIgnoringCase(extension, row.extension)) {
            return row.type;
        }
    }
    return std::nullopt;
}

PictureType pictureTypeOf(std::string_view name) {
    const std::string_view extension = pictureExtension(name);
    if (const auto type = pictureTypeFor(extension)) {
        return *type;
    }
    // The message carries the extension in the letter case of the name.
    throw EInvalidGraphic(
        tovrin::texts::formatMessage(texts::kUnknownPictureExtension, {extension}));
}

}  // namespace tovrin::picture

// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_intake.h"

#include <algorithm>
#include <cctype>

#include "cp1251.h"
#include "foreign_pictures.h"
#include "picture_types.h"

namespace tovrin::editor {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

PictureIntake pictureIntakeOf(std::string_view name) {
    const std::string extension = lowerCase(picture::pictureExtension(name));
    if (picture::pictureTypeFor(extension)) {
        return PictureIntake::Copied;
    }
    if (picture::foreignPictureFor(extension)) {
        return PictureIntake::MadeJpeg;
    }
    return PictureIntake::Refused;
}

std::vector<std::string> pictureNamePatterns() {
    std::vector<std::string> patterns;
    const auto add = [&patterns](std::string_view extension) {
        if (!extension.empty()) {
            patterns.push_back("*." + std::string(extension));
        }
    };
    const auto addType = [&add](const picture::PictureTypeDescriptor& row) {
        for (const std::string_view extension : row.extensions) {
            add(extension);
        }
    };
    addType(picture::descriptorOf(picture::PictureType::Jpeg));
    for (const picture::ForeignPictureDescriptor& row : picture::kForeignPictures) {
        add(row.extension);
    }
    for (const picture::PictureTypeDescriptor& row : picture::kPictureTypes) {
        if (row.type != picture::PictureType::Jpeg) {
            addType(row);
        }
    }
    return patterns;
}

std::string pictureNameInQuiz(std::string_view chosen, PictureIntake intake) {
    const std::size_t slash = chosen.rfind('/');
    std::string name(slash == std::string_view::npos ? chosen : chosen.substr(slash + 1));
    const std::size_t point = name.rfind('.');
    std::string stem = point == std::string::npos ? name : name.substr(0, point);
    std::string extension = point == std::string::npos ? std::string() : name.substr(point);
    if (intake == PictureIntake::MadeJpeg) {
        extension = ".jpg";
    }
    // Slot 16 is Windows-1251, and "\\" parts a name there.
    const bool held = cp1251::toUtf8(cp1251::fromUtf8(stem)) == stem &&
                      stem.find('\\') == std::string::npos && !stem.empty();
    return (held ? stem : std::string("picture")) + extension;
}

std::string withSlot(std::string_view text, std::size_t line, std::string_view value) {
    std::string result;
    std::size_t at = 0;
    std::size_t current = 0;
    while (current < line) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) {
            result.append(text.substr(at));
            result.append("\r\n");
            at = text.size();
        } else {
            result.append(text.substr(at, end + 2 - at));
            at = end + 2;
        }
        ++current;
    }
    result.append(value);
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) {
        result.append("\r\n");
    } else {
        result.append(text.substr(end));
    }
    return result;
}

}  // namespace tovrin::editor

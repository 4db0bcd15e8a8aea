// SPDX-License-Identifier: GPL-2.0-or-later
// Run when the build is configured: one line for each picture format of the table of picture
// types, "<format> contained" or "<format> failing", so that each has a fuzz target.
#include <cstdio>

#include "picture_types.h"

int main() {
    for (const auto& row : tovrin::picture::kPictureTypes) {
        for (const auto format : row.formats) {
            if (!format.empty()) {
                std::printf("%.*s %s\n", static_cast<int>(format.size()), format.data(),
                            row.crashesContained ? "contained" : "failing");
            }
        }
    }
}

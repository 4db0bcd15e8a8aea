// SPDX-License-Identifier: GPL-2.0-or-later
// Files the editor read only up to a NUL: a loaded text ends before its first NUL, so a save over
// such a file would lose every byte after it. The first save over one keeps the file whole beside
// it first, under a name of its own ("page.nvk.bak").
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::editor {

class CutFiles {
public:
    // The file `name` (a program file name) was loaded and its text stopped at a NUL.
    void noteCut(std::string_view name);
    // Before `name` is written: when it is a cut file, copies it whole to a new name beside it
    // and returns that copy's full path, for messages. Fails as creating the copy fails, and
    // then `name` must not be written.
    std::optional<std::string> keepBeforeSaving(std::string_view name);

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };
    std::vector<Identity> cut_;
};

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a whole file so that a failed write never leaves it half old, half new.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace tovrin {

// How long a pipe's reader may take nothing before a save gives up on it.
inline constexpr std::chrono::milliseconds kStalledReaderWait{1000};

// Writes `bytes` to the file `name` (a program file name), creating it or replacing its content.
// The bytes go to a temporary file beside it, which is flushed and renamed over the target, so
// the target holds either its old content or all of `bytes`; it keeps its permission bits and
// owner. A symbolic link stays a link to the rewritten file; a link whose target does not exist
// yet stays a link, and its target is created. A file with other hard links becomes a new file
// of its own: the other names keep the old content. Where the folder takes no new file, an
// existing writable file is rewritten where it stands once the disk space for `bytes` is
// reserved, so a full disk still leaves its old content whole. A pipe, device or socket is
// written as it is, and never waited on for long: a reader that takes nothing for
// `stalledReader`, or goes away, fails the save.
// A temporary file left by a save that was killed is removed by the next save into its folder.
// Fails with EFCreateError when the target cannot be created or written (missing folder,
// read-only file, a directory, a pipe with no reader, a chain of links without end), touching
// nothing; with EWriteError when the writing stops short.
void replaceFileContents(std::string_view name, std::string_view bytes,
                         std::chrono::milliseconds stalledReader = kStalledReaderWait);

// The same for content made as it is written, too large to hold in memory: `write` fills the
// temporary file's descriptor, and returns false to give up, leaving the target as it was (as
// does anything it throws). Only a regular file, or none, is replaced: anything else fails with
// EFCreateError. True when the target was replaced.
bool replaceFileWith(std::string_view name, const std::function<bool(int fd)>& write);

// The same for the file `leaf` (one name, no "/") of the open folder `folderFd`, which is never
// left: the temporary file is made in it with O_EXCL and renamed within it. A link, a folder or
// anything but a regular file under `leaf` fails with EFCreateError (ELOOP, EISDIR, EINVAL), and
// so does a folder that takes no new file. `name` names the file in messages.
bool replaceInFolder(int folderFd, std::string_view leaf, std::string_view name,
                     const std::function<bool(int fd)>& write);

}  // namespace tovrin

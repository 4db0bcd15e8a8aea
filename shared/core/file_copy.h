// SPDX-License-Identifier: GPL-2.0-or-later
// Copying and comparing open files in pieces, their holes left holes: a sparse file costs what
// it holds, in memory and on disk, however long it says it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tovrin {

// The most either function holds of a file at once.
inline constexpr std::size_t kFilePiece = std::size_t{1} << 20;

// Copies the regular file open as `from` into the empty regular file open as `to`: only the
// parts `from` holds data in are read and written, the rest stays a hole, and `to` is given its
// length at the end. Returns that length, the size `from` had when the copy began, or less when
// it ended sooner. Both descriptors' offsets are as they were. Fails with EReadError or
// EWriteError (a full disk).
std::uint64_t copyFileData(int from, int to);

// The same for the first `length` bytes of `from` at most, telling `going` how far it has got
// (0 to 1) after each piece; false when `going` stopped it, `to` then holding part of them.
bool copyFileStart(int from, int to, std::uint64_t length,
                   const std::function<bool(double)>& going = {});

// Whether the regular files open as `first` and `second` hold the same bytes: their sizes first,
// then piece by piece, past what is a hole in both. Both offsets are as they were. Fails with
// EReadError.
bool sameFileContent(int first, int second);

}  // namespace tovrin

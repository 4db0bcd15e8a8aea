// SPDX-License-Identifier: GPL-2.0-or-later
// What the reader and its picture helper say to each other over their socket. The reader sends
// one request, with the picture file it opened passed along as a descriptor; the helper answers
// with one failure, or with the picture's size and then its pixels. The helper runs third-party
// decoders on hostile files, so the reader checks every answer as it would check a file.
#pragma once

#include <cstdint>

namespace tovrin::picture::helper {

// The helper program, found in the programs' module folder.
inline constexpr const char* kProgram = "tovrin-picture-helper";

struct Request {
    std::uint32_t type;   // a PictureType
    std::int32_t box[2];  // the size the picture is fitted into: obl's, or a larger view's
    // 0, or 1 + a ForeignPicture, which is then decoded in place of `type`, as a bitmap is.
    std::uint32_t foreign;
};

// The largest box a request may ask for: no side past this, and its pixels within a budget.
inline constexpr std::int32_t kMaxBoxSide = 4096;

enum class ReplyKind : std::uint32_t { Loaded, Failed, Pixels };

// The failure kinds a load may end with, each raised again as itself in the reader.
enum class FailureKind : std::uint32_t { InvalidGraphic, Jpeg, ReadError, OutOfMemory };

// Loaded: sizes[0..1] is the natural size. Failed: sizes[0] is the FailureKind, and the message
// follows. Pixels: the decoded size, the drawn size, and the JPEG decoder's failure code or -1;
// the drawn size's premultiplied ARGB pixels follow, row by row.
struct Reply {
    ReplyKind kind;
    std::int32_t values[5];
    std::uint32_t length;  // bytes that follow
};

inline constexpr std::uint32_t kMaxFailureMessage = 4096;

}  // namespace tovrin::picture::helper

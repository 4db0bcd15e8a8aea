// SPDX-License-Identifier: GPL-2.0-or-later
// Line-break normalisation of loaded text: CR LF, a lone CR and a lone LF each become CR LF, and
// the text ends before its first NUL.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrin {

// Normalises a byte stream that arrives in pieces; a CR at the end of one piece and an LF at
// the start of the next make one break.
class LineBreakNormaliser {
public:
    // The most bytes that normalising `inputSize` bytes can write, with room for the fast path.
    static constexpr std::size_t outputBound(std::size_t inputSize) { return 2 * inputSize + 16; }

    // Writes the normalised form of `input` to `out`, which has room for outputBound(size) bytes.
    // Returns the number of bytes written. After a NUL, every later byte is dropped.
    std::size_t normalise(std::string_view input, char* out);

    // True once a NUL has been met: the rest of the stream does not count.
    bool ended() const { return ended_; }
    // The NUL's offset in the stream, once met.
    std::size_t nulOffset() const { return nulOffset_; }
    // CR LF pairs written so far.
    std::size_t lineBreaks() const { return lineBreaks_; }

private:
    bool afterCr_ = false;
    bool ended_ = false;
    std::size_t lineBreaks_ = 0;
    // Bytes of the stream given before the current piece, and where its NUL stands.
    std::size_t given_ = 0;
    std::size_t nulOffset_ = 0;
};

// The whole text normalised at once.
std::string normaliseLineBreaks(std::string_view text);

}  // namespace tovrin

// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds bytes to the line-break normaliser in pieces of fuzzer-chosen sizes and holds the joined
// output to the plain rules: a break split between two pieces is still one break.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "line_breaks.h"
#include "reference_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes choose the piece sizes, the rest is the stream. The first size may be
    // 0: an empty piece is a piece too.
    if (size < 2) {
        return 0;
    }
    const std::size_t sizes[] = {std::size_t{data[0]} % 37u, std::size_t{data[1]} % 53u + 1};
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string expected = tovrin::fuzz::referenceNormalised(stream);

    tovrin::LineBreakNormaliser normaliser;
    std::string joined;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < stream.size() || piece == 0; ++piece) {
        const std::size_t length = std::min(sizes[piece % 2], stream.size() - at);
        // Exactly the promised room, so that a write past it is caught.
        const std::size_t room = tovrin::LineBreakNormaliser::outputBound(length);
        const auto out = std::make_unique<char[]>(room);
        const std::size_t written = normaliser.normalise(stream.substr(at, length), out.get());
        TOVRIN_FUZZ_CHECK(written <= room);
        joined.append(out.get(), written);
        at += length;
    }
    TOVRIN_FUZZ_CHECK(joined == expected);
    TOVRIN_FUZZ_CHECK(normaliser.ended() == (stream.find('\0') != std::string_view::npos));
    const auto breaks =
        static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
    TOVRIN_FUZZ_CHECK(normaliser.lineBreaks() == breaks);
    TOVRIN_FUZZ_CHECK(tovrin::normaliseLineBreaks(stream) == expected);
    return 0;
}

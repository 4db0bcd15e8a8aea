// SPDX-License-Identifier: GPL-2.0-or-later
#include "line_breaks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovrin {

std::size_t LineBreakNormaliser::normalise(std::string_view input, char* out) {
    const char* in = input.data();
    const char* const end = in + input.size();
    char* const outStart = out;
    // An empty piece changes nothing: a CR that ended the previous piece still waits for its LF.
    if (ended_ || in == end) {
        return 0;
    }
    const std::size_t givenBefore = given_;
    given_ += input.size();
    // An LF that completes a CR of the previous piece was written with that CR.
    if (afterCr_ && in != end && *in == '\n') {
        ++in;
    }
    afterCr_ = false;

    while (in != end) {
#if defined(__SSE2__)
        // Copy 16 bytes at a time while none of them is CR, LF or NUL; the copy may run past the
        // special byte, which the scalar step below then overwrites.
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i nul = _mm_setzero_si128();
        while (end - in >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                             _mm_cmpeq_epi8(block, nul));
            const int mask = _mm_movemask_epi8(special);
            if (mask == 0) {
                in += 16;
                out += 16;
                continue;
            }
            const int offset = __builtin_ctz(static_cast<unsigned>(mask));
            in += offset;
            out += offset;
            break;
        }
        if (in == end) {
            break;
        }
#endif
        const char byte = *in++;
        if (byte == '\0') {
            ended_ = true;
            nulOffset_ = givenBefore + static_cast<std::size_t>(in - 1 - input.data());
            break;
        }
        if (byte == '\r' || byte == '\n') {
            *out++ = '\r';
            *out++ = '\n';
            ++lineBreaks_;
            if (byte == '\r') {
                if (in == end) {
                    afterCr_ = true;
                } else if (*in == '\n') {
                    ++in;
                }
            }
        } else {
            *out++ = byte;
        }
    }
    return static_cast<std::size_t>(out - outStart);
}

std::string normaliseLineBreaks(std::string_view text) {
    std::string result(LineBreakNormaliser::outputBound(text.size()), '\0');
    LineBreakNormaliser normaliser;
    result.resize(normaliser.normalise(text, result.data()));
    return result;
}

}  // namespace tovrin

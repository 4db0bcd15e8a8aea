// SPDX-License-Identifier: GPL-2.0-or-later
#include "readable_colour.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tovrin::web {
namespace {

// Finds the nearest readable form of a colour by mixing it step by step with black and with white.
// readableOn calls leastMix once for each direction, and leastMix puts every mix through
// contrastRatio, which compares luminances. The mix is judged after rounding to whole channels and
// rebuilt from the same step, so the colour returned is the one that passed.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kMixSteps = 255;

int channel(std::uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFFu);
}

// Undoes the sRGB curve, since only linear light can be summed. The straight part serves values up
// to 10 (10/255 is about 0.039); from 11 on the power applies.
double linear(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1.
double luminance(std::uint32_t colour) {
    return 0.2126 * linear(channel(colour, 16)) + 0.7152 * linear(channel(colour, 8)) +
           0.0722 * linear(channel(colour, 0));
}

// `step` parts in kMixSteps of `towards`, the rest of `colour`.
std::uint32_t mixed(std::uint32_t colour, std::uint32_t towards, int step) {
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const int from = channel(colour, shift);
        const int to = channel(towards, shift);
        // From 200 towards 0 at step 51 the change is -200 * 51 / 255 = -40, giving 160. The
        // result stays between both ends, so it fits its eight bits.
        const int value =
            from +
            static_cast<int>(std::lround(static_cast<double>((to - from) * step) / kMixSteps));
        out |= static_cast<std::uint32_t>(value) << shift;
    }
    return out;
}

// The least mix towards `towards` that is readable, when any is.
std::optional<int> leastMix(std::uint32_t colour, std::uint32_t towards, std::uint32_t background,
                            double least) {
    // Each step is tried in turn because contrast can fall before it rises, when the mix passes
    // the background's own luminance; halving the range could miss the first step that passes.
    for (int step = 0; step <= kMixSteps; ++step) {
        if (contrastRatio(mixed(colour, towards, step), background) >= least) {
            return step;
        }
    }
    return std::nullopt;
}

}  // namespace

double contrastRatio(std::uint32_t colour, std::uint32_t background) {
    const double a = luminance(colour);
    const double b = luminance(background);
    // The 0.05 keeps the division finite for black: white on black is 1.05 / 0.05 = 21. The order
    // of the two colours does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t readableOn(std::uint32_t colour, std::uint32_t background, double least) {
    const std::optional<int> darker = leastMix(colour, kBlack, background, least);
    const std::optional<int> lighter = leastMix(colour, kWhite, background, least);
    // A tie goes to black. A colour that already passes has step 0 both ways, and mixing at 0
    // returns it unchanged.
    if (darker && (!lighter || *darker <= *lighter)) {
        return mixed(colour, kBlack, *darker);
    }
    if (lighter) {
        return mixed(colour, kWhite, *lighter);
    }
    // No mix reaches it (a contrast above what black or white gives): the one that comes nearest.
    return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

}  // namespace tovrin::web

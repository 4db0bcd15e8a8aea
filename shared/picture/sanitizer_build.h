// SPDX-License-Identifier: GPL-2.0-or-later
// Whether this is the AddressSanitizer build, whose runtime needs more of the system than the
// decoders do: an unbounded address space, and pipes it writes to as it checks memory.
#pragma once

namespace tovrin::picture {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace tovrin::picture

// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the fixed-width fields of picture headers from raw bytes, whatever the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovrin::picture {

using Bytes = std::span<const unsigned char>;

// Callers check that the field lies within the bytes.
inline std::uint16_t le16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::uint32_t le32(Bytes bytes, std::size_t at) {
    return std::uint32_t{le16(bytes, at)} | std::uint32_t{le16(bytes, at + 2)} << 16;
}
inline std::int16_t le16s(Bytes bytes, std::size_t at) {
    return static_cast<std::int16_t>(le16(bytes, at));
}
inline std::int32_t le32s(Bytes bytes, std::size_t at) {
    return static_cast<std::int32_t>(le32(bytes, at));
}
inline std::uint32_t be32(Bytes bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

}  // namespace tovrin::picture

// SPDX-License-Identifier: GPL-2.0-or-later
#include "webp_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tovrin::picture {
namespace {

constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kFrameHead = 16;  // an ANMF chunk's place, size and timing

struct Chunk {
    std::string_view tag;
    Bytes payload;
    Bytes whole;  // with its head and padding, as it lies in the file
};

std::string_view tagAt(Bytes bytes, std::size_t at) {
    return {reinterpret_cast<const char*>(bytes.data() + at), 4};
}

std::uint32_t le24(Bytes bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16;
}

// The chunks one after another; none when one runs past the end. The padding byte of the last
// may be missing, as some writers leave it out.
std::optional<std::vector<Chunk>> chunksOf(Bytes bytes) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    while (bytes.size() - at >= kChunkHead) {
        const std::uint32_t size = le32(bytes, at + 4);
        if (size > bytes.size() - at - kChunkHead) {
            return std::nullopt;
        }
        const std::size_t whole =
            std::min<std::size_t>(kChunkHead + size + (size & 1), bytes.size() - at);
        chunks.push_back(
            {tagAt(bytes, at), bytes.subspan(at + kChunkHead, size), bytes.subspan(at, whole)});
        at += whole;
    }
    return chunks;
}

// An image's bitstream (a lossy VP8 or a lossless VP8L chunk), with a lossy one's alpha plane
// before it, among `chunks`.
struct Bitstream {
    const Chunk* alpha = nullptr;
    const Chunk* image = nullptr;
    PixelSize size;
    bool lossless = false;
};

std::optional<Bitstream> bitstreamOf(const std::vector<Chunk>& chunks) {
    Bitstream found;
    for (const Chunk& chunk : chunks) {
        if (chunk.tag == "ALPH" && found.alpha == nullptr) {
            found.alpha = &chunk;
        } else if (chunk.tag == "VP8 " && chunk.payload.size() >= 10 && chunk.payload[3] == 0x9D &&
                   chunk.payload[4] == 0x01 && chunk.payload[5] == 0x2A) {
            found.image = &chunk;
            found.size = {le16(chunk.payload, 6) & 0x3FFF, le16(chunk.payload, 8) & 0x3FFF};
            break;
        } else if (chunk.tag == "VP8L" && chunk.payload.size() >= 5 && chunk.payload[0] == 0x2F) {
            const std::uint32_t bits = le32(chunk.payload, 1);
            found.image = &chunk;
            found.size = {static_cast<int>(bits & 0x3FFF) + 1,
                          static_cast<int>(bits >> 14 & 0x3FFF) + 1};
            found.lossless = true;
            found.alpha = nullptr;
            break;
        }
    }
    if (found.image == nullptr || found.size.width == 0 || found.size.height == 0) {
        return std::nullopt;
    }
    return found;
}

void append(std::vector<unsigned char>& to, Bytes bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void appendLe(std::vector<unsigned char>& to, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        to.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// A still file of one bitstream: a lossy one with an alpha plane needs the extended header.
std::vector<unsigned char> stillFile(const Bitstream& frame) {
    std::vector<unsigned char> body{'W', 'E', 'B', 'P'};
    if (frame.alpha != nullptr) {
        body.insert(body.end(), {'V', 'P', '8', 'X'});
        appendLe(body, 10, 4);
        appendLe(body, 0x10, 4);  // alpha
        appendLe(body, static_cast<std::uint32_t>(frame.size.width - 1), 3);
        appendLe(body, static_cast<std::uint32_t>(frame.size.height - 1), 3);
        append(body, frame.alpha->whole);
        if (frame.alpha->whole.size() % 2 != 0) {
            body.push_back(0);
        }
    }
    append(body, frame.image->whole);
    if (frame.image->whole.size() % 2 != 0) {
        body.push_back(0);
    }
    std::vector<unsigned char> file{'R', 'I', 'F', 'F'};
    appendLe(file, static_cast<std::uint32_t>(body.size()), 4);
    append(file, body);
    return file;
}

}  // namespace

std::optional<WebpImage> webpFirstImage(Bytes file) {
    if (file.size() < 12 || tagAt(file, 0) != "RIFF" || tagAt(file, 8) != "WEBP") {
        return std::nullopt;
    }
    const std::size_t riffEnd = std::min<std::size_t>(file.size(), std::size_t{8} + le32(file, 4));
    const auto chunks = chunksOf(file.subspan(12, std::max<std::size_t>(riffEnd, 12) - 12));
    if (!chunks || chunks->empty()) {
        return std::nullopt;
    }
    WebpImage image;
    const Chunk& first = chunks->front();
    bool animated = false;
    if (first.tag == "VP8X") {
        if (first.payload.size() < 10) {
            return std::nullopt;
        }
        animated = (first.payload[0] & 0x02) != 0;
        image.canvas = {static_cast<int>(le24(first.payload, 4)) + 1,
                        static_cast<int>(le24(first.payload, 7)) + 1};
    }
    if (!animated) {
        const auto bitstream = bitstreamOf(*chunks);
        if (!bitstream) {
            return std::nullopt;
        }
        image.frame = bitstream->size;
        if (first.tag != "VP8X") {
            image.canvas = image.frame;
        }
        image.lossless = bitstream->lossless;
        image.alphaPlane = bitstream->alpha != nullptr;
        return image;
    }
    const auto frame = std::find_if(chunks->begin(), chunks->end(),
                                    [](const Chunk& chunk) { return chunk.tag == "ANMF"; });
    if (frame == chunks->end() || frame->payload.size() < kFrameHead) {
        return std::nullopt;
    }
    const auto inner = chunksOf(frame->payload.subspan(kFrameHead));
    const auto bitstream = inner ? bitstreamOf(*inner) : std::nullopt;
    if (!bitstream) {
        return std::nullopt;
    }
    image.left = static_cast<int>(le24(frame->payload, 0)) * 2;
    image.top = static_cast<int>(le24(frame->payload, 3)) * 2;
    image.frame = bitstream->size;
    image.lossless = bitstream->lossless;
    image.alphaPlane = bitstream->alpha != nullptr;
    image.still = stillFile(*bitstream);
    return image;
}

}  // namespace tovrin::picture

// SPDX-License-Identifier: GPL-2.0-or-later
#include "jpeg_decoder.h"

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <time.h>

#include <algorithm>
#include <csetjmp>

#include "failures.h"
#include "picture_texts.h"

namespace tovrin::picture {
namespace {

static_assert(texts::kJpegOverBudget == JERR_IMAGE_TOO_BIG);

constexpr JDIMENSION kRowsAtOnce = 4;

// libjpeg reports an error by calling error_exit, which must not return. It jumps back to the
// call that started the libjpeg work, so that no C++ exception ever crosses libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool ranOut;  // the data ended, and libjpeg went on as if it ended with an end marker
};

[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (a truncated file, a corrupt stretch of data) do not fail: the decoder goes on.
void noteWarning(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->pub.msg_code == JWRN_JPEG_EOF) {
        errors->ranOut = true;
    }
}
void printNothing(j_common_ptr /*info*/) {}

// Runs libjpeg calls and gives the message number of an error among them. The calls must own
// nothing that needs destroying, since an error leaves them by a long jump.
template <typename Calls>
std::optional<int> guarded(ErrorManager& errors, Calls& calls) {
    if (setjmp(errors.jump) != 0) {
        return errors.pub.msg_code;
    }
    calls();
    return std::nullopt;
}

long threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Called by libjpeg as it works through the data: a decode past its processor time stops as an
// error of libjpeg's own would. A file of many scans over a large picture costs a pass over all
// of it per scan, however few bytes each scan takes.
struct CpuBudget {
    jpeg_progress_mgr pub{};
    long deadlineMs = 0;

    static void check(j_common_ptr info) {
        const auto* budget = reinterpret_cast<const CpuBudget*>(info->progress);
        if (threadCpuMs() > budget->deadlineMs) {
            info->err->msg_code = JERR_IMAGE_TOO_BIG;
            info->err->error_exit(info);
        }
    }
};

class Decompressor {
public:
    Decompressor() {
        info.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = jumpOut;
        errors_.pub.emit_message = noteWarning;
        errors_.pub.output_message = printNothing;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    template <typename Calls>
    std::optional<int> run(Calls calls) {
        return guarded(errors_, calls);
    }

    // Creates the decompressor and reads the header from memory. libjpeg keeps no backing
    // store, so coefficients past the memory budget fail with JERR_NO_BACKING_STORE.
    std::optional<int> start(std::span<const unsigned char> data) {
        return run([this, data] {
            jpeg_create_decompress(&info);
            info.mem->max_memory_to_use = static_cast<long>(kJpegMemoryBudget);
            jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
            jpeg_read_header(&info, TRUE);
        });
    }

    // The memory the coefficients of a picture of many scans take while it is decoded: the
    // whole picture's, at full size, whatever the scale it is decoded at. After start().
    std::optional<int> coefficientBytes(std::size_t& bytes) {
        return run([this, &bytes] {
            bytes = 0;
            if (!jpeg_has_multiple_scans(&info)) {
                return;
            }
            for (int i = 0; i < info.num_components; ++i) {
                const jpeg_component_info& component = info.comp_info[i];
                const auto roundUp = [](std::size_t value, int step) {
                    return (value + std::size_t(step) - 1) / std::size_t(step) * std::size_t(step);
                };
                bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                         roundUp(component.height_in_blocks, component.v_samp_factor) *
                         sizeof(JBLOCK);
            }
        });
    }

    // From now on, the decode stops once it has taken `budgetMs` of this thread's time.
    void startCpuBudget(long budgetMs) {
        budget_.pub.progress_monitor = &CpuBudget::check;
        budget_.deadlineMs = threadCpuMs() + budgetMs;
        info.progress = &budget_.pub;
    }

    // Whether the data ended before the calls were done.
    bool ranOut() const { return errors_.ranOut; }

    jpeg_decompress_struct info{};

private:
    ErrorManager errors_{};
    CpuBudget budget_{};
};

bool isCmyk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Ink values to screen colours; Adobe's files store the inks inverted.
void cmykRowToArgb(std::uint32_t* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        const auto* ink = reinterpret_cast<const unsigned char*>(row + x);
        unsigned c = ink[0], m = ink[1], y = ink[2], k = ink[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const unsigned r = c * k / 255, g = m * k / 255, b = y * k / 255;
        row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

PixelSize readJpegHeader(std::span<const unsigned char> data) {
    Decompressor decompressor;
    if (const auto failure = decompressor.start(data)) {
        // A file too short for its header, as for the other types.
        if (*failure == JERR_INPUT_EMPTY || decompressor.ranOut()) {
            throw EReadError();
        }
        throw jpegFailure(*failure);
    }
    const PixelSize size{static_cast<int>(decompressor.info.image_width),
                         static_cast<int>(decompressor.info.image_height)};
    if (decompressor.info.image_width > kMaxPictureSide ||
        decompressor.info.image_height > kMaxPictureSide) {
        throw jpegFailure(texts::kJpegOverBudget);
    }
    std::size_t coefficients = 0;
    if (const auto failure = decompressor.coefficientBytes(coefficients)) {
        throw jpegFailure(*failure);
    }
    if (coefficients > kJpegMemoryBudget) {
        throw jpegFailure(texts::kJpegOverBudget);
    }
    return size;
}

JpegPixels decodeJpeg(std::span<const unsigned char> data, int eighths, long cpuBudgetMs) {
    JpegPixels pixels;
    Decompressor decompressor;
    jpeg_decompress_struct& info = decompressor.info;
    pixels.failure = decompressor.start(data);
    if (pixels.failure) {
        return pixels;
    }
    const bool cmyk = isCmyk(info);
    decompressor.startCpuBudget(cpuBudgetMs);
    pixels.failure = decompressor.run([&info, eighths, cmyk] {
        info.scale_num = static_cast<unsigned>(eighths);
        info.scale_denom = 8;
        // Four bytes a pixel that read as one native 0xAARRGGBB word, alpha set opaque.
        info.out_color_space = cmyk ? JCS_CMYK
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                                    : JCS_EXT_BGRA;
#else
                                    : JCS_EXT_ARGB;
#endif
        jpeg_calc_output_dimensions(&info);
    });
    if (pixels.failure) {
        return pixels;
    }
    pixels.size = {static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
    pixels.argb.assign(std::size_t(info.output_width) * info.output_height, 0u);

    std::uint32_t* const first = pixels.argb.data();
    pixels.failure = decompressor.run([&info, first] {
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[kRowsAtOnce];
            const JDIMENSION wanted =
                std::min<JDIMENSION>(kRowsAtOnce, info.output_height - info.output_scanline);
            for (JDIMENSION i = 0; i < wanted; ++i) {
                rows[i] = reinterpret_cast<JSAMPROW>(first + std::size_t(info.output_scanline + i) *
                                                                 info.output_width);
            }
            jpeg_read_scanlines(&info, rows, wanted);
        }
        jpeg_finish_decompress(&info);
    });
    if (cmyk) {
        const int decoded = static_cast<int>(info.output_scanline);
        for (int y = 0; y < decoded; ++y) {
            cmykRowToArgb(first + std::size_t(y) * info.output_width, pixels.size.width,
                          info.saw_Adobe_marker != 0);
        }
    }
    return pixels;
}

}  // namespace tovrin::picture

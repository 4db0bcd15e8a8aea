// SPDX-License-Identifier: GPL-2.0-or-later
#include "libjpeg_files.h"

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace tovrin::test {
namespace {

// One pixel's samples all over a picture of `size`, in `space`; `configure` sets what differs
// from libjpeg's defaults.
QByteArray compressed(QSize size, J_COLOR_SPACE space, const std::vector<unsigned char>& pixel,
                      const std::function<void(jpeg_compress_struct&)>& configure) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = int(pixel.size());
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < size.width(); ++x) {
        row.insert(row.end(), pixel.begin(), pixel.end());
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(output), qsizetype(outputSize));
    std::free(output);
    return bytes;
}

}  // namespace

QByteArray manyScanJpegFile(QSize size, QColor colour, bool cmyk) {
    // CMYK as plain inks with no black: the screen colour is what is left of white.
    const auto sample = [](int value) { return static_cast<unsigned char>(value); };
    const std::vector<unsigned char> pixel =
        cmyk ? std::vector<unsigned char>{sample(255 - colour.red()), sample(255 - colour.green()),
                                          sample(255 - colour.blue()), 0}
             : std::vector<unsigned char>{sample(colour.red()), sample(colour.green()),
                                          sample(colour.blue())};
    // Each component: its DC in two steps, then each AC coefficient alone in two steps. The
    // script must outlive the compression.
    std::vector<jpeg_scan_info> scans;
    return compressed(size, cmyk ? JCS_CMYK : JCS_RGB, pixel, [&scans](jpeg_compress_struct& info) {
        for (int i = 0; i < info.num_components; ++i) {
            info.comp_info[i].h_samp_factor = 1;
            info.comp_info[i].v_samp_factor = 1;
        }
        for (int component = 0; component < info.num_components; ++component) {
            const auto scan = [&](int from, int to, int high, int low) {
                jpeg_scan_info one{};
                one.comps_in_scan = 1;
                one.component_index[0] = component;
                one.Ss = from;
                one.Se = to;
                one.Ah = high;
                one.Al = low;
                scans.push_back(one);
            };
            scan(0, 0, 0, 1);
            scan(0, 0, 1, 0);
            for (int k = 1; k < 64; ++k) {
                scan(k, k, 0, 1);
                scan(k, k, 1, 0);
            }
        }
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    });
}

QByteArray cmykJpegFile(const QByteArray& ink, bool adobe) {
    const std::vector<unsigned char> pixel(ink.begin(), ink.end());
    return compressed({16, 16}, JCS_CMYK, pixel, [adobe](jpeg_compress_struct& info) {
        jpeg_set_colorspace(&info, adobe ? JCS_YCCK : JCS_CMYK);
        info.write_Adobe_marker = adobe ? TRUE : FALSE;
        jpeg_set_quality(&info, 100, TRUE);
    });
}

}  // namespace tovrin::test

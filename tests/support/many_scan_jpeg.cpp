// SPDX-License-Identifier: GPL-2.0-or-later
#include "many_scan_jpeg.h"

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <vector>

namespace tovrin::test {

// Builds a progressive JPEG of a single colour in memory, with a hand-made scan script that splits
// the data as finely as it can by component, coefficient and bit. The script is filled in after
// libjpeg's defaults and before compression starts. One prepared row is then fed in for every
// scanline, and the finished bytes are copied out.
QByteArray manyScanJpegFile(QSize size, QColor colour, bool cmyk) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler exits the process on a fatal error, so the calls below return only on
    // success.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space, and resets the sampling factors and scan script, so both are set
    // afterwards.
    jpeg_set_defaults(&info);
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    // Each component: its DC in two steps, then each AC coefficient alone in two steps.
    std::vector<jpeg_scan_info> scans;
    for (int component = 0; component < info.num_components; ++component) {
        const auto scan = [&](int from, int to, int high, int low) {
            jpeg_scan_info one{};
            one.comps_in_scan = 1;
            one.component_index[0] = component;
            one.Ss = from;
            one.Se = to;
            // Ah is the bit position reached by the previous scan, 0 for a first pass; Al is the
            // one this scan reaches.
            one.Ah = high;
            one.Al = low;
            scans.push_back(one);
        };
        scan(0, 0, 0, 1);
        scan(0, 0, 1, 0);
        // Two DC scans plus 63 * 2 AC scans make 128 for each component.
        for (int k = 1; k < 64; ++k) {
            scan(k, k, 0, 1);
            scan(k, k, 1, 0);
        }
    }
    // libjpeg keeps this pointer, so the vector must not grow or go away before compression
    // finishes.
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
    jpeg_start_compress(&info, TRUE);
    // CMYK as plain inks with no black: the screen colour is what is left of white.
    const std::vector<unsigned char> pixel =
        cmyk ? std::vector<unsigned char>{static_cast<unsigned char>(255 - colour.red()),
                                          static_cast<unsigned char>(255 - colour.green()),
                                          static_cast<unsigned char>(255 - colour.blue()), 0}
             : std::vector<unsigned char>{static_cast<unsigned char>(colour.red()),
                                          static_cast<unsigned char>(colour.green()),
                                          static_cast<unsigned char>(colour.blue())};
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
    // Finishing the compression set the final pointer and size; QByteArray copies the bytes, so
    // the malloc'd buffer can be freed.
    QByteArray bytes(reinterpret_cast<const char*>(output), qsizetype(outputSize));
    std::free(output);
    return bytes;
}

}  // namespace tovrin::test

// SPDX-License-Identifier: GPL-2.0-or-later
// Showing a 6000 × 4000 JPEG in obl (the load and the first paint) beside a full libjpeg decode
// of the same file.
// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "picture_control.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photo-like picture: broad gradients, a fine texture and a little grain, at quality 90.
const std::string& sampleFile() {
    static const std::string path = [] {
        const std::string name = "/tmp/tovrin-bench-6000x4000.jpg";
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        std::FILE* out = std::fopen(name.c_str(), "wb");
        jpeg_stdio_dest(&info, out);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::mt19937 random(11);
        std::vector<unsigned char> row(std::size_t{kWidth} * 3);
        while (info.next_scanline < info.image_height) {
            const double y = info.next_scanline;
            for (int x = 0; x < kWidth; ++x) {
                const double texture =
                    24 * std::sin(x * 0.031 + y * 0.017) * std::cos(x * 0.0071 - y * 0.043);
                const auto grain = static_cast<double>(random() % 17) - 8;
                auto channel = [&](double base) {
                    return static_cast<unsigned char>(
                        std::clamp(base + texture + grain, 0.0, 255.0));
                };
                row[3 * x] = channel(60 + 150.0 * x / kWidth);
                row[3 * x + 1] = channel(200 - 120.0 * y / kHeight);
                row[3 * x + 2] = channel(90 + 60 * std::sin(x * 0.002));
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(out);
        return name;
    }();
    return path;
}

std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file read and decoded whole at its full size, as a plain libjpeg program does it.
void FullDecode(benchmark::State& state) {
    const std::string& path = sampleFile();
    for (auto _ : state) {
        const std::vector<unsigned char> file = readAll(path);
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        const std::size_t stride = std::size_t{info.output_width} * info.output_components;
        std::vector<unsigned char> pixels(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {pixels.data() + stride * info.output_scanline};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// The picture load of obl and its first paint.
void ShowInObl(benchmark::State& state) {
    const std::string& path = sampleFile();
    tovrin::reader::PictureControl control;
    QImage screen(control.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        control.LoadPicture(path);
        control.render(&screen, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (control.drawnSize() != QSize(297, 198)) {
        state.SkipWithError("the picture was not drawn at 297 x 198");
    }
}

BENCHMARK(FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowInObl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const int result = tovrin::bench::runWithRatios(argc, argv, {{"ShowInObl", "FullDecode"}});
    std::remove(sampleFile().c_str());
    return result;
}

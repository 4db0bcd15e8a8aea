// SPDX-License-Identifier: GPL-2.0-or-later
// Showing a 6000 × 4000 JPEG in obl (the load and the first paint) beside a full libjpeg decode
// of the same file, and beside libjpeg's decode at the scale obl needs; and the sample quiz's
// picture shown through the picture helper, as the reader shows it, beside the same decode in
// the reader's own process.
// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "picture_control.h"
#include "picture_decoders.h"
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

// The file read and decoded by libjpeg at 1/`denominator` of its size, as a plain program does.
void decodeWithLibjpeg(const std::string& path, unsigned denominator) {
    const std::vector<unsigned char> file = readAll(path);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = denominator;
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

// The whole picture at its full size.
void FullDecode(benchmark::State& state) {
    for (auto _ : state) {
        decodeWithLibjpeg(sampleFile(), 1);
    }
}

// At the scale obl draws this file at: the floor under ShowInObl, which the helper, the fit and
// the paint add to.
void ScaledDecode(benchmark::State& state) {
    for (auto _ : state) {
        decodeWithLibjpeg(sampleFile(), 8);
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

const std::string kSamplePicture = TOVRIN_SAMPLE_QUIZ "/russia.jpg";

// As the reader does it: the control is made and its helper started by the event loop while the
// start message is read (here a pause of 300 ms, not timed); then the picture's load and first
// paint.
void SampleThroughHelper(benchmark::State& state) {
    QImage screen(297, 329, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        auto control = std::make_unique<tovrin::reader::PictureControl>();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        state.ResumeTiming();
        control->LoadPicture(kSamplePicture);
        control->render(&screen, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(screen.constBits());
    }
}

// As the reader did it before the helper: the decoders loaded into its own process at its first
// picture, then the decode and the draw. A child process each time, so that each load is a first.
void SampleInProcess(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            QImage screen(297, 329, QImage::Format_ARGB32_Premultiplied);
            const auto picture = tovrin::reader::loadShownPicture(kSamplePicture);
            QPainter painter(&screen);
            painter.drawImage(QPoint(0, 0), picture->pixels());
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (status != 0) {
            state.SkipWithError("the picture did not decode");
        }
    }
}

BENCHMARK(FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowInObl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SampleThroughHelper)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SampleInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const int result = tovrin::bench::runWithRatios(argc, argv,
                                                    {{"ShowInObl", "FullDecode"},
                                                     {"ScaledDecode", "FullDecode"},
                                                     {"ShowInObl", "ScaledDecode"},
                                                     {"SampleThroughHelper", "SampleInProcess"}});
    std::remove(sampleFile().c_str());
    return result;
}

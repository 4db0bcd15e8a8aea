// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's check of the sample quiz with a 6000 × 4000 JPEG as its picture, beside the
// reader's own start-up on the same folder (from fork until its first window is mapped on a
// private X server), in turns in one run. The check is what the author waits for after F7: the
// pages, the music and the picture, decoded whole by the picture helper.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "first_window.h"
#include "quiz_check.h"
#include "reader_quiz_probes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 15;

// A photograph-like picture: gradients and shapes, so that the JPEG's data is of a usual size.
void writeLargeJpeg(const fs::path& file) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 120 + i % 100, 100 + i % 150));
        painter.drawEllipse((i * 733) % 6000, (i * 397) % 4000, 80 + i % 300, 60 + i % 200);
    }
    painter.end();
    image.save(QString::fromStdString(file.string()), "JPEG", 90);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    tovrin::bench::WatchedDisplay watched;
    if (!watched.start()) {
        return 1;
    }

    // The editor's folder, with the quiz in "compiled", as the reader plays it.
    const fs::path work =
        fs::temp_directory_path() / ("tovrin-bench-check-" + std::to_string(getpid()));
    const fs::path quiz = work / "compiled";
    fs::create_directories(work);
    fs::copy(TOVRIN_SAMPLE_QUIZ, quiz, fs::copy_options::recursive);
    writeLargeJpeg(quiz / "russia.jpg");
    const std::string pageOne = readAll(quiz / "source.nvk");
    fs::current_path(work);

    tovrin::editor::ReaderQuizProbes probes;
    std::vector<double> checkMs;
    std::vector<double> readerMs;
    std::size_t findings = 0;
    // A first run of each warms the page cache, then they take turns.
    for (int round = -1; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        findings = tovrin::editor::checkQuiz({pageOne, {}, "compiled"}, probes).size();
        const double check = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const auto reader = watched.startOnce(TOVRIN_NVREADER, quiz);
        if (round >= 0 && reader) {
            checkMs.push_back(check);
            readerMs.push_back(reader->ms);
        }
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);

    std::printf("picture %s, %zu findings\n", "6000 x 4000 JPEG", findings);
    std::printf("%-26s %8s %6s\n", "", "ms", "runs");
    std::printf("%-26s %8.1f %6zu\n", "quiz check", tovrin::bench::median(checkMs), checkMs.size());
    std::printf("%-26s %8.1f %6zu\n", "nvreader first window", tovrin::bench::median(readerMs),
                readerMs.size());
    std::printf("ratio quiz check / nvreader start (medians): %.2f\n",
                tovrin::bench::median(checkMs) / tovrin::bench::median(readerMs));
    return findings == 0 ? 0 : 1;
}

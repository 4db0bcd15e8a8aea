// SPDX-License-Identifier: GPL-2.0-or-later
// nvexport on the sample quiz, from its start until it has written the page and ended, beside the
// reader's own start-up on the same folder (from fork until its first window is mapped on a
// private X server), in turns in one run; and the page's weight beside the quiz folder's files.
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "first_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 15;

std::uintmax_t folderBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    tovrin::bench::WatchedDisplay watched;
    if (!watched.start()) {
        return 1;
    }
    const fs::path work =
        fs::temp_directory_path() / ("tovrin-bench-export-" + std::to_string(getpid()));
    const fs::path quiz = work / "quiz";
    const fs::path page = work / "quiz.html";
    fs::create_directories(work);
    fs::copy(TOVRIN_SAMPLE_QUIZ, quiz, fs::copy_options::recursive);

    std::vector<double> exportMs;
    std::vector<double> readerMs;
    bool exported = true;
    // A first run of each warms the page cache, then they take turns.
    for (int round = -1; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess nvexport;
        nvexport.start(QStringLiteral(TOVRIN_NVEXPORT), {QString::fromStdString(quiz.string()),
                                                         QString::fromStdString(page.string())});
        exported = nvexport.waitForFinished(60000) && nvexport.exitCode() == 0 && exported;
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const auto reader = watched.startOnce(TOVRIN_NVREADER, quiz);
        if (round >= 0 && reader) {
            exportMs.push_back(ms);
            readerMs.push_back(reader->ms);
        }
    }
    const double pageBytes = exported ? static_cast<double>(fs::file_size(page)) : 0;
    const double quizBytes = static_cast<double>(folderBytes(quiz));
    fs::remove_all(work);

    std::printf("%-26s %8s %6s\n", "", "ms", "runs");
    std::printf("%-26s %8.1f %6zu\n", "nvexport sample quiz", tovrin::bench::median(exportMs),
                exportMs.size());
    std::printf("%-26s %8.1f %6zu\n", "nvreader first window", tovrin::bench::median(readerMs),
                readerMs.size());
    std::printf("page %.0f bytes, quiz folder %.0f bytes\n", pageBytes, quizBytes);
    std::printf("ratio export / nvreader start (medians): %.2f\n",
                tovrin::bench::median(exportMs) / tovrin::bench::median(readerMs));
    std::printf("ratio page / quiz folder (bytes): %.2f\n", pageBytes / quizBytes);
    return exported ? 0 : 1;
}

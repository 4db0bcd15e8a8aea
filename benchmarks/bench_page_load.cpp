// SPDX-License-Identifier: GPL-2.0-or-later
// The sample quiz's web page in Debian's chromium, from navigation until its start box is open,
// beside an empty page of the same size until it has loaded (the cost of its bytes alone), in
// turns in one run on a desktop; and the same page on a phone profile with the processor slowed
// four times, against its one-second budget.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "devtools_browser.h"
#include "first_window.h"

namespace {

namespace fs = std::filesystem;
using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;

constexpr int kRounds = 15;

// When the page's first box opened, or when a page without one was ready, in milliseconds from
// the navigation's start: watched from inside the page by a script the browser adds before any
// of the page's own.
const QString kWatch = QStringLiteral(
    "new MutationObserver(() => { if (!window.readyAt && document.querySelector('dialog[open]'))"
    " window.readyAt = performance.now(); }).observe(document, {subtree: true, attributes: true,"
    " attributeFilter: ['open']});"
    " addEventListener('DOMContentLoaded', () => { if (!document.querySelector('dialog'))"
    " window.readyAt = performance.now(); });");

std::optional<double> readyMs(BrowserPage& page, const QString& file) {
    if (!page.open(QUrl::fromLocalFile(file).toString()) ||
        !page.waitUntil(QStringLiteral("window.readyAt > 0"), 20000)) {
        return std::nullopt;
    }
    return page.evaluate(QStringLiteral("window.readyAt")).toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const fs::path work =
        fs::temp_directory_path() / ("tovrin-bench-page-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::copy(TOVRIN_SAMPLE_QUIZ, work / "quiz", fs::copy_options::recursive);
    const QString quizPage = QString::fromStdString((work / "quiz.html").string());
    const QString emptyPage = QString::fromStdString((work / "empty.html").string());
    QProcess nvexport;
    nvexport.start(QStringLiteral(TOVRIN_NVEXPORT),
                   {QString::fromStdString((work / "quiz").string()), quizPage});
    if (!nvexport.waitForFinished(60000) || nvexport.exitCode() != 0) {
        std::fprintf(stderr, "nvexport failed\n");
        return 1;
    }
    // The same number of bytes, all of them in a comment.
    const qint64 size = QFileInfo(quizPage).size();
    QByteArray empty = "<!DOCTYPE html><html lang=\"ru\"><title>x</title><body><p>x</p><!--";
    empty += QByteArray(size - empty.size() - 3, 'x') + "-->";
    QFile emptyFile(emptyPage);
    if (!emptyFile.open(QIODevice::WriteOnly) || emptyFile.write(empty) != empty.size()) {
        return 1;
    }
    emptyFile.close();

    DevToolsBrowser browser;
    if (const auto failure = browser.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
        return 1;
    }
    std::vector<double> quizMs;
    std::vector<double> emptyMs;
    std::vector<double> phoneMs;
    {
        BrowserPage page(browser, QSize(1280, 800));
        page.addScriptOnNewDocument(kWatch);
        // A first round of each warms the caches, then they take turns.
        for (int round = -1; round < kRounds; ++round) {
            const auto quiz = readyMs(page, quizPage);
            const auto plain = readyMs(page, emptyPage);
            if (!quiz || !plain) {
                std::fprintf(stderr, "a page did not get ready\n");
                return 1;
            }
            if (round >= 0) {
                quizMs.push_back(*quiz);
                emptyMs.push_back(*plain);
            }
        }
    }
    {
        BrowserPage page(browser, QSize(390, 844));
        page.emulatePhone(QSize(390, 844), 3);
        page.slowProcessor(4);
        page.addScriptOnNewDocument(kWatch);
        for (int round = -1; round < kRounds; ++round) {
            const auto quiz = readyMs(page, quizPage);
            if (!quiz) {
                std::fprintf(stderr, "the page did not get ready on the phone\n");
                return 1;
            }
            if (round >= 0) {
                phoneMs.push_back(*quiz);
            }
        }
    }
    fs::remove_all(work);

    using tovrin::bench::median;
    std::printf("%-40s %8s %6s\n", "", "ms", "runs");
    std::printf("%-40s %8.1f %6zu\n", "page to its start box", median(quizMs), quizMs.size());
    std::printf("%-40s %8.1f %6zu\n", "empty page of its size, loaded", median(emptyMs),
                emptyMs.size());
    std::printf("%-40s %8.1f %6zu\n", "page to its start box, phone, CPU / 4", median(phoneMs),
                phoneMs.size());
    std::printf("ratio page load / empty page (medians): %.2f\n", median(quizMs) / median(emptyMs));
    std::printf("ratio phone page load / 1 s (median): %.2f\n", median(phoneMs) / 1000.0);
    return 0;
}

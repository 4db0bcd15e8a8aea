// SPDX-License-Identifier: GPL-2.0-or-later
// The reader switching pages, with its start message answered at once, beside one LoadFile of
// the same page file: the sample quiz's page, and a 50 MiB page.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "application.h"
#include "project_document.h"
#include "ratio_reporter.h"
#include "reader_window.h"

using tovrin::reader::TForm1;

namespace {

constexpr qint64 kLargeSize = qint64{50} << 20;

// Made at the first call, which must come after main has created the application and set the
// working directory. It is never deleted, so no widget is destroyed at exit after the application
// has gone.
TForm1& window() {
    static TForm1* form = [] {
        auto* created = new TForm1;
        created->show();
        QCoreApplication::processEvents();
        return created;
    }();
    return *form;
}

QPushButton* button(const char* name) {
    return window().findChild<QPushButton*>(QString::fromLatin1(name));
}

// Clicks the page button and closes its start message as soon as it is up.
void switchPage(QPushButton* button) {
    // A zero interval fires on each pass of the event loop. Passes before the box is up find no
    // modal widget and do nothing; the timer ends with this function.
    QTimer answerer;
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            box->done(QDialog::Accepted);
        }
    });
    // Must run before the click: the message's own event loop runs inside click(), which does not
    // return until the box is closed.
    answerer.start();
    button->click();
}

// The floor for a page switch: a new document each time, so its construction and destruction are
// timed too.
void LoadFileSamplePage(benchmark::State& state) {
    for (auto _ : state) {
        tovrin::ProjectDocument document;
        document.LoadFile("source2.nvk");
        benchmark::DoNotOptimize(document.LineCount());
    }
}

void PageSwitchSamplePage(benchmark::State& state) {
    for (auto _ : state) {
        switchPage(button("next"));
    }
    // Checked after the loop, outside the timing, so that a switch showing nothing is reported as
    // an error and not as a fast result.
    if (button("A")->text().isEmpty()) {
        state.SkipWithError("the page was not shown");
    }
}

void LoadFileLargePage(benchmark::State& state) {
    for (auto _ : state) {
        tovrin::ProjectDocument document;
        document.LoadFile("source3.nvk");
        benchmark::DoNotOptimize(document.LineCount());
    }
}

void PageSwitchLargePage(benchmark::State& state) {
    for (auto _ : state) {
        switchPage(button("Button1"));
    }
}

// Wall time is used, so waiting counts as well as processor time.
BENCHMARK(LoadFileSamplePage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PageSwitchSamplePage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadFileLargePage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PageSwitchLargePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Set before the application is made, as Qt picks its platform then; a value from the caller
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    // Declared outside the block, so the folder is removed after the application is destroyed.
    QTemporaryDir folder;
    {
        tovrin::Application application("bench_reader_page");
        application.setTitle("Tovrin Engine Reader");
        // Page 2 is the sample quiz's; page 3 is that page followed by lines up to 50 MiB.
        QFile::copy(QStringLiteral(TOVRIN_SAMPLE_QUIZ "/source2.nvk"),
                    folder.filePath("source2.nvk"));
        QFile sample(folder.filePath("source2.nvk"));
        sample.open(QIODevice::ReadOnly);
        QByteArray large = sample.readAll();
        const QByteArray line = QByteArray(70, '\xE0') + "\r\n";
        // Lines are 72 bytes and the loop stops at the first size not below the limit, so one
        // spare line is enough room and the buffer never has to grow.
        large.reserve(kLargeSize + line.size());
        while (large.size() < kLargeSize) {
            large += line;
        }
        QFile page(folder.filePath("source3.nvk"));
        page.open(QIODevice::WriteOnly);
        page.write(large);
        // Closing writes out what is buffered, so the benchmarks read the whole page.
        page.close();
        QDir::setCurrent(folder.path());
        result = tovrin::bench::runWithRatios(argc, argv,
                                              {{"PageSwitchSamplePage", "LoadFileSamplePage"},
                                               {"PageSwitchLargePage", "LoadFileLargePage"}});
    }
    return result;
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The quiz commands' costs beside what they add to: a page opened from the quiz's pages window
// into ScriptEditor, beside Open project's load of the same file into it (each painted); and ten
// minutes of MP3 made the quiz's music.wav, beside decoding it with the reader's decoder alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "application.h"
#include "editor_window.h"
#include "music_intake.h"
#include "ratio_reporter.h"
#include "sound_stream.h"
#include "sound_transcode.h"
#include "version_history.h"
#include "wave_fixture.h"

using tovrin::editor::TForm2;

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir folder;
    return folder;
}

std::string inScratch(const char* name) {
    return scratch().filePath(QString::fromLatin1(name)).toStdString();
}

// A quiz of seven pages, each about as long as the sample quiz's, in the working directory's
// "compiled" folder, as the editor starts with.
void writeQuiz() {
    QDir(scratch().path()).mkpath(QStringLiteral("compiled"));
    for (int page = 1; page <= 7; ++page) {
        std::string text = "Страница\r\n";
        while (text.size() < 900) {
            text += "Вопрос или ответ этой страницы, одной строкой\r\n";
        }
        const std::string name =
            page == 1 ? "compiled/source.nvk" : "compiled/source" + std::to_string(page) + ".nvk";
        std::ofstream(inScratch(name.c_str()), std::ios::binary) << text;
    }
}

TForm2& window() {
    static TForm2* form = [] {
        QDir::setCurrent(scratch().path());
        writeQuiz();
        auto* made = new TForm2;
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *form;
}

QPlainTextEdit* scriptEditor() {
    return window().findChild<QPlainTextEdit*>(QStringLiteral("ScriptEditor"));
}

void clearText() {
    window().document().ClearText();
    QCoreApplication::processEvents();
}

void OpenProjectLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clearText();
        state.ResumeTiming();
        window().document().LoadFile("compiled/source2.nvk");
        scriptEditor()->viewport()->repaint();
    }
}

void OpenPageFromTheQuiz(benchmark::State& state) {
    window().findChild<QAction*>(QStringLiteral("quizPagesItem"))->trigger();
    auto* pages = window().findChild<QListWidget*>(QStringLiteral("quizPages"));
    auto* open = window().findChild<QPushButton*>(QStringLiteral("openPage"));
    for (auto _ : state) {
        state.PauseTiming();
        clearText();
        pages->setCurrentRow(1);
        state.ResumeTiming();
        open->click();
        scriptEditor()->viewport()->repaint();
    }
}

// Ten minutes of a stereo tone at 44.1 kHz, as a 128 kbit/s MP3.
const std::string& tenMinutesOfMp3() {
    static const std::string name = [] {
        const std::string wave = inScratch("tone.wav");
        tovrin::test::writeToneWave(QString::fromStdString(wave), 10 * 60 * 1000);
        const auto mp3 = tovrin::music::transcodeForBrowsers(wave, std::size_t{1} << 30);
        std::remove(wave.c_str());
        const std::string made = inScratch("music.mp3");
        std::ofstream(made, std::ios::binary)
            .write(reinterpret_cast<const char*>(mp3.bytes.data()),
                   static_cast<std::streamsize>(mp3.bytes.size()));
        return made;
    }();
    return name;
}

void DecodeMp3Alone(benchmark::State& state) {
    const std::string& mp3 = tenMinutesOfMp3();
    std::vector<std::int16_t> samples(16384 * 2);
    for (auto _ : state) {
        tovrin::music::SoundStream sound(mp3);
        std::int64_t frames = 0;
        while (const std::int64_t got = sound.read(samples.data(), 16384)) {
            frames += got;
        }
        benchmark::DoNotOptimize(frames);
    }
}

// Into a quiz with no music yet, as a new quiz's first choice.
void Mp3IntoQuizMusic(benchmark::State& state) {
    const std::string& mp3 = tenMinutesOfMp3();
    const std::string folder = inScratch("quiz");
    QDir().mkpath(QString::fromStdString(folder));
    tovrin::editor::VersionHistory history(inScratch("history"));
    for (auto _ : state) {
        tovrin::editor::takeMusic(folder, mp3, history);
        state.PauseTiming();
        std::remove((folder + "/music.wav").c_str());
        state.ResumeTiming();
    }
}

BENCHMARK(OpenProjectLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenPageFromTheQuiz)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeMp3Alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Mp3IntoQuizMusic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tovrin::Application application("bench_quiz_editing");
    return tovrin::bench::runWithRatios(
        argc, argv,
        {{"OpenPageFromTheQuiz", "OpenProjectLoad"}, {"Mp3IntoQuizMusic", "DecodeMp3Alone"}});
}

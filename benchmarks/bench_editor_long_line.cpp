// SPDX-License-Identifier: GPL-2.0-or-later
// The editor holding one 32 MiB line, beside the editor holding its template and the editor
// holding a page of the same kind of text in short lines: opening a menu, typing a key at the
// end of the text's last line, and a second of the caret blinking with nothing typed (the
// processor time the program spends in it). Against the page each ratio should stay near 1: the
// cost of a step must not grow with the length of the line.
#include <time.h>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <fstream>
#include <random>
#include <string>

#include "application.h"
#include "editor_window.h"
#include "project_document.h"
#include "ratio_reporter.h"

using tovrin::editor::TForm2;

namespace {

// Runs the event loop for `ms`, as the program does while the user reads.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

constexpr std::size_t kLineSize = std::size_t{32} << 20;
const char* const kLongLineFile = "/tmp/tovrin-bench-editor-long-line.nvk";
// A page of the same kind of text in short lines: what painting a full view costs anyway.
constexpr std::size_t kPageSize = 8 << 10;
constexpr std::size_t kPageLineSize = 100;
const char* const kPageFile = "/tmp/tovrin-bench-editor-page.nvk";

// Words of 2 to 12 letters, each Cyrillic or Latin, with a line break after each `lineSize`
// bytes.
void writeWords(const char* name, std::size_t size, std::size_t lineSize) {
    std::mt19937 random(7);
    std::string text;
    text.reserve(size + size / lineSize * 2 + 16);
    std::size_t lineStart = 0;
    while (text.size() < size) {
        const std::size_t length = 2 + random() % 11;
        const bool cyrillic = random() % 2 == 0;
        for (std::size_t i = 0; i < length; ++i) {
            text += cyrillic ? static_cast<char>(0xE0 + random() % 32)
                             : static_cast<char>('a' + random() % 26);
        }
        text += ' ';
        if (text.size() - lineStart >= lineSize) {
            text += "\r\n";
            lineStart = text.size();
        }
    }
    text += "\r\n";
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
}

struct Editor {
    TForm2 window;
    QPlainTextEdit* view = nullptr;
    QMenu* menu = nullptr;
};

// The template, or the file `name`.
Editor* openEditor(const char* name) {
    auto* editor = new Editor;
    editor->view = editor->window.findChild<QPlainTextEdit*>(QStringLiteral("ScriptEditor"));
    editor->menu = editor->window.findChild<QMenu*>(QStringLiteral("N1"));
    if (name != nullptr) {
        editor->window.document().LoadFile(name);
    }
    editor->window.show();
    editor->window.activateWindow();
    editor->view->setFocus();
    // The caret at the end of the text's last line: of the long line, in that file.
    QTextCursor cursor = editor->view->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter);
    editor->view->setTextCursor(cursor);
    wait(200);
    return editor;
}

// Each editor is made once and left for the end of the program, so that the runs share it; the
// other one is hidden meanwhile, so that its caret and paints cost nothing.
Editor* shownEditor = nullptr;

Editor& show(Editor* editor) {
    if (shownEditor != nullptr && shownEditor != editor) {
        shownEditor->window.hide();
    }
    editor->window.show();
    editor->window.activateWindow();
    editor->view->setFocus();
    wait(200);
    shownEditor = editor;
    return *editor;
}
Editor& templateEditor() {
    static Editor* editor = openEditor(nullptr);
    return show(editor);
}
Editor& pageEditor() {
    static Editor* editor = openEditor(kPageFile);
    return show(editor);
}
Editor& longLineEditor() {
    static Editor* editor = openEditor(kLongLineFile);
    return show(editor);
}

void openAndCloseMenu(benchmark::State& state, Editor& editor) {
    const QPoint at = editor.window.mapToGlobal(QPoint(10, 10));
    for (auto _ : state) {
        editor.menu->popup(at);
        QCoreApplication::processEvents();
        editor.menu->hide();
        QCoreApplication::processEvents();
    }
}

void press(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

// One letter typed and taken back, each painted as the view repaints after a key: what it
// changed, not the whole view.
void typeAndErase(benchmark::State& state, Editor& editor) {
    for (auto _ : state) {
        press(editor.view, Qt::Key_Y, QStringLiteral("ы"));
        QCoreApplication::processEvents();
        press(editor.view, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
    }
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The processor time of a second of the caret blinking (two blinks), as the iteration's time.
void idleSecond(benchmark::State& state, Editor& editor) {
    editor.view->setFocus();
    for (auto _ : state) {
        const double start = processSeconds();
        wait(1000);
        state.SetIterationTime(processSeconds() - start);
    }
}

void MenuWithTemplate(benchmark::State& state) {
    openAndCloseMenu(state, templateEditor());
}
void MenuWithPage(benchmark::State& state) {
    openAndCloseMenu(state, pageEditor());
}
void MenuWithLongLine(benchmark::State& state) {
    openAndCloseMenu(state, longLineEditor());
}
void KeyWithTemplate(benchmark::State& state) {
    typeAndErase(state, templateEditor());
}
void KeyInPage(benchmark::State& state) {
    typeAndErase(state, pageEditor());
}
void KeyInLongLine(benchmark::State& state) {
    typeAndErase(state, longLineEditor());
}
void BlinkWithTemplate(benchmark::State& state) {
    idleSecond(state, templateEditor());
}
void BlinkInPage(benchmark::State& state) {
    idleSecond(state, pageEditor());
}
void BlinkInLongLine(benchmark::State& state) {
    idleSecond(state, longLineEditor());
}

BENCHMARK(MenuWithTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(MenuWithPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(MenuWithLongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(KeyWithTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(KeyInPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(KeyInLongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BlinkWithTemplate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BlinkInPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BlinkInLongLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    writeWords(kLongLineFile, kLineSize, kLineSize + 1);
    writeWords(kPageFile, kPageSize, kPageLineSize);
    tovrin::Application application("bench_editor_long_line");
    return tovrin::bench::runWithRatios(argc, argv,
                                        {{"MenuWithLongLine", "MenuWithTemplate"},
                                         {"KeyInLongLine", "KeyWithTemplate"},
                                         {"BlinkInLongLine", "BlinkWithTemplate"},
                                         {"MenuWithLongLine", "MenuWithPage"},
                                         {"KeyInLongLine", "KeyInPage"},
                                         {"BlinkInLongLine", "BlinkInPage"}});
}

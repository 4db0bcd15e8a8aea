// SPDX-License-Identifier: GPL-2.0-or-later
// The editor holding one 32 MiB line, beside the editor holding its template: opening a menu,
// typing a key, and a second of the caret blinking with nothing typed (the processor time the
// program spends in it). Each ratio should stay near 1: the cost of a step must not grow with a
// line it does not change.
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
const char* const kFileName = "/tmp/tovrin-bench-editor-long-line.nvk";

// Words of 2 to 12 letters, Cyrillic and Latin, and no line break but the last.
void writeLongLine() {
    std::mt19937 random(7);
    std::string text;
    text.reserve(kLineSize + 16);
    while (text.size() < kLineSize) {
        const std::size_t length = 2 + random() % 11;
        for (std::size_t i = 0; i < length; ++i) {
            text += random() % 2 == 0 ? static_cast<char>(0xE0 + random() % 32)
                                      : static_cast<char>('a' + random() % 26);
        }
        text += ' ';
    }
    text += "\r\n";
    std::ofstream(kFileName, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
}

struct Editor {
    TForm2 window;
    QPlainTextEdit* view = nullptr;
    QMenu* menu = nullptr;
};

Editor* openEditor(bool longLine) {
    auto* editor = new Editor;
    editor->view = editor->window.findChild<QPlainTextEdit*>(QStringLiteral("ScriptEditor"));
    editor->menu = editor->window.findChild<QMenu*>(QStringLiteral("N1"));
    if (longLine) {
        editor->window.document().LoadFile(kFileName);
    }
    editor->window.show();
    editor->window.activateWindow();
    editor->view->setFocus();
    // The caret at the end of the first line: inside the long line.
    QTextCursor cursor = editor->view->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfBlock);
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
    static Editor* editor = openEditor(false);
    return show(editor);
}
Editor& longLineEditor() {
    static Editor* editor = openEditor(true);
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

// One letter typed and taken back, painted each time.
void typeAndErase(benchmark::State& state, Editor& editor) {
    for (auto _ : state) {
        press(editor.view, Qt::Key_Y, QStringLiteral("ы"));
        press(editor.view, Qt::Key_Backspace, QString());
        editor.view->viewport()->repaint();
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
void MenuWithLongLine(benchmark::State& state) {
    openAndCloseMenu(state, longLineEditor());
}
void KeyWithTemplate(benchmark::State& state) {
    typeAndErase(state, templateEditor());
}
void KeyInLongLine(benchmark::State& state) {
    typeAndErase(state, longLineEditor());
}
void BlinkWithTemplate(benchmark::State& state) {
    idleSecond(state, templateEditor());
}
void BlinkInLongLine(benchmark::State& state) {
    idleSecond(state, longLineEditor());
}

BENCHMARK(MenuWithTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(MenuWithLongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(KeyWithTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(KeyInLongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BlinkWithTemplate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BlinkInLongLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    writeLongLine();
    tovrin::Application application("bench_editor_long_line");
    return tovrin::bench::runWithRatios(argc, argv,
                                        {{"MenuWithLongLine", "MenuWithTemplate"},
                                         {"KeyInLongLine", "KeyWithTemplate"},
                                         {"BlinkInLongLine", "BlinkWithTemplate"}});
}

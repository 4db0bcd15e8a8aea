// SPDX-License-Identifier: GPL-2.0-or-later
// The editor with a 50 MiB project: LoadFile into ScriptEditor until the text is painted, beside
// QPlainTextEdit::setPlainText of the same text already decoded; one keystroke at the end and
// in the middle of that text, beside one in the template and one at the end of a 256 KiB text of
// the same kind, with the whole view repainted and as the view repaints what a key changed; and
// the memory the text takes. Beside them, Qt's own floor: a keystroke at the end of a plain
// QPlainTextEdit holding each text, and a bare QTextDocument's memory for it.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "application.h"
#include "editor_window.h"
#include "project_document.h"
#include "qt_text.h"
#include "ratio_reporter.h"
#include "spelling_underlines.h"
#include "window_fonts.h"

using tovrin::editor::TForm2;

namespace {

constexpr std::size_t kFileSize = std::size_t{50} << 20;
const char* const kFileName = "/tmp/tovrin-bench-editor-50mib.nvk";
// The same kind of text, small: a keystroke's cost that grows with the text shows against it.
constexpr std::size_t kSmallFileSize = std::size_t{256} << 10;
const char* const kSmallFileName = "/tmp/tovrin-bench-editor-256kib.nvk";

// Lines of 20 to 100 letters and blanks, Cyrillic and Latin, with CR LF as the editor saves.
void writeSampleFile(const char* name, std::size_t size) {
    std::mt19937 random(5);
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        const std::size_t length = 20 + random() % 80;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned pick = random() % 16;
            text += pick == 0   ? ' '
                    : pick < 10 ? static_cast<char>(0xE0 + random() % 32)
                                : static_cast<char>('a' + random() % 26);
        }
        text += "\r\n";
    }
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
}

QString decodedSample(const char* name = kFileName) {
    tovrin::ProjectDocument document;
    document.LoadFile(name);
    QString text = tovrin::toQString(document.Text());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
        }
    }
    return 0;
}

// Lays out and paints what is on screen.
void paint(QPlainTextEdit* view) {
    view->viewport()->repaint();
}

TForm2& loadedWindow() {
    static TForm2* window = [] {
        auto* form = new TForm2;
        form->show();
        QCoreApplication::processEvents();
        return form;
    }();
    return *window;
}

// The window keeps its controls private; the view is found by its name, as a test finds it.
QPlainTextEdit* scriptEditor(const TForm2& window) {
    return window.findChild<QPlainTextEdit*>(QStringLiteral("ScriptEditor"));
}

void LoadFileIntoScriptEditor(benchmark::State& state) {
    TForm2& window = loadedWindow();
    for (auto _ : state) {
        state.PauseTiming();
        window.document().ClearText();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.document().LoadFile(kFileName);
        paint(scriptEditor(window));
    }
}

void SetPlainTextDecoded(benchmark::State& state) {
    const QString text = decodedSample();
    QPlainTextEdit view;
    view.setFont(tovrin::windowFont());
    view.resize(673, 545);
    view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        view.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view.setPlainText(text);
        paint(&view);
    }
}

void press(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

// How a keystroke is painted: the whole view repainted after each pair of keys, or what each key
// changed, as the view repaints it.
enum class Painting { WholeView, AsTheViewRepaints };

// One letter typed and taken back, so that the text stays as it was.
void typeKeys(QPlainTextEdit* view, Painting painting) {
    press(view, Qt::Key_Y, QStringLiteral("ы"));
    if (painting == Painting::AsTheViewRepaints) {
        QCoreApplication::processEvents();
    }
    press(view, Qt::Key_Backspace, QString());
    if (painting == Painting::AsTheViewRepaints) {
        QCoreApplication::processEvents();
    } else {
        paint(view);
    }
}

void typeAndErase(benchmark::State& state, TForm2& window, QTextCursor::MoveOperation where,
                  Painting painting = Painting::WholeView) {
    QPlainTextEdit* view = scriptEditor(window);
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    if (where == QTextCursor::Up) {
        cursor.setPosition(cursor.position() / 2);
    }
    view->setTextCursor(cursor);
    QCoreApplication::processEvents();
    const std::size_t size = window.document().Text().size();
    view->document()->setModified(false);
    for (auto _ : state) {
        typeKeys(view, painting);
    }
    if (!view->document()->isModified() || window.document().Text().size() != size) {
        state.SkipWithError("the keys did not reach the text, or were not taken back");
    }
}

TForm2& largeTextWindow() {
    TForm2& window = loadedWindow();
    if (window.document().Text().size() < kFileSize) {
        window.document().LoadFile(kFileName);
    }
    return window;
}

void KeystrokeAtEndOf50MiB(benchmark::State& state) {
    typeAndErase(state, largeTextWindow(), QTextCursor::End);
}

void KeystrokeAtEndOf50MiBAsTheViewRepaints(benchmark::State& state) {
    typeAndErase(state, largeTextWindow(), QTextCursor::End, Painting::AsTheViewRepaints);
}

void KeystrokeInMiddleOf50MiB(benchmark::State& state) {
    typeAndErase(state, largeTextWindow(), QTextCursor::Up);
}

TForm2& smallTextWindow() {
    static TForm2* window = [] {
        auto* form = new TForm2;
        form->show();
        form->document().LoadFile(kSmallFileName);
        return form;
    }();
    return *window;
}

void KeystrokeAtEndOfSmallText(benchmark::State& state) {
    typeAndErase(state, smallTextWindow(), QTextCursor::End);
}

void KeystrokeAtEndOfSmallTextAsTheViewRepaints(benchmark::State& state) {
    typeAndErase(state, smallTextWindow(), QTextCursor::End, Painting::AsTheViewRepaints);
}

void KeystrokeAtEndOfTemplate(benchmark::State& state) {
    // Left for the end of the program, like the large one.
    static TForm2* window = new TForm2;
    window->show();
    typeAndErase(state, *window, QTextCursor::End);
}

// Qt's own floor: a plain QPlainTextEdit of the editor's size and font, holding the text.
QPlainTextEdit* plainView(const char* name) {
    auto* view = new QPlainTextEdit;
    view->setFont(tovrin::windowFont());
    view->resize(673, 545);
    view->setPlainText(decodedSample(name));
    view->show();
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    return view;
}

void typeAndEraseInPlainView(benchmark::State& state, QPlainTextEdit* view) {
    for (auto _ : state) {
        typeKeys(view, Painting::WholeView);
    }
}

void PlainKeystrokeAtEndOf50MiB(benchmark::State& state) {
    // Left for the end of the program, as the editor's windows are.
    static QPlainTextEdit* view = plainView(kFileName);
    typeAndEraseInPlainView(state, view);
}

void PlainKeystrokeAtEndOfSmallText(benchmark::State& state) {
    static QPlainTextEdit* view = plainView(kSmallFileName);
    typeAndEraseInPlainView(state, view);
}

BENCHMARK(LoadFileIntoScriptEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SetPlainTextDecoded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(KeystrokeAtEndOfTemplate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(KeystrokeAtEndOfSmallText)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(KeystrokeAtEndOf50MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(KeystrokeInMiddleOf50MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(KeystrokeAtEndOfSmallTextAsTheViewRepaints)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(KeystrokeAtEndOf50MiBAsTheViewRepaints)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainKeystrokeAtEndOfSmallText)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainKeystrokeAtEndOf50MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The spelling dictionaries load once the window is first shown, whatever its text; they are
// no part of what a text costs.
void waitForDictionaries(const TForm2& window) {
    const auto* spelling = scriptEditor(window)->findChild<tovrin::editor::SpellingUnderlines*>();
    QDeadlineTimer deadline(10000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (spelling && !spelling->ready() && !deadline.hasExpired());
}

// In a child of its own, so that no earlier run leaves memory behind: the growth of resident
// memory from the window with its template and dictionaries to the window showing the file, and
// the peak; and, as the floor under it, what a bare QTextDocument with no undo history grows by
// for the text.
void measureMemory(bool bareDocument) {
    std::vector<double> growth;
    std::vector<double> peak;
    for (int round = 0; round < 3; ++round) {
        int channel[2];
        if (pipe(channel) != 0) {
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            tovrin::Application application("bench_editor_text");
            TForm2 window;
            window.show();
            waitForDictionaries(window);
            QTextDocument bare;
            const long before = residentKiB("VmRSS:");
            if (bareDocument) {
                bare.setUndoRedoEnabled(false);
                QTextCursor(&bare).insertText(decodedSample());
            } else {
                window.document().LoadFile(kFileName);
                paint(scriptEditor(window));
                QCoreApplication::processEvents();
            }
            // Either way, what the temporary copies of the text left free goes back.
            malloc_trim(0);
            const long figures[] = {residentKiB("VmRSS:") - before, residentKiB("VmHWM:") - before};
            const ssize_t written = write(channel[1], figures, sizeof figures);
            _exit(written == sizeof figures ? 0 : 1);
        }
        close(channel[1]);
        long figures[2] = {};
        const ssize_t got = read(channel[0], figures, sizeof figures);
        close(channel[0]);
        waitpid(child, nullptr, 0);
        if (got == sizeof figures) {
            growth.push_back(figures[0] / 1024.0);
            peak.push_back(figures[1] / 1024.0);
        }
    }
    if (growth.empty()) {
        return;
    }
    std::sort(growth.begin(), growth.end());
    std::sort(peak.begin(), peak.end());
    const double file = static_cast<double>(kFileSize) / (1 << 20);
    const char* what = bareDocument ? "a bare QTextDocument" : "the editor";
    std::printf("resident memory of %s for a %.0f MiB project (medians): %.1f MiB, peak %.1f MiB\n",
                what, file, growth[growth.size() / 2], peak[peak.size() / 2]);
    std::printf("ratio %s / file size (medians): %.2f\n",
                bareDocument ? "bare document memory" : "editor memory",
                growth[growth.size() / 2] / file);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    writeSampleFile(kFileName, kFileSize);
    writeSampleFile(kSmallFileName, kSmallFileSize);
    measureMemory(false);
    measureMemory(true);
    int result = 0;
    {
        tovrin::Application application("bench_editor_text");
        result = tovrin::bench::runWithRatios(
            argc, argv,
            {{"LoadFileIntoScriptEditor", "SetPlainTextDecoded"},
             {"KeystrokeAtEndOf50MiB", "KeystrokeAtEndOfTemplate"},
             {"KeystrokeAtEndOf50MiB", "KeystrokeAtEndOfSmallText"},
             {"KeystrokeInMiddleOf50MiB", "KeystrokeAtEndOfTemplate"},
             {"KeystrokeAtEndOf50MiBAsTheViewRepaints",
              "KeystrokeAtEndOfSmallTextAsTheViewRepaints"},
             {"PlainKeystrokeAtEndOf50MiB", "PlainKeystrokeAtEndOfSmallText"}});
    }
    std::remove(kFileName);
    std::remove(kSmallFileName);
    return result;
}

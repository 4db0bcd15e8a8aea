// SPDX-License-Identifier: GPL-2.0-or-later
// The built nvreader on its own X display, driven as a user drives it: the sample quiz from its
// start message through an answer and a page button to Exit, and a folder with no first page.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "cp1251.h"
#include "desktop.h"
#include "map_watch.h"
#include "program.h"
#include "project_document.h"
#include "window_pictures.h"

using tovrin::e2e::Desktop;
using tovrin::e2e::ShownWindow;

namespace {

const QString kTitle = QStringLiteral("Tovrin Engine Reader");
const QPoint kWindowPlace(196, 249);
constexpr int kClientWidth = 854;
constexpr int kClientHeight = 592;

// Slot 1 of a page file, the name its page gives the window.
QString pageName(const QString& path) {
    tovrin::ProjectDocument page;
    page.LoadFile(path.toStdString());
    return QString::fromStdString(tovrin::cp1251::toUtf8(page.LineAt(1)));
}

bool isReaderWindow(const ShownWindow& window) {
    return window.geometry.topLeft() == kWindowPlace && window.geometry.width() == kClientWidth;
}

// A point of a control, from the designed client-area position; the menu bar lies above it.
QPoint onControl(const ShownWindow& window, QRect control) {
    const int menuBar = window.geometry.height() - kClientHeight;
    return window.geometry.topLeft() + QPoint(0, menuBar) + control.center();
}

const QRect kAnswerA(16, 8, 833, 33);
const QRect kSecondPage(704, 168, 139, 25);

}  // namespace

class TestReaderE2e : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString missing = Desktop::missingTool();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing + " is not installed"));
        }
    }

    void init() {
        desktop_ = std::make_unique<Desktop>();
        QVERIFY2(desktop_->start(), "Xvfb did not start");
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    void cleanup() {
        reader_.reset();
        desktop_.reset();
        folder_.reset();
    }

    void quizFromStartMessageToExit() {
        const QDir quiz(QStringLiteral(TOVRIN_QUIZ_DIR));
        for (const QString& file : quiz.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(quiz.filePath(file), folder_->filePath(file)));
        }
        const QString firstName = pageName(folder_->filePath("source.nvk"));
        const QString secondName = pageName(folder_->filePath("source2.nvk"));
        QVERIFY(!firstName.isEmpty() && firstName != secondName && firstName != kTitle);
        const bool music = tovrin::e2e::soundServerRunning();

        tovrin::e2e::MapWatch maps(desktop_->display());
        QVERIFY(maps.watching());
        QVERIFY(startReader());
        // The start message comes first, while the window is still hidden.
        const auto first = desktop_->waitForWindow([](const ShownWindow&) { return true; });
        QVERIFY2(first.has_value(), "the reader showed nothing");
        QCOMPARE(first->name, kTitle);
        QVERIFY(!isReaderWindow(*first));
        QCOMPARE(maps.mapped(), QList<QString>{first->id});
        const QImage startMessage = desktop_->capture(first->id);
        QVERIFY(!tovrin::e2e::showsErrorIcon(startMessage));
        QVERIFY(tovrin::e2e::keepScreenshot(startMessage, "reader_start_message"));
        QVERIFY2(closeBoxWithEnter(*first), "Enter did not close the box");

        QList<QString> boxes{first->id};
        if (!music) {
            // Without a sound server the music cannot open: its error box, and then the window.
            const auto musicError = waitForBox();
            QVERIFY2(musicError.has_value(), "no box for the music that cannot play");
            QVERIFY(tovrin::e2e::showsErrorIcon(
                desktop_->capture(musicError->id, tovrin::e2e::showsErrorIcon)));
            boxes.append(musicError->id);
            QVERIFY2(closeBoxWithEnter(*musicError), "Enter did not close the box");
        }

        const auto window =
            desktop_->waitForWindow([&](const ShownWindow& w) { return w.name == firstName; });
        QVERIFY2(window.has_value(), "no reader window named by page 1");
        QVERIFY(isReaderWindow(*window));
        QVERIFY(window->geometry.height() > kClientHeight);
        QCOMPARE(desktop_->shownWindows().size(), 1);
        QCOMPARE(maps.mapped(), boxes + QList<QString>{window->id});
        QVERIFY(tovrin::e2e::keepScreenshot(desktop_->capture(window->id), "reader_window"));

        // An answer: its box, then the same page.
        QVERIFY(desktop_->click(onControl(*window, kAnswerA)));
        const auto answer = waitForBox();
        QVERIFY2(answer.has_value(), "no box for the answer");
        QVERIFY(!tovrin::e2e::showsErrorIcon(desktop_->capture(answer->id)));
        QVERIFY2(closeBoxWithEnter(*answer), "Enter did not close the box");
        QVERIFY(desktop_->waitForWindow(
            [&](const ShownWindow& w) { return w.id == window->id && w.name == firstName; }));

        // The second page: the window takes its name and its start message is shown.
        QVERIFY(desktop_->click(onControl(*window, kSecondPage)));
        const auto pageMessage = waitForBox();
        QVERIFY2(pageMessage.has_value(), "no start message for page 2");
        QVERIFY(!tovrin::e2e::showsErrorIcon(desktop_->capture(pageMessage->id)));
        QVERIFY(desktop_->waitForWindow(
            [&](const ShownWindow& w) { return w.id == window->id && w.name == secondName; }));
        QVERIFY2(closeBoxWithEnter(*pageMessage), "Enter did not close the box");

        // "Выход", the last item of "Меню", from the keyboard: Alt, then down into the menu.
        QVERIFY(desktop_->giveFocus(window->id));
        QVERIFY(desktop_->keys(window->id, {"alt", "Down"}));
        QVERIFY2(desktop_->waitForWindow([&](const ShownWindow& w) { return w.id != window->id; }),
                 "the menu did not open");
        QVERIFY(desktop_->keys(window->id, {"Down", "Down", "Return"}));
        QVERIFY(reader_->waitForFinished(tovrin::e2e::kWaitMs));
        QCOMPARE(reader_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader_->exitCode(), 0);
    }

    void missingFirstPageShowsOneErrorThenDesignedWindow() {
        tovrin::e2e::MapWatch maps(desktop_->display());
        QVERIFY(maps.watching());
        QVERIFY(startReader());
        const auto error = desktop_->waitForWindow([](const ShownWindow&) { return true; });
        QVERIFY2(error.has_value(), "the reader showed nothing");
        QCOMPARE(error->name, kTitle);
        QVERIFY(!isReaderWindow(*error));
        const QImage errorBox = desktop_->capture(error->id, tovrin::e2e::showsErrorIcon);
        QVERIFY(tovrin::e2e::showsErrorIcon(errorBox));
        QVERIFY(tovrin::e2e::keepScreenshot(errorBox, "reader_missing_page_error"));
        QVERIFY2(closeBoxWithEnter(*error), "Enter did not close the box");

        // The start-up stopped at the load: no second box, and the window keeps its caption.
        const auto window = desktop_->waitForWindow(isReaderWindow);
        QVERIFY2(window.has_value(), "no reader window");
        QCOMPARE(window->name, kTitle);
        QCOMPARE(desktop_->shownWindows().size(), 1);
        QCOMPARE(maps.mapped(), (QList<QString>{error->id, window->id}));
        QVERIFY(tovrin::e2e::keepScreenshot(desktop_->capture(window->id),
                                            "reader_window_without_pages"));

        desktop_->askToClose(window->id);
        QVERIFY(reader_->waitForFinished(tovrin::e2e::kWaitMs));
        QCOMPARE(reader_->exitCode(), 0);
    }

private:
    bool startReader() {
        reader_ = std::make_unique<QProcess>();
        return tovrin::e2e::startProgram(*reader_, QStringLiteral(NVREADER_PATH), folder_->path(),
                                         desktop_->display());
    }

    // A box of the reader: its title, and not the reader window, which may bear the same name.
    std::optional<ShownWindow> waitForBox() {
        return desktop_->waitForWindow(
            [](const ShownWindow& w) { return w.name == kTitle && !isReaderWindow(w); });
    }

    bool closeBoxWithEnter(const ShownWindow& box) {
        return desktop_->keys(box.id, {"Return"}) && desktop_->waitUntilGone(box.id);
    }

    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> reader_;
};

QTEST_GUILESS_MAIN(TestReaderE2e)

#include "test_reader_e2e.moc"

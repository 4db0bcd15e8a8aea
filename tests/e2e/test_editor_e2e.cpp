// SPDX-License-Identifier: GPL-2.0-or-later
// The built nveditor on its own X display, driven as a user drives it: the splash gives way to
// the editor window, Save project through the menu and the save dialog, Compile project, a
// paste with nothing copied, a pasted NUL, the history before Clear, and closing the editor
// window.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "desktop.h"
#include "map_watch.h"
#include "program.h"
#include "reference_texts.h"
#include "window_pictures.h"

using tovrin::e2e::Desktop;
using tovrin::e2e::MapWatch;
using tovrin::e2e::ShownWindow;

namespace {

const QString kTitle = QStringLiteral("Tovrin Engine");
const QRect kSplash(330, 337, 620, 261);
const QRect kEditor(218, 225, 887, 632);
constexpr int kTimerPeriodMs = 1000;
// About the menu bar's height, in the editor's 11-pixel font.
constexpr int kMenuBarHeight = 21;

bool isEditorWindow(const ShownWindow& window) {
    return window.name == kTitle && window.geometry == kEditor;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestEditorE2e : public QObject {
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
        editor_.reset();
        desktop_.reset();
        folder_.reset();
    }

    void splashGivesWayToEditorWindowAndClosingItEnds() {
        tovrin::e2e::MapWatch maps(desktop_->display());
        QVERIFY(maps.watching());
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(startEditor(folder_->path()));

        const auto editor = desktop_->waitForWindow(isEditorWindow);
        QVERIFY2(editor.has_value(), "no editor window at its place");
        // The timer runs from the splash window's creation, after the program started.
        QVERIFY(sinceStart.elapsed() >= kTimerPeriodMs);
        // The splash came first; on a busy machine it may have been shown only for an instant.
        const QList<QString> mapped = maps.mapped();
        QVERIFY(mapped.contains(editor->id));
        QVERIFY2(mapped.first() != editor->id, "the editor window came before the splash");
        // The splash as it was shown: it is gone now, for it is never shown again.
        const MapWatch::Mapped splash = maps.mappedWindows().first();
        QCOMPARE(splash.geometry, kSplash);
        // A splash to the desktop, which no taskbar or window switcher lists; the editor window
        // is the one entry. The first type a window manager knows is the one it takes.
        QCOMPARE(splash.types.value(0), QString("_NET_WM_WINDOW_TYPE_SPLASH"));
        QCOMPARE(desktop_->windowTypes(editor->id).value(0), QString("_NET_WM_WINDOW_TYPE_NORMAL"));
        // The same tick hides the splash, before it shows the editor window.
        const auto shown = desktop_->shownWindows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().id, editor->id);
        QVERIFY(tovrin::e2e::keepScreenshot(desktop_->capture(editor->id), "editor_window"));

        desktop_->askToClose(editor->id);
        QVERIFY2(editor_->waitForFinished(tovrin::e2e::kWaitMs), "the editor went on running");
        QCOMPARE(editor_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor_->exitCode(), 0);
    }

    void saveThroughDialogThenCompile() {
        // The editor starts in one folder and saves into another: the chosen file lands there,
        // "source" and "compiled\source.nvk" in the folder the editor was started in.
        const QDir root(folder_->path());
        QVERIFY(root.mkpath("start/compiled") && root.mkpath("project"));
        const QString start = root.filePath("start");
        const QString project = root.filePath("project");
        QVERIFY(startEditor(start));
        const auto editor = desktop_->waitForWindow(isEditorWindow);
        QVERIFY2(editor.has_value(), "no editor window");

        // "Проект" → "Сохранить проект", the second item.
        QVERIFY(openProjectMenu(*editor));
        QVERIFY(desktop_->keys(editor->id, {"Down", "Return"}));
        const auto dialog =
            desktop_->waitForWindow([](const ShownWindow& w) { return w.name == "Save As"; });
        QVERIFY2(dialog.has_value(), "no save dialog");
        QVERIFY(tovrin::e2e::keepScreenshot(desktop_->capture(dialog->id), "editor_save_dialog"));
        // A name with no extension: the dialog adds ".nvk".
        QVERIFY(desktop_->keys(dialog->id, {"ctrl+a"}));
        QVERIFY(desktop_->type(dialog->id, project + "/page"));
        QVERIFY(desktop_->keys(dialog->id, {"Return"}));
        QVERIFY2(desktop_->waitUntilGone(dialog->id), "the save dialog stayed open");

        const QByteArray expected = tovrin::test::editorTemplateReference();
        for (const QString& path :
             {project + "/page.nvk", start + "/source", start + "/compiled/source.nvk"}) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), tovrin::e2e::kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(contentOf(path), expected, tovrin::e2e::kWaitMs);
        }
        QCOMPARE(QDir(project).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("page.nvk"));

        // "Проект" → "Компилировать проект", the third item: slot 1 names the directory.
        QVERIFY(desktop_->giveFocus(editor->id));
        QVERIFY(openProjectMenu(*editor));
        QVERIFY(desktop_->keys(editor->id, {"Down", "Down", "Return"}));
        const auto message = desktop_->waitForWindow(
            [&](const ShownWindow& w) { return w.name == kTitle && w.id != editor->id; });
        QVERIFY2(message.has_value(), "no message after compiling");
        QVERIFY(!tovrin::e2e::showsErrorIcon(desktop_->capture(message->id)));
        QVERIFY(QFileInfo(QDir(start).filePath("TovrinEngine")).isDir());
        QVERIFY(desktop_->keys(message->id, {"Return"}));
        QVERIFY2(desktop_->waitUntilGone(message->id), "Enter did not close the message");

        desktop_->askToClose(editor->id);
        QVERIFY2(editor_->waitForFinished(tovrin::e2e::kWaitMs), "the editor went on running");
        QCOMPARE(editor_->exitCode(), 0);
    }

    // Nothing is copied on a fresh display, so X hands the paste an empty clipboard: the editor
    // goes on with its text as it was.
    void pasteFromAnEmptyClipboardChangesNothing() {
        const QDir root(folder_->path());
        QVERIFY(root.mkpath("compiled"));
        QVERIFY(startEditor(root.path()));
        const auto editor = desktop_->waitForWindow(isEditorWindow);
        QVERIFY2(editor.has_value(), "no editor window");
        QVERIFY(desktop_->keys(editor->id, {"ctrl+v", "shift+Insert"}));
        QVERIFY2(saveWithDialogCancelled(*editor), "no save dialog: the paste ended the editor");
        QTRY_COMPARE_WITH_TIMEOUT(contentOf(root.filePath("source")),
                                  tovrin::test::editorTemplateReference(), tovrin::e2e::kWaitMs);

        QVERIFY(desktop_->giveFocus(editor->id));
        desktop_->askToClose(editor->id);
        QVERIFY2(editor_->waitForFinished(tovrin::e2e::kWaitMs), "the editor went on running");
        QCOMPARE(editor_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor_->exitCode(), 0);
    }

    // What is pasted is what is saved: a NUL, which a loaded file would end at, comes in as "?",
    // as any character with no byte does.
    void aPastedNulIsSavedAsShown() {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
            QSKIP("xclip is not installed");
        }
        const QDir root(folder_->path());
        QVERIFY(root.mkpath("compiled"));
        QVERIFY(startEditor(root.path()));
        const auto editor = desktop_->waitForWindow(isEditorWindow);
        QVERIFY2(editor.has_value(), "no editor window");
        // xclip owns the clipboard, "X", NUL, "Y", for as long as the display lives.
        QProcess clipboard;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), desktop_->display());
        clipboard.setProcessEnvironment(environment);
        clipboard.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
        QVERIFY(clipboard.waitForStarted());
        clipboard.write(QByteArray("X\0Y", 3));
        clipboard.closeWriteChannel();
        QVERIFY(clipboard.waitForFinished(tovrin::e2e::kWaitMs));

        QVERIFY(desktop_->keys(editor->id, {"ctrl+Home", "Right", "ctrl+v"}));
        QVERIFY(saveWithDialogCancelled(*editor));
        const QByteArray shown = tovrin::test::editorTemplateReference();
        QTRY_COMPARE_WITH_TIMEOUT(contentOf(root.filePath("source")),
                                  shown.left(1) + "X?Y" + shown.mid(1), tovrin::e2e::kWaitMs);
    }

    // Clear is one more step of the history: undo brings its text back, and then what was typed
    // before it goes too.
    void clearKeepsTheHistoryBeforeIt() {
        const QDir root(folder_->path());
        QVERIFY(root.mkpath("compiled"));
        QVERIFY(startEditor(root.path()));
        const auto editor = desktop_->waitForWindow(isEditorWindow);
        QVERIFY2(editor.has_value(), "no editor window");
        QVERIFY(desktop_->keys(editor->id, {"ctrl+Home"}));
        QVERIFY(desktop_->type(editor->id, QStringLiteral("X")));
        // "Очистить окно редактора" stands left of the text view, under the menu bar; then a
        // click into the view gives it the keys again.
        const QPoint origin = editor->geometry.topLeft();
        QVERIFY(desktop_->click(origin + QPoint(8 + 68, kMenuBarHeight + 40 + 16)));
        QVERIFY(desktop_->click(origin + QPoint(176 + 300, kMenuBarHeight + 200)));
        QVERIFY(desktop_->keys(editor->id, {"ctrl+z", "ctrl+z"}));
        QVERIFY(saveWithDialogCancelled(*editor));
        QTRY_COMPARE_WITH_TIMEOUT(contentOf(root.filePath("source")),
                                  tovrin::test::editorTemplateReference(), tovrin::e2e::kWaitMs);
    }

private:
    // Save project with its dialog cancelled: "source" is written with the text of the view.
    bool saveWithDialogCancelled(const ShownWindow& editor) {
        if (!openProjectMenu(editor) || !desktop_->keys(editor.id, {"Down", "Return"})) {
            return false;
        }
        const auto dialog =
            desktop_->waitForWindow([](const ShownWindow& w) { return w.name == "Save As"; });
        return dialog && desktop_->keys(dialog->id, {"Escape"});
    }

    bool startEditor(const QString& folder) {
        editor_ = std::make_unique<QProcess>();
        return tovrin::e2e::startProgram(*editor_, QStringLiteral(NVEDITOR_PATH), folder,
                                         desktop_->display());
    }

    // Alt, then down into "Проект"; true once its list is shown, its first item highlighted.
    bool openProjectMenu(const ShownWindow& editor) {
        return desktop_->keys(editor.id, {"alt", "Down"}) &&
               desktop_
                   ->waitForWindow(
                       [&](const ShownWindow& w) { return w.id != editor.id && w.name != kTitle; })
                   .has_value();
    }

    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> editor_;
};

QTEST_GUILESS_MAIN(TestEditorE2e)

#include "test_editor_e2e.moc"

// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's commands over real files in a scratch working directory, with the window layer
// replaced by a recording stand-in.
#include <sys/stat.h>

#include <QDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "build_settings.h"
#include "cp1251.h"
#include "credits.h"
#include "editor_template.h"
#include "failures.h"
#include "file_fixture.h"
#include "project_commands.h"
#include "project_document.h"
#include "recording_editor_requests.h"
#include "reference_texts.h"
#include "workspace.h"

using tovrin::ProjectDocument;
using tovrin::editor::builtInDeveloperDetails;
namespace build = tovrin::editor::build;
using tovrin::editor::creditsText;
using tovrin::editor::FileDialogSettings;
using tovrin::editor::ProjectCommands;
using tovrin::editor::test::RecordingRequests;
using tovrin::editor::test::Workspace;
using tovrin::test::runAsNobody;

namespace {

QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Windows-1251 bytes of UTF-8 source text.
std::string cp1251(std::string_view utf8) {
    return tovrin::cp1251::fromUtf8(utf8);
}

QByteArray templateBytes() {
    return tovrin::test::editorTemplateReference();
}

// The message of the failure the step raises; nothing when it raises none.
std::optional<QByteArray> failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return bytes(failure.Message());
    }
    return std::nullopt;
}

// The editor's document and commands as the editor window holds them.
struct Editor {
    explicit Editor(std::size_t capacity = ProjectDocument::kDefaultCapacity)
        : document(capacity), commands(document, requests) {
        for (const std::string& line : tovrin::editor::editorTemplateLines()) {
            document.AppendLine(line);
        }
        document.setChangeHandler([this] { ++changes; });
    }
    QByteArray text() const { return bytes(document.Text()); }

    ProjectDocument document;
    RecordingRequests requests;
    ProjectCommands commands;
    int changes = 0;
};

QByteArray fill(const QByteArray& text, const QString& dir) {
    QByteArray filled = text;
    return filled.replace("%1", dir.toUtf8());
}

}  // namespace

class TestProjectCommands : public QObject {
    Q_OBJECT

private slots:
    void open_data() {
        QTest::addColumn<QString>("chosen");  // empty: the dialog is cancelled
        QTest::addColumn<QString>("kind");    // what stands at the chosen name
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("loaded");   // the text afterwards; null: unchanged
        QTest::addColumn<QByteArray>("failure");  // "%1" stands for the working directory

        QTest::newRow("cancelled") << ""
                                   << "" << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("a project file")
            << "quiz.nvk"
            << "file" << QByteArray("a\nb\r\rc") << QByteArray("a\r\nb\r\n\r\nc") << QByteArray();
        QTest::newRow("an empty file")
            << "empty.nvk"
            << "file" << QByteArray("") << QByteArray("") << QByteArray();
        QTest::newRow("a Russian file name")
            << QString::fromUtf8("Викторина.nvk") << "file" << QByteArray("x\r\n")
            << QByteArray("x\r\n") << QByteArray();
        QTest::newRow("a name Windows-1251 cannot hold")
            << QString::fromUtf8("café 中.nvk") << "file" << QByteArray("y\r\n")
            << QByteArray("y\r\n") << QByteArray();
        QTest::newRow("a binary file ends at its first NUL")
            << "picture.png"
            << "file" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << QByteArray("\x89PNG\r\n\x1a\r\n") << QByteArray();
        QTest::newRow("a missing file")
            << "missing.nvk"
            << "" << QByteArray() << QByteArray()
            << QByteArray("Cannot open file \"%1/missing.nvk\". No such file or directory");
        QTest::newRow("a missing file Windows-1251 cannot name")
            << QString::fromUtf8("café.nvk") << "" << QByteArray() << QByteArray()
            << QByteArray("Cannot open file \"%1/café.nvk\". No such file or directory");
        QTest::newRow("a directory")
            << "folder"
            << "dir" << QByteArray() << QByteArray()
            << QByteArray("Cannot open file \"%1/folder\". Is a directory");
        QTest::newRow("a named pipe, at once")
            << "pipe.nvk"
            << "fifo" << QByteArray() << QByteArray()
            << QByteArray("Cannot open file \"%1/pipe.nvk\". Operation not supported");
        QTest::newRow("over the capacity")
            << "large.nvk"
            << "file" << QByteArray(kCapacity + 1, 'x') << QByteArray()
            << QByteArray("Text exceeds memo capacity");
        QTest::newRow("at the capacity")
            << "full.nvk"
            << "file" << QByteArray(kCapacity, 'x') << QByteArray(kCapacity, 'x') << QByteArray();
    }
    void open() {
        QFETCH(QString, chosen);
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, loaded);
        QFETCH(QByteArray, failure);
        Workspace workspace;
        if (kind == "file") {
            workspace.write(chosen, content);
        } else if (kind == "dir") {
            workspace.makeDir(chosen);
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(qPrintable(workspace.path(chosen)), 0644) == 0);
        }
        Editor editor(kCapacity);
        const std::string name = workspace.name(chosen);
        editor.requests.openAnswers.push_back(chosen.isEmpty() ? std::nullopt
                                                               : std::optional(name));

        const auto raised = failureOf([&] { editor.commands.N4Click(); });

        QCOMPARE(raised.value_or(QByteArray()), fill(failure, workspace.path()));
        QCOMPARE(editor.text(), loaded.isNull() ? templateBytes() : loaded);
        // A text that stopped at a NUL is told of.
        std::vector<std::string> calls{"open dialog"};
        if (kind == "file" && content.contains('\0')) {
            calls.push_back("notice");
        }
        QCOMPARE(editor.requests.calls, calls);
        // A confirmed dialog remembers the path, also when the file then fails to load.
        QCOMPARE(bytes(editor.commands.OpenDialog1().fileName),
                 bytes(chosen.isEmpty() ? "*.nvk" : name));
        QCOMPARE(bytes(editor.commands.SaveDialog1().fileName), QByteArray("*.nvk"));
        if (kind == "file") {
            QCOMPARE(workspace.read(chosen), content);
        }
    }

    // A file read only up to a NUL: the title says where it was cut, and the first save over it
    // (the file chosen, or the page "compiled\source.nvk" that every save writes) keeps it whole
    // beside it first, under a name no file has yet.
    void aFileCutAtANulIsToldAndKeptWhole_data() {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("copy");
        QTest::newRow("saved over itself") << "cut.nvk"
                                           << "cut.nvk"
                                           << "cut.nvk.bak";
        QTest::newRow("the page every save writes") << "compiled/source.nvk"
                                                    << "other.nvk"
                                                    << "compiled/source.nvk.bak";
        QTest::newRow("a copy there already") << "cut.nvk"
                                              << "cut.nvk"
                                              << "cut.nvk.bak2";
    }
    void aFileCutAtANulIsToldAndKeptWhole() {
        QFETCH(QString, opened);
        QFETCH(QString, chosen);
        QFETCH(QString, copy);
        Workspace workspace;
        workspace.makeDir("compiled");
        const QByteArray whole("x\0y\r\nz\r\n", 8);
        workspace.write(opened, whole);
        if (copy.endsWith("bak2")) {
            workspace.write(opened + ".bak", "an older copy");
        }
        Editor editor;
        editor.requests.openAnswers.push_back(workspace.name(opened));
        editor.commands.N4Click();
        QCOMPARE(editor.text(), QByteArray("x"));
        const std::string cut = "текст обрезан на байте 2 файла: там нулевой байт";
        QCOMPARE(editor.requests.notices, std::vector<std::string>{cut});

        for (int save = 0; save < 2; ++save) {
            editor.requests.saveAnswers.push_back(workspace.name(chosen));
            editor.commands.N3Click();
        }
        QCOMPARE(workspace.read(opened), QByteArray("x"));
        QCOMPARE(workspace.read(copy), whole);
        QCOMPARE(editor.requests.notices.back(),
                 cut + "; файл целиком сохранён как «" + workspace.name(copy) + "»");
        // Kept once: the second save wrote over the cut text alone.
        QVERIFY(
            !QFile::exists(workspace.path(opened + (copy.endsWith("bak2") ? ".bak3" : ".bak2"))));

        // A text read whole says nothing more.
        workspace.write("whole.nvk", "w\r\n");
        editor.requests.openAnswers.push_back(workspace.name("whole.nvk"));
        editor.commands.N4Click();
        QCOMPARE(editor.requests.notices.back(), std::string());
    }

    void openingTheSameTextLeavesTheViewAlone() {
        Workspace workspace;
        workspace.write("same.nvk", templateBytes());
        Editor editor;
        editor.requests.openAnswers.push_back(workspace.name("same.nvk"));
        editor.commands.N4Click();
        QCOMPARE(editor.changes, 0);
        QCOMPARE(editor.text(), templateBytes());
    }

    void save_data() {
        QTest::addColumn<QString>("chosen");  // empty: the dialog is cancelled
        QTest::addColumn<bool>("compiledFolder");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QByteArray>("chosenBefore");  // null: the chosen file does not exist
        QTest::addColumn<QStringList>("written");      // files that hold the text afterwards
        QTest::addColumn<QByteArray>("failure");

        const QString chosen = "my.nvk";
        const QString source = "source";
        const QString compiled = "compiled/source.nvk";
        const QByteArray noCompiled =
            "Cannot create file \"%1/compiled/source.nvk\". No such file or directory";

        QTest::newRow("cancelled, with compiled")
            << "" << true << false << QByteArray() << QStringList{source, compiled} << QByteArray();
        QTest::newRow("cancelled, without compiled")
            << "" << false << false << QByteArray() << QStringList{source} << noCompiled;
        QTest::newRow("confirmed, with compiled")
            << chosen << true << false << QByteArray() << QStringList{chosen, source, compiled}
            << QByteArray();
        QTest::newRow("confirmed, without compiled") << chosen << false << false << QByteArray()
                                                     << QStringList{chosen, source} << noCompiled;
        QTest::newRow("confirmed onto an existing file")
            << chosen << true << false << QByteArray("an older project\r\n")
            << QStringList{chosen, source, compiled} << QByteArray();
        QTest::newRow("after Clear") << chosen << true << true << QByteArray("an older project\r\n")
                                     << QStringList{chosen, source, compiled} << QByteArray();
        QTest::newRow("confirmed, a name Windows-1251 cannot hold")
            << QString::fromUtf8("café 中.nvk") << true << false << QByteArray()
            << QStringList{QString::fromUtf8("café 中.nvk"), source, compiled} << QByteArray();
        QTest::newRow("into a missing folder")
            << "missing/my.nvk" << true << false << QByteArray() << QStringList{}
            << QByteArray("Cannot create file \"%1/missing/my.nvk\". No such file or directory");
        QTest::newRow("onto a directory")
            << "folder" << true << false << QByteArray() << QStringList{}
            << QByteArray("Cannot create file \"%1/folder\". Is a directory");
    }
    void save() {
        QFETCH(QString, chosen);
        QFETCH(bool, compiledFolder);
        QFETCH(bool, clearFirst);
        QFETCH(QByteArray, chosenBefore);
        QFETCH(QStringList, written);
        QFETCH(QByteArray, failure);
        Workspace workspace;
        const QByteArray oldSource = "the source of an earlier save\r\n";
        workspace.write("source", oldSource);
        if (compiledFolder) {
            workspace.makeDir("compiled");
        }
        if (chosen == "folder") {
            workspace.makeDir(chosen);
        } else if (!chosenBefore.isNull()) {
            workspace.write(chosen, chosenBefore);
        }
        Editor editor;
        if (clearFirst) {
            editor.commands.clearClick();
        }
        editor.requests.saveAnswers.push_back(
            chosen.isEmpty() ? std::nullopt : std::optional(workspace.name(chosen)));

        const auto raised = failureOf([&] { editor.commands.N3Click(); });

        QCOMPARE(raised.value_or(QByteArray()), fill(failure, workspace.path()));
        QCOMPARE(editor.text(), clearFirst ? QByteArray("") : templateBytes());
        for (const QString& file : written) {
            QCOMPARE(workspace.read(file), editor.text());
            QVERIFY(!workspace.read(file).isNull());
        }
        // What a failed or skipped step did not write is as it was.
        if (!written.contains("source")) {
            QCOMPARE(workspace.read("source"), oldSource);
        }
        if (!written.contains("compiled/source.nvk")) {
            QVERIFY(!workspace.exists("compiled/source.nvk"));
        }
        if (!chosen.isEmpty() && !written.contains(chosen) && chosen != "folder") {
            QCOMPARE(workspace.read(chosen), chosenBefore);
        }
        QVERIFY(editor.requests.messages.empty());
        // No temporary file of a save is left behind.
        for (const QString& entry : workspace.entries()) {
            QVERIFY2(!entry.startsWith(".tovrin-save"), qPrintable(entry));
        }
    }

    // Every file a save replaces keeps what it held; where that cannot be kept, the save still
    // writes every file, as it always has, and the title says what was not kept.
    void saveKeepsWhatItReplaces_data() {
        QTest::addColumn<bool>("historyWritable");
        QTest::newRow("kept") << true;
        QTest::newRow("the history cannot be written") << false;
    }
    void saveKeepsWhatItReplaces() {
        QFETCH(bool, historyWritable);
        Workspace workspace;
        workspace.makeDir("compiled");
        workspace.write("page.nvk", "the chosen file before");
        workspace.write("source", "source before");
        if (!historyWritable) {
            workspace.write("history", "a file where the history's folder should be");
        }
        tovrin::editor::VersionHistory history(workspace.name("history"));
        ProjectDocument document;
        RecordingRequests requests;
        ProjectCommands commands(document, requests, &history);
        document.AppendLine("new");
        requests.saveAnswers.push_back(workspace.name("page.nvk"));

        commands.N3Click();

        for (const char* file : {"page.nvk", "source", "compiled/source.nvk"}) {
            QCOMPARE(workspace.read(file), QByteArray("new\r\n"));
        }
        QStringList kept;
        for (const tovrin::editor::FileVersion& version : history.versions()) {
            kept << QString::fromStdString(version.file).section('/', -1) + ": " +
                        QString::fromStdString(history.read(version));
        }
        kept.sort();
        QCOMPARE(kept, historyWritable ? QStringList({"page.nvk: the chosen file before",
                                                      "source: source before"})
                                       : QStringList());
        const std::string lost = "прежнее содержимое «%1» не сохранено в истории версий";
        const QString title =
            requests.notices.empty() ? QString() : QString::fromStdString(requests.notices.back());
        QCOMPARE(title, historyWritable
                            ? QString()
                            : QString::fromStdString(lost).arg(workspace.path("page.nvk")) + "; " +
                                  QString::fromStdString(lost).arg(workspace.path("source")));
    }

    void dialogsRememberTheirOwnNames() {
        Workspace workspace;
        workspace.makeDir("compiled");
        workspace.write("first.nvk", "first\r\n");
        Editor editor;
        auto& requests = editor.requests;
        const std::string opened = workspace.name("first.nvk");
        const std::string saved = workspace.name("second.nvk");
        requests.openAnswers = {opened, std::nullopt};
        requests.saveAnswers = {saved, std::nullopt};

        editor.commands.N4Click();
        editor.commands.N3Click();
        editor.commands.N3Click();
        editor.commands.N4Click();

        // The first save does not start at the opened file, and a cancelled dialog forgets
        // nothing.
        QCOMPARE(requests.saveRuns.size(), std::size_t{2});
        QCOMPARE(bytes(requests.saveRuns[0].fileName), QByteArray("*.nvk"));
        QCOMPARE(bytes(requests.saveRuns[1].fileName), bytes(saved));
        QCOMPARE(requests.openRuns.size(), std::size_t{2});
        QCOMPARE(bytes(requests.openRuns[0].fileName), QByteArray("*.nvk"));
        QCOMPARE(bytes(requests.openRuns[1].fileName), bytes(opened));
        QCOMPARE(bytes(editor.commands.OpenDialog1().fileName), bytes(opened));
        QCOMPARE(bytes(editor.commands.SaveDialog1().fileName), bytes(saved));
        QCOMPARE(workspace.read("second.nvk"), QByteArray("first\r\n"));
    }

    void dialogSettings() {
        Workspace workspace;
        workspace.makeDir("compiled");
        Editor editor;
        editor.commands.N4Click();
        editor.commands.N3Click();
        const FileDialogSettings& open = editor.requests.openRuns.at(0);
        const FileDialogSettings& save = editor.requests.saveRuns.at(0);
        QCOMPARE(open.kind, FileDialogSettings::Kind::Open);
        QCOMPARE(save.kind, FileDialogSettings::Kind::Save);
        QCOMPARE(bytes(open.filterDescription + "|" + open.filterPattern),
                 QByteArray("Tovrin Engine Projects format|*.nvk"));
        QCOMPARE(bytes(save.filterDescription + "|" + save.filterPattern),
                 QByteArray("Tovrin Engine Projects Format|*.nvk"));
        for (const FileDialogSettings* dialog : {&open, &save}) {
            QCOMPARE(bytes(dialog->initialDir), QByteArray("\\"));
            QCOMPARE(bytes(dialog->defaultExt), QByteArray("*.nvk"));
            QCOMPARE(bytes(dialog->title), QByteArray(""));
            QCOMPARE(dialog->longestPath, std::size_t{259});
            QVERIFY(!dialog->fileMustExist);
            QVERIFY(!dialog->overwritePrompt);
        }
    }

    void compile_data() {
        QTest::addColumn<QByteArray>("slot1");  // UTF-8; null: the text is cleared
        QTest::addColumn<QString>("standing");  // what stands at the name before: "", dir, file
        QTest::addColumn<QString>("created");
        QTest::addColumn<QByteArray>("failure");

        QTest::newRow("the template's name") << QByteArray("TovrinEngine") << ""
                                             << "TovrinEngine" << QByteArray();
        QTest::newRow("an existing directory counts as made") << QByteArray("TovrinEngine") << "dir"
                                                              << "" << QByteArray();
        QTest::newRow("a Russian name")
            << QByteArray("Викторина") << "" << QString::fromUtf8("Викторина") << QByteArray();
        QTest::newRow("a file of that name")
            << QByteArray("TovrinEngine") << "file"
            << "" << QByteArray("Cannot create directory \"%1/TovrinEngine\". File exists");
        QTest::newRow("a file of a Russian name")
            << QByteArray("Викторина") << "file"
            << "" << QByteArray("Cannot create directory \"%1/Викторина\". File exists");
        QTest::newRow("a name too long")
            << QByteArray(300, 'n') << ""
            << ""
            << "Cannot create directory \"%1/" + QByteArray(300, 'n') + "\". File name too long";
        QTest::newRow("after Clear") << QByteArray() << ""
                                     << "" << QByteArray("Invalid project name \"\"");
        QTest::newRow("an empty slot 1") << QByteArray("") << ""
                                         << "" << QByteArray("Invalid project name \"\"");
        for (const char* name :
             {".", "..", "../x", "/tmp/x", "a\\b", "a/b", "\\x", "a:b", "a*b", "a?b", "a<b", "a>b",
              "a|b", "a\"b", "tab\t", "\x1b[31mred", "del\x7f", "c1\xc2\x98"}) {
            // Control characters stand escaped in the row's name, not raw in the test log.
            QTest::addRow("refused %s",
                          QByteArray(name).toPercentEncoding("/\\.:*?<>|\"[").constData())
                << QByteArray(name) << ""
                << ""
                << "Invalid project name \"" + QByteArray(name) + "\"";
        }
    }
    void compile() {
        QFETCH(QByteArray, slot1);
        QFETCH(QString, standing);
        QFETCH(QString, created);
        QFETCH(QByteArray, failure);
        Workspace workspace;
        if (standing == "dir") {
            workspace.makeDir("TovrinEngine");
        } else if (standing == "file") {
            workspace.write(QString::fromUtf8(slot1), "a file\r\n");
        }
        const QStringList before = workspace.entries();
        const bool parentHadX = QFileInfo::exists(workspace.path("../x"));
        const bool tmpHadX = QFileInfo::exists("/tmp/x");
        Editor editor;
        if (slot1.isNull()) {
            editor.commands.clearClick();
        } else {
            editor.document.SetText("Name\r\n" + cp1251(slot1.toStdString()) + "\r\nStart\r\n");
        }

        const auto raised = failureOf([&] { editor.commands.N9Click(); });

        QCOMPARE(raised.value_or(QByteArray()), fill(failure, workspace.path()));
        QStringList expected = before;
        if (!created.isEmpty()) {
            expected.append(created);
            expected.sort();
            QVERIFY(QFileInfo(workspace.path(created)).isDir());
        }
        QCOMPARE(workspace.entries(), expected);
        QCOMPARE(QFileInfo::exists(workspace.path("../x")), parentHadX);
        QCOMPARE(QFileInfo::exists("/tmp/x"), tmpHadX);
        if (standing == "file") {
            QCOMPARE(workspace.read(QString::fromUtf8(slot1)), QByteArray("a file\r\n"));
        }
        // The success message comes only after a directory was made.
        const std::vector<std::string> messages =
            failure.isEmpty() ? std::vector{cp1251("Проект успешно скомпилирован! Ищите в папке "
                                                   "\"compiled\"")}
                              : std::vector<std::string>{};
        QCOMPARE(editor.requests.messages, messages);
    }

    void readOnlyFolders_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("failure");

        QTest::newRow("save into a read-only folder")
            << "save"
            << "locked/my.nvk"
            << QByteArray("Cannot create file \"%1/locked/my.nvk\". Permission denied");
        QTest::newRow("save onto a read-only file")
            << "save"
            << "readonly.nvk"
            << QByteArray("Cannot create file \"%1/readonly.nvk\". Permission denied");
        QTest::newRow("save from a read-only working directory")
            << "save in locked"
            << "" << QByteArray("Cannot create file \"%1/locked/source\". Permission denied");
        QTest::newRow("compile in a read-only working directory")
            << "compile in locked"
            << ""
            << QByteArray("Cannot create directory \"%1/locked/TovrinEngine\". Permission denied");
    }
    void readOnlyFolders() {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, failure);
        Workspace workspace;
        workspace.write("source", "old source\r\n");
        workspace.makeDir("compiled");
        workspace.makeDir("locked");
        workspace.write("readonly.nvk", "kept\r\n");
        // The unprivileged user may enter the folders but write only in compiled/.
        QVERIFY(::chmod(qPrintable(workspace.path()), 0755) == 0);
        QVERIFY(::chmod(qPrintable(workspace.path("compiled")), 0777) == 0);
        QVERIFY(::chmod(qPrintable(workspace.path("locked")), 0555) == 0);
        QVERIFY(::chmod(qPrintable(workspace.path("readonly.nvk")), 0444) == 0);
        Editor editor;
        editor.requests.saveAnswers.push_back(
            chosen.isEmpty() ? std::nullopt : std::optional(workspace.name(chosen)));

        const std::optional<std::string> raised = runAsNobody([&]() -> std::string {
            const auto message = failureOf([&] {
                if (command.endsWith("in locked")) {
                    QDir::setCurrent(workspace.path("locked"));
                }
                if (command.startsWith("save")) {
                    editor.commands.N3Click();
                } else {
                    editor.commands.N9Click();
                }
            });
            return message ? message->toStdString() : std::string("no failure");
        });
        QDir::setCurrent(workspace.path());
        QVERIFY(::chmod(qPrintable(workspace.path("locked")), 0755) == 0);
        if (!raised) {
            QSKIP("the unprivileged user 65534 cannot be taken on here");
        }

        QCOMPARE(bytes(*raised), fill(failure, workspace.path()));
        QCOMPARE(workspace.read("source"), QByteArray("old source\r\n"));
        QCOMPARE(workspace.read("readonly.nvk"), QByteArray("kept\r\n"));
        QVERIFY(!workspace.exists("compiled/source.nvk"));
        QCOMPARE(QDir(workspace.path("locked"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QVERIFY(editor.requests.messages.empty());
    }

    void languageReference_data() {
        QTest::addColumn<QByteArray>("tutorial");  // null: projects\tutorial.nvk is missing
        QTest::addColumn<QByteArray>("failure");
        QTest::newRow("present") << QByteArray("Tutorial\nslot 1\n") << QByteArray();
        QTest::newRow("missing")
            << QByteArray()
            << QByteArray(
                   "Cannot open file \"%1/projects/tutorial.nvk\". No such file or directory");
    }
    void languageReference() {
        QFETCH(QByteArray, tutorial);
        QFETCH(QByteArray, failure);
        Workspace workspace;
        if (!tutorial.isNull()) {
            workspace.makeDir("projects");
            workspace.write("projects/tutorial.nvk", tutorial);
        }
        Editor editor;

        const auto raised = failureOf([&] { editor.commands.N6Click(); });

        QCOMPARE(raised.value_or(QByteArray()), fill(failure, workspace.path()));
        QCOMPARE(editor.text(),
                 tutorial.isNull() ? templateBytes() : QByteArray(tutorial).replace("\n", "\r\n"));
        QVERIFY(editor.requests.calls.empty());
    }

    void clearEmptiesTheText() {
        Editor editor;
        editor.commands.clearClick();
        QCOMPARE(editor.text(), QByteArray(""));
        QCOMPARE(editor.document.LineAt(1), std::string());
        QCOMPARE(editor.changes, 1);
        // Clearing an empty text changes nothing, and the template does not come back.
        editor.commands.clearClick();
        QCOMPARE(editor.changes, 1);
        QCOMPARE(editor.text(), QByteArray(""));
    }

    void authorShowsTheCreditsOfThisBuild() {
        Editor editor;
        editor.commands.N8Click();
        QCOMPARE(editor.requests.calls, std::vector<std::string>{"message"});
        QCOMPARE(bytes(editor.requests.messages.at(0)),
                 bytes(creditsText(builtInDeveloperDetails())));
    }

    // A detail the build was not given is left out; with none, no contact is invented.
    void creditsNameWhatTheBuildWasGiven_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("messenger");
        QTest::addColumn<QString>("credits");
        QTest::newRow("both") << "zorvel@mail.ru"
                              << "123456789"
                              << "Разработчик: Зорвел. zorvel@mail.ru ICQ:123456789";
        QTest::newRow("e-mail only") << "zorvel@mail.ru"
                                     << ""
                                     << "Разработчик: Зорвел. zorvel@mail.ru";
        QTest::newRow("messenger only") << ""
                                        << "123456789"
                                        << "Разработчик: Зорвел. ICQ:123456789";
        QTest::newRow("neither") << ""
                                 << ""
                                 << QString("Разработчик: Зорвел. Tovrin Engine %1 %2")
                                        .arg(
                                            QString::fromStdString(std::string(build::kKitVersion)),
                                            QString::fromStdString(std::string(build::kHomePage)));
    }
    void creditsNameWhatTheBuildWasGiven() {
        QFETCH(QString, email);
        QFETCH(QString, messenger);
        QFETCH(QString, credits);
        const std::string text = creditsText({email.toStdString(), messenger.toStdString()});
        QCOMPARE(bytes(text), bytes(cp1251(credits.toStdString())));
    }

    void exitHidesTheEditorThenClosesTheSplash() {
        Editor editor;
        editor.document.AppendLine("unsaved");
        editor.commands.N2Click();
        QCOMPARE(editor.requests.calls, (std::vector<std::string>{"hide editor", "close splash"}));
        QVERIFY(editor.text().endsWith("unsaved\r\n"));
    }

private:
    static constexpr int kCapacity = 300;
};

QTEST_APPLESS_MAIN(TestProjectCommands)

#include "test_project_commands.moc"

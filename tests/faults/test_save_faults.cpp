// SPDX-License-Identifier: GPL-2.0-or-later
// Save project when the disk fills, a directory stands where a file should be, or the folder is
// read-only: through the editor window, with the exact box the user reads and every file on disk
// checked afterwards. The disks are small tmpfs mounts in the suite's own namespace.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "editor_window.h"
#include "failures.h"
#include "modal_box_answerer.h"
#include "named_child.h"
#include "private_mounts.h"
#include "project_document.h"
#include "reference_texts.h"
#include "splash_window.h"
#include "system_error_text.h"

using tovrin::Application;
using tovrin::ProjectDocument;
using tovrin::editor::Form1;
using tovrin::editor::Form2;
using tovrin::test::ModalBoxAnswerer;
using tovrin::test::namedChild;

namespace {

constexpr qint64 kDiskBytes = 256 * 1024;

QByteArray templateBytes() {
    return tovrin::test::editorTemplateReference();
}

QString reasonText(int errnum) {
    return QString::fromStdString(tovrin::systemErrorText(errnum));
}

void write(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry below `folder`, hidden ones included, with each file's bytes (the filler's size).
QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> entries;
    const QDir root(folder);
    std::function<void(const QString&)> walk = [&](const QString& path) {
        const auto infos = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                    QDir::NoDotAndDotDot | QDir::System);
        for (const QFileInfo& info : infos) {
            const QString name = root.relativeFilePath(info.filePath());
            if (info.isDir()) {
                entries[name + "/"] = QByteArray();
                walk(info.filePath());
            } else if (info.fileName() == "filler") {
                entries[name] = QByteArray::number(info.size()) + " bytes of filler";
            } else {
                entries[name] = read(info.filePath());
            }
        }
    };
    walk(folder);
    return entries;
}

std::string failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return "no failure";
}

// Root outside a namespace writes through permission bits.
bool permissionBitsBind() {
    if (!QDir().mkdir("probe") || ::chmod("probe", 0555) != 0) {
        return false;
    }
    const bool writable = QFile("probe/file").open(QIODevice::WriteOnly);
    QFile::remove("probe/file");
    ::chmod("probe", 0755);
    QDir().rmdir("probe");
    return !writable;
}

}  // namespace

// Skips the running test where the suite has no small disks of its own.
#define SKIP_WITHOUT_SMALL_DISKS()                                                               \
    if (!tovrin::test::privateMountsUnavailable().empty()) {                                     \
        QSKIP(("no small disk can be mounted here: " + tovrin::test::privateMountsUnavailable()) \
                  .c_str());                                                                     \
    }
#define SKIP_UNLESS_PERMISSION_BITS_BIND()                                                \
    if (!permissionBitsBind()) {                                                          \
        QSKIP("permission bits do not bind this user, and no namespace could drop that"); \
    }

class TestSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt's file dialog keeps its history in the user's settings: not in the tester's.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        previous_ = QDir::currentPath();
        if (tovrin::test::privateMountsUnavailable().empty()) {
            std::string error;
            QVERIFY2(tovrin::test::mountSmallDisk(dir_->path(), kDiskBytes, error), error.c_str());
            mounted_ = true;
        }
        // Entered after the mount, so that the working directory is on the small disk.
        QVERIFY(QDir::setCurrent(dir_->path()));
        QVERIFY(QDir().mkdir("compiled"));
        app_ = std::make_unique<Application>("test_save_faults");
        app_->setTitle("Tovrin Engine");
        app_->AddWindow(Form1);
        app_->AddWindow(Form2);
        Form2->show();
    }
    void cleanup() {
        app_.reset();
        QDir::setCurrent(previous_);
        if (mounted_) {
            tovrin::test::unmount(dir_->path());
            mounted_ = false;
        }
        dir_.reset();
    }

    // The namespace works on this kind of machine; CI is one, so the full-disk cases run there.
    void theSmallDisksAreReal() {
        SKIP_WITHOUT_SMALL_DISKS();
        QCOMPARE(QStorageInfo(dir_->path()).fileSystemType(), QByteArray("tmpfs"));
        QVERIFY(QStorageInfo(dir_->path()).bytesTotal() <= kDiskBytes);
    }

    // A write that stops short keeps every old file whole, leaves no temporary file, and stops
    // the command: the later fixed files are not written.
    void fullDiskKeepsTheOldFiles_data() {
        QTest::addColumn<QString>("fullDisk");  // the folder whose disk is full
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("rewritten");  // files that take the new text
        QTest::newRow("the chosen file") << "." << true << QStringList();
        QTest::newRow("source, dialog cancelled") << "." << false << QStringList();
        QTest::newRow("compiled\\source.nvk")
            << "compiled" << true << QStringList{"quiz.nvk", "source"};
    }
    void fullDiskKeepsTheOldFiles() {
        QFETCH(QString, fullDisk);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, rewritten);
        SKIP_WITHOUT_SMALL_DISKS();
        if (fullDisk != ".") {
            std::string error;
            QVERIFY2(tovrin::test::mountSmallDisk(fullDisk, kDiskBytes, error), error.c_str());
        }
        const QMap<QString, QByteArray> old = {
            {"quiz.nvk", "an older quiz\r\n"},
            {"source", "an older source\r\n"},
            {"compiled/source.nvk", "an older page\r\n"},
        };
        for (auto file = old.begin(); file != old.end(); ++file) {
            write(file.key(), file.value());
        }
        QVERIFY(tovrin::test::fillDisk(fullDisk) > 0);
        const QMap<QString, QByteArray> before = tree(".");

        const QList<ModalBoxAnswerer::Box> boxes = saveProject(confirmed ? "quiz.nvk" : "");

        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].kind, ModalBoxAnswerer::Kind::Error);
        QCOMPARE(boxes[1].title, QString("Tovrin Engine"));
        QCOMPARE(boxes[1].text, QString("Stream write error."));
        QMap<QString, QByteArray> expected = before;
        for (const QString& name : rewritten) {
            expected[name] = templateBytes();
        }
        QCOMPARE(tree("."), expected);
        QCOMPARE(tree(".").keys(), before.keys());
        // The text in the editor is untouched.
        QCOMPARE(QByteArray::fromStdString(std::string(Form2->document().Text())), templateBytes());
    }

    // The same below the window: the document's own save, for a new and an existing file.
    void documentSaveOnAFullDisk_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }
    void documentSaveOnAFullDisk() {
        QFETCH(bool, existing);
        SKIP_WITHOUT_SMALL_DISKS();
        if (existing) {
            write("page.nvk", "old page");
        }
        QVERIFY(tovrin::test::fillDisk(".") > 0);
        const QMap<QString, QByteArray> before = tree(".");
        ProjectDocument document;
        document.SetText("a new page\r\n");
        QCOMPARE(failureOf([&] { document.SaveFile("page.nvk"); }), "Stream write error");
        QCOMPARE(tree("."), before);
        QCOMPARE(document.Text(), "a new page\r\n");
    }

    // A directory made where a file was, after the project was opened and while the save dialog
    // closes: the exact create error, the directory as it was, and no other file changed.
    void directoryInTheWay_data() {
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("rewritten");
        QTest::newRow("the chosen file") << "quiz.nvk" << true << QStringList();
        QTest::newRow("source") << "source" << false << QStringList();
        QTest::newRow("compiled\\source.nvk")
            << "compiled/source.nvk" << true << QStringList{"quiz.nvk", "source"};
        QTest::newRow("a file named compiled") << "compiled" << false << QStringList{"source"};
    }
    void directoryInTheWay() {
        QFETCH(QString, replaced);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, rewritten);
        write("quiz.nvk", "the quiz\r\n");
        write("source", "the quiz\r\n");
        write("compiled/source.nvk", "the quiz\r\n");
        openProject("quiz.nvk");
        QCOMPARE(QByteArray::fromStdString(std::string(Form2->document().Text())),
                 QByteArray("the quiz\r\n"));
        namedChild<QPlainTextEdit>(Form2, "ScriptEditor")
            ->appendPlainText(QStringLiteral("edited"));
        const QByteArray edited = QByteArray::fromStdString(std::string(Form2->document().Text()));
        QVERIFY(edited.endsWith("edited"));

        QMap<QString, QByteArray> before;
        const bool throughAFile = replaced == "compiled";
        const QList<ModalBoxAnswerer::Box> boxes = saveProject(confirmed ? "quiz.nvk" : "", [&] {
            if (throughAFile) {
                // A file where the folder "compiled" was.
                QVERIFY(QDir("compiled").removeRecursively());
                write("compiled", "");
            } else {
                QVERIFY(QFile::remove(replaced));
                QVERIFY(QDir().mkdir(replaced));
            }
            before = tree(".");
        });

        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].kind, ModalBoxAnswerer::Kind::Error);
        QCOMPARE(boxes[1].text,
                 QString("Cannot create file \"%1\". %2.")
                     .arg(QDir::current().filePath(throughAFile ? "compiled/source.nvk" : replaced),
                          reasonText(throughAFile ? ENOTDIR : EISDIR)));
        QMap<QString, QByteArray> expected = before;
        for (const QString& name : rewritten) {
            expected[name] = edited;
        }
        QCOMPARE(tree("."), expected);
    }

    // A folder that takes no new file: a new chosen file fails with the exact message and nothing
    // is written; an existing writable file is rewritten where it stands, and the fixed files
    // follow in the working directory.
    void readOnlyFolder_data() {
        QTest::addColumn<QByteArray>("old");  // null: no such file
        QTest::newRow("new file") << QByteArray();
        QTest::newRow("existing file, shorter than the text") << QByteArray("the old quiz");
        // Rewritten where it stands, it must lose its tail.
        QTest::newRow("existing file, longer than the text") << QByteArray(1000, 'o');
    }
    void readOnlyFolder() {
        QFETCH(QByteArray, old);
        const bool existing = !old.isNull();
        SKIP_UNLESS_PERMISSION_BITS_BIND();
        QVERIFY(QDir().mkpath("shelf"));
        if (existing) {
            write("shelf/quiz.nvk", old);
        }
        QCOMPARE(::chmod("shelf", 0555), 0);
        const QMap<QString, QByteArray> before = tree(".");

        const QList<ModalBoxAnswerer::Box> boxes = saveProject("shelf/quiz.nvk");
        ::chmod(QFile::encodeName(dir_->filePath("shelf")).constData(), 0755);

        QMap<QString, QByteArray> expected = before;
        if (existing) {
            QCOMPARE(boxes.size(), 1);
            for (const char* name : {"shelf/quiz.nvk", "source", "compiled/source.nvk"}) {
                expected[name] = templateBytes();
            }
        } else {
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(boxes[1].kind, ModalBoxAnswerer::Kind::Error);
            QCOMPARE(boxes[1].text, QString("Cannot create file \"%1\". %2.")
                                        .arg(dir_->filePath("shelf/quiz.nvk"), reasonText(EACCES)));
        }
        QCOMPARE(tree(dir_->path()), expected);
    }

    // Rewriting in place on a full disk: the new text does not fit, and the old file stays whole.
    void readOnlyFolderOnAFullDisk() {
        SKIP_WITHOUT_SMALL_DISKS();
        SKIP_UNLESS_PERMISSION_BITS_BIND();
        QVERIFY(QDir().mkdir("shelf"));
        write("shelf/quiz.nvk", "old");
        // More than the page of disk that the old text holds.
        namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->setPlainText(QString(3 * 4096, u'x'));
        QVERIFY(tovrin::test::fillDisk(".") > 0);
        QCOMPARE(::chmod("shelf", 0555), 0);
        const QMap<QString, QByteArray> before = tree(".");

        const QList<ModalBoxAnswerer::Box> boxes = saveProject("shelf/quiz.nvk");
        ::chmod(QFile::encodeName(dir_->filePath("shelf")).constData(), 0755);

        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, QString("Stream write error."));
        QCOMPARE(tree(dir_->path()), before);
    }

private:
    // Runs Open project, choosing `name`.
    void openProject(const QString& name) {
        ModalBoxAnswerer answerer;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(QDir::current().filePath(name));
            }
        });
        namedChild<QAction>(Form2, "N4")->trigger();
        QCOMPARE(answerer.boxes().size(), 1);
    }
    // Runs Save project, choosing `name` (the dialog is cancelled when it is empty), and returns
    // the boxes shown, the dialog first.
    // `onClose` runs as the dialog closes, before the first file is written.
    QList<ModalBoxAnswerer::Box> saveProject(const QString& name,
                                             const std::function<void()>& onClose = {}) {
        ModalBoxAnswerer answerer;
        const QString path = name.isEmpty() ? QString() : QDir::current().filePath(name);
        answerer.setInspector([&](QWidget* box) {
            auto* dialog = qobject_cast<QFileDialog*>(box);
            answerer.setKey(dialog != nullptr && path.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
            if (dialog != nullptr && !path.isEmpty()) {
                nameField(dialog)->setText(path);
            }
            if (dialog != nullptr && onClose) {
                connect(dialog, &QDialog::finished, this, onClose);
            }
        });
        namedChild<QAction>(Form2, "N3")->trigger();
        return answerer.boxes();
    }
    static QLineEdit* nameField(QWidget* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    std::unique_ptr<Application> app_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString previous_;
    bool mounted_ = false;
};

int main(int argc, char** argv) {
    tovrin::test::enterPrivateMounts();
    TestSaveFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_faults.moc"

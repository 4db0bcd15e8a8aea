// SPDX-License-Identifier: GPL-2.0-or-later
// How failure messages are put together: placeholders, full paths, the system's error text.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "system_error_text.h"

// Each rule is checked with exact expected text, mostly as data rows. The tests create no files:
// they work on strings and names, and the one that needs a known folder moves into a temporary
// directory and back.
class TestFailureMessages : public QObject {
    Q_OBJECT

private slots:
    void systemErrorTextIsTrimmed_data() {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("period, CR and LF")
            << QByteArray("File not found.\r\n") << QByteArray("File not found");
        QTest::newRow("blanks and periods mixed") << QByteArray("Busy. . \t") << QByteArray("Busy");
        QTest::newRow("inner periods stay") << QByteArray("a.b") << QByteArray("a.b");
        // A description made only of periods and blanks trims down to nothing, so the trimming has
        // to stop at the start of the string.
        QTest::newRow("nothing left") << QByteArray(". .") << QByteArray();
    }
    void systemErrorTextIsTrimmed() {
        QFETCH(QByteArray, description);
        QFETCH(QByteArray, trimmed);
        QCOMPARE(QByteArray::fromStdString(tovrin::trimSystemErrorText(description.toStdString())),
                 trimmed);
    }

    void systemErrorTextComesFromTheSystem() {
        // The exact English wording is expected, so this holds only where the system's messages
        // are not translated.
        QCOMPARE(tovrin::systemErrorText(ENOENT), std::string("No such file or directory"));
        QCOMPARE(tovrin::systemErrorText(EACCES), std::string("Permission denied"));
    }

    void fullPathIsAbsoluteAndNormal_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("path");
        // %1 stands for the current directory, which is known only when the test runs.
        QTest::newRow("relative") << QByteArray("source.nvk") << "%1/source.nvk";
        QTest::newRow("backslash separators")
            << QByteArray("compiled\\source.nvk") << "%1/compiled/source.nvk";
        QTest::newRow("leading backslash is the root") << QByteArray("\\obl.jpg") << "/obl.jpg";
        // The test creates no folder a, so a/.. has to be folded as text, not looked up on disk.
        QTest::newRow("dot segments") << QByteArray("./a/../b.nvk") << "%1/b.nvk";
        QTest::newRow("absolute") << QByteArray("/tmp//x.nvk") << "/tmp/x.nvk";
    }
    void fullPathIsAbsoluteAndNormal() {
        QFETCH(QByteArray, name);
        QFETCH(QString, path);
        // The last rows have no %1, and QString::arg warns when it finds no marker to fill.
        const QString expected = path.contains("%1") ? path.arg(QDir::currentPath()) : path;
        QCOMPARE(QString::fromStdString(tovrin::fullPathText(name.toStdString())), expected);
    }

    // A message names the file as the host does, whatever its letters: Cyrillic ones, and ones
    // that Windows-1251 has no byte for.
    void messagesNameFilesAsTheHostDoes_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Cyrillic") << QString::fromUtf8("картинка.jpg");
        QTest::newRow("outside Windows-1251") << QString::fromUtf8("café 中.nvk");
    }
    void messagesNameFilesAsTheHostDoes() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const std::string message =
            tovrin::EFOpenError::forFile(name.toStdString(), ENOENT).Message();
        // Going back comes before the comparison, because a failed QCOMPARE returns at once and
        // would leave later tests in a deleted folder.
        QDir::setCurrent(previous);
        QCOMPARE(
            QString::fromStdString(message),
            QString("Cannot open file \"%1/%2\". No such file or directory").arg(dir.path(), name));
    }

    void placeholdersFillInOrder() {
        using tovrin::texts::formatMessage;
        // An empty argument still uses up its placeholder, so "Why" lands in the second one.
        QCOMPARE(formatMessage(tovrin::texts::kCannotOpenFile, {"", "Why"}),
                 std::string("Cannot open file \"\". Why"));
        // %d takes text just as %s does, and a percent sign that starts no placeholder stays as it
        // is.
        QCOMPARE(formatMessage("%s and %d, 100%", {"a", "7"}), std::string("a and 7, 100%"));
    }
};

QTEST_APPLESS_MAIN(TestFailureMessages)
#include "test_failure_messages.moc"

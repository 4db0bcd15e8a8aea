// SPDX-License-Identifier: GPL-2.0-or-later
// The project document over real files: bytes in and out, slots, counts, failures and their
// messages, and what survives a failure.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <random>

#include "failures.h"
#include "file_fixture.h"
#include "line_breaks.h"
#include "project_document.h"

using tovrin::ProjectDocument;
using namespace tovrin::test;

// QFETCH and addColumn pass values through QVariant, which needs std::string declared as a
// metatype; the replaceRange rows use such columns.
Q_DECLARE_METATYPE(std::string)

namespace {

// Goes by the array's size, so NUL bytes inside the pieces survive the conversion.
std::string bytes(const QByteArray& array) {
    return array.toStdString();
}

// The loading rules written the plain way: the fast loader must agree with this.
std::string referenceLoad(const std::string& raw) {
    // Without a NUL, find gives npos and substr keeps the whole text. The cut comes before the
    // breaks are handled, so nothing after the NUL can add a line.
    const std::string cut = raw.substr(0, raw.find('\0'));
    std::string out;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (cut[i] == '\r') {
            out += "\r\n";
            // An LF right after a CR belongs to the same break and is skipped. So CR CR LF gives
            // two breaks: the first CR stands alone, the second takes the LF with it.
            if (i + 1 < cut.size() && cut[i + 1] == '\n') {
                ++i;
            }
        } else if (cut[i] == '\n') {
            out += "\r\n";
        } else {
            out += cut[i];
        }
    }
    return out;
}

// Runs the step and turns its outcome into text, so that a failure can be compared by message and
// can also be handed back from a child process. Only tovrin::Exception is caught; other exceptions
// go on to the caller. A step that succeeds gives "no failure", which tests compare against as
// well.
template <typename Step>
std::string failureOf(Step step) {
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return "no failure";
}

}  // namespace

// Each test writes or sets a starting state, runs one document operation and then checks both the
// result and what had to stay untouched: the old text, the old file, the folder's contents or the
// number of change notices. Tests that need another user or a process limit do the saving in a
// child and compare the message it sends back.
class TestProjectDocument : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row. Rows of one test
    // create the same folder and pipe names, and mkdir fails on a name that exists, so they need a
    // new folder each time.
    void init() {
        folder_ = std::make_unique<ScratchFolder>();
        QVERIFY(folder_->isValid());
    }
    // Runs after a failed test too, so a check that returns early does not leave its folder to the
    // next one.
    void cleanup() { folder_.reset(); }

    void loadNormalisesLineBreaks_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");

        // An empty text has no lines at all, while a lone CR LF below has one empty line.
        QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArrayList{};
        QTest::newRow("one line, no break")
            << QByteArray("a") << QByteArray("a") << QByteArrayList{"a"};
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n")
                                 << QByteArrayList{"a", "b"};
        // LF CR is no pair: the LF ends one line and the CR ends another, which leaves an empty
        // line between a and b.
        QTest::newRow("LF CR is two breaks")
            << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb") << QByteArrayList{"a", "", "b"};
        QTest::newRow("CR CR LF is two breaks")
            << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb") << QByteArrayList{"a", "", "b"};
        QTest::newRow("final lone CR")
            << QByteArray("a\r") << QByteArray("a\r\n") << QByteArrayList{"a"};
        QTest::newRow("final lone LF")
            << QByteArray("a\n") << QByteArray("a\r\n") << QByteArrayList{"a"};
        QTest::newRow("CR LF alone is one empty line")
            << QByteArray("\r\n") << QByteArray("\r\n") << QByteArrayList{""};
        // A break ends a line and does not open a new one, so two breaks give two lines, not
        // three.
        QTest::newRow("two lines, the last empty")
            << QByteArray("a\r\n\r\n") << QByteArray("a\r\n\r\n") << QByteArrayList{"a", ""};
        // The length is given because a plain literal would end at its NUL: 2 bytes, the NUL and 5
        // more make 8.
        QTest::newRow("cut at the first NUL")
            << QByteArray("ab\0cd\r\nx", 8) << QByteArray("ab") << QByteArrayList{"ab"};
        QTest::newRow("NUL first") << QByteArray("\0ab", 3) << QByteArray() << QByteArrayList{};
        // The three mark bytes stay in the text and count as part of the first line.
        QTest::newRow("byte-order mark is text")
            << QByteArray("\xEF\xBB\xBFName\r\nX") << QByteArray("\xEF\xBB\xBFName\r\nX")
            << QByteArrayList{"\xEF\xBB\xBFName", "X"};
    }
    void loadNormalisesLineBreaks() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        writeBytes("page.nvk", file);
        ProjectDocument document;
        document.LoadFile("page.nvk");
        QCOMPARE(QByteArray(document.Text().data(), qsizetype(document.Text().size())), text);
        QCOMPARE(document.LineCount(), std::size_t(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(QByteArray::fromStdString(document.LineAt(i)), lines[i]);
        }
        // Reading past the last line gives an empty string and no failure.
        QCOMPARE(document.LineAt(lines.size() + 1), std::string());
        // Where the text stopped, for the editor to tell.
        const qsizetype nul = file.indexOf('\0');
        // The position is an offset into the raw file, not into the normalised text. For the row
        // "ab\0cd" it is 2; without a NUL there is no position at all.
        QCOMPARE(document.loadStoppedAt(),
                 nul < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(nul)));
        // No row has as many as 18 lines, so slot 17 has to read as empty here.
        QCOMPARE(document.LineAt(17),
                 document.LineCount() > 17 ? document.LineAt(17) : std::string());

        // Saved again, every break is CR LF and nothing is added.
        document.SaveFile("again.nvk");
        QCOMPARE(readBytes("again.nvk"), text);
    }

    // Long texts go through the fast path and are read in pieces: a seeded random mix of
    // breaks, a CR ending one piece and its LF starting the next, and a NUL far in.
    void largeFilesLoadLikeTheReference_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("withNul");
        QTest::newRow("1 MiB of mixed breaks") << (1 << 20) << 1 << false;
        QTest::newRow("3 MiB of mixed breaks") << (3 << 20) << 2 << false;
        QTest::newRow("NUL in the second piece") << (1 << 20) << 3 << true;
    }
    void largeFilesLoadLikeTheReference() {
        QFETCH(int, size);
        QFETCH(int, seed);
        QFETCH(bool, withNul);
        // A fixed seed gives the same bytes on each run, so a failing row can be repeated.
        std::mt19937 random(seed);
        std::string raw(size, 'x');
        for (char& byte : raw) {
            const auto roll = random() % 64;
            // Of the 64 possible rolls one gives CR and one gives LF, so breaks are about one byte
            // in 32 and the rest are letters, never a NUL.
            byte = roll == 0 ? '\r' : roll == 1 ? '\n' : static_cast<char>('a' + roll % 26);
        }
        constexpr std::size_t kPiece = 256 << 10;
        // Puts a CR at offset 262143 and its LF at 262144. Seen apart they would count as two
        // breaks, but they must load as one.
        raw[kPiece - 1] = '\r';
        raw[kPiece] = '\n';
        // The opposite case at the next boundary: a CR at 524287 followed by a letter is a whole
        // break by itself and must not swallow the y.
        raw[2 * kPiece - 1] = '\r';
        raw[2 * kPiece] = 'y';
        if (withNul) {
            // Offset 263144 is past the first 256 KiB, so the stop position has to count the bytes
            // of the earlier piece too.
            raw[kPiece + 1000] = '\0';
        }
        writeBytes("big.nvk", QByteArray::fromStdString(raw));
        ProjectDocument document;
        document.LoadFile("big.nvk");
        const std::string expected = referenceLoad(raw);
        QVERIFY(document.Text() == expected);
        QCOMPARE(document.loadStoppedAt(),
                 withNul ? std::optional(kPiece + 1000) : std::optional<std::size_t>());
        const auto breaks = std::count(expected.begin(), expected.end(), '\n');
        const bool endsWithBreak = expected.size() >= 2 && expected.ends_with("\r\n");
        // Text after the last break is one more line: "a\r\nb" has one break and two lines,
        // "a\r\n" one break and one line. The formula does not cover an empty text, which cannot
        // arise here.
        QCOMPARE(document.LineCount(), std::size_t(breaks + (endsWithBreak ? 0 : 1)));
    }

    // A file arrives in pieces; where the pieces are cut must not change the text.
    void normaliserGivesTheSameTextWhereverThePiecesAreCut_data() {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::newRow("CR | LF") << QByteArrayList{"a\r", "\nb"};
        // An empty piece must not make the normaliser forget that the last byte was a CR, or the
        // LF would become a second break.
        QTest::newRow("CR | empty | LF") << QByteArrayList{"a\r", "", "\nb"};
        // The last piece ends with a CR and no closing call follows, so its CR LF has to be
        // written straight away and not held back for a possible LF.
        QTest::newRow("CR | empty | empty | LF") << QByteArrayList{"a\r", "", "", "\nb\r"};
        QTest::newRow("CR | CR") << QByteArrayList{"a\r", "\r\nb"};
        QTest::newRow("empty first") << QByteArrayList{"", "a\r\n", "b"};
        // The NUL ends the text for good: the LF behind it and the whole next piece add nothing,
        // and the result is "a\r\n".
        QTest::newRow("NUL then break") << QByteArrayList{"a\r", QByteArray("\0\n", 2), "b"};
    }
    void normaliserGivesTheSameTextWhereverThePiecesAreCut() {
        QFETCH(QByteArrayList, pieces);
        tovrin::LineBreakNormaliser normaliser;
        std::string joined;
        for (const QByteArray& piece : pieces) {
            // The buffer is sized for the worst case first, then cut to the length normalise
            // returns. One normaliser serves all pieces, since it carries the state from one to
            // the next.
            std::string out(tovrin::LineBreakNormaliser::outputBound(piece.size()), '\0');
            out.resize(
                normaliser.normalise({piece.constData(), std::size_t(piece.size())}, out.data()));
            joined += out;
        }
        const std::string expected = referenceLoad(bytes(pieces.join()));
        QCOMPARE(joined, expected);
        // The count runs over all pieces, so a CR and LF split between two of them add one, not
        // two.
        QCOMPARE(normaliser.lineBreaks(),
                 std::size_t(std::count(expected.begin(), expected.end(), '\n')));
    }

    void lineAtReadsAtMost4096Characters() {
        writeBytes("long.nvk", QByteArray(5000, 'w') + "\r\nnext");
        ProjectDocument document;
        document.LoadFile("long.nvk");
        // The 904 characters beyond the limit are dropped from the answer; they do not move into
        // the next slot, which still reads "next".
        QCOMPARE(document.LineAt(0), std::string(4096, 'w'));
        QCOMPARE(document.LineAt(1), std::string("next"));
    }

    void shortFileReadsMissingSlotsAsEmpty() {
        writeBytes("short.nvk", "Name\r\nTitle\r\nStart");
        ProjectDocument document;
        document.LoadFile("short.nvk");
        // The three lines fill slots 0 to 2, so slots 3 to 17 have no line behind them.
        for (std::size_t slot = 3; slot <= 17; ++slot) {
            QCOMPARE(document.LineAt(slot), std::string());
        }
    }

    void appendLineEndsOrStartsWithABreak_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty text") << QByteArray() << QByteArray("b\r\n");
        QTest::newRow("text ending with a break")
            << QByteArray("a\r\n") << QByteArray("a\r\nb\r\n");
        // The new line gets a closing break only if the text was empty or already ended with one.
        // Otherwise the break goes in front, and the text still ends without one.
        QTest::newRow("text without a final break") << QByteArray("a") << QByteArray("a\r\nb");
    }
    void appendLineEndsOrStartsWithABreak() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        ProjectDocument document;
        document.SetText(before.toStdString());
        document.AppendLine("b");
        QCOMPARE(QByteArray::fromStdString(std::string(document.Text())), after);
    }

    void replaceRangeEditsInPlace_data() {
        QTest::addColumn<std::string>("start");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("expected");
        // Offset 4 is the end of the 4-byte text, as CR and LF count as one byte each. The
        // inserted LF is widened to CR LF like a loaded one.
        QTest::newRow("append") << std::string("a\r\nb") << 4 << 0 << std::string("c\n")
                                << std::string("a\r\nbc\r\n");
        QTest::newRow("insert a break")
            << std::string("ab\r\n") << 1 << 0 << std::string("\r") << std::string("a\r\nb\r\n");
        QTest::newRow("remove a break")
            << std::string("a\r\nb\r\n") << 1 << 2 << std::string() << std::string("ab\r\n");
        // The 3 bytes taken out are a, CR and LF, so the length stays the same while the line
        // count falls from two to one.
        QTest::newRow("same length")
            << std::string("a\r\nb") << 0 << 3 << std::string("xyz") << std::string("xyzb");
        QTest::newRow("longer") << std::string("abc") << 1 << 1 << std::string("\n\n")
                                << std::string("a\r\n\r\nc");
        // Offset 5 lies past a 2-byte text, so it moves back to 2 and nothing is left to remove:
        // the edit becomes an append.
        QTest::newRow("beyond the end is clamped")
            << std::string("ab") << 5 << 3 << std::string("c") << std::string("abc");
    }

    void replaceRangeEditsInPlace() {
        QFETCH(std::string, start);
        QFETCH(int, offset);
        QFETCH(int, count);
        QFETCH(std::string, text);
        QFETCH(std::string, expected);
        ProjectDocument document;
        document.SetText(start);
        int changes = 0;
        // Set after SetText, so that filling in the starting text is not counted.
        document.setChangeHandler([&changes] { ++changes; });
        document.ReplaceRange(offset, count, text);
        QCOMPARE(std::string(document.Text()), expected);
        QCOMPARE(changes, 1);
        ProjectDocument whole;
        whole.SetText(expected);
        // The line count after an edit must equal that of a document given the same text in one
        // go; a wrong count of removed or added breaks would show here.
        QCOMPARE(document.LineCount(), whole.LineCount());
        // An edit that changes nothing is no change.
        document.ReplaceRange(0, 1, expected.substr(0, 1));
        QCOMPARE(changes, 1);
    }

    void clearedTextSavesAnEmptyFile() {
        writeBytes("old.nvk", "old content");
        ProjectDocument document;
        document.AppendLine("x");
        document.ClearText();
        // Clearing leaves no lines, not one empty line, and the save below then cuts the old file
        // down to zero bytes.
        QCOMPARE(document.LineCount(), std::size_t(0));
        QCOMPARE(document.LineAt(0), std::string());
        document.SaveFile("old.nvk");
        QCOMPARE(readBytes("old.nvk"), QByteArray());
    }

    void backslashSeparatesDirectories() {
        QVERIFY(QDir().mkdir("compiled"));
        ProjectDocument document;
        document.SetText("saved\r\n");
        document.SaveFile("compiled\\source.nvk");
        // Read back with a forward slash: a file whose name merely held a backslash, which Linux
        // allows, would not be found here.
        QCOMPARE(readBytes("compiled/source.nvk"), QByteArray("saved\r\n"));
        ProjectDocument loaded;
        loaded.LoadFile("compiled\\source.nvk");
        QCOMPARE(loaded.LineAt(0), std::string("saved"));
    }

    void loadFailureKeepsTheText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << "missing.nvk"
            << "Cannot open file \"%1/missing.nvk\". No such file or directory";
        // The folder nothere is never created, so nothere\.. must be folded as text before the
        // file is opened.
        QTest::newRow("missing folder, name made absolute and normal")
            << "nothere\\..\\gone\\x.nvk"
            << "Cannot open file \"%1/gone/x.nvk\". No such file or directory";
        QTest::newRow("a directory") << "folder"
                                     << "Cannot open file \"%1/folder\". Is a directory";
        // Opening either would wait, or read without end.
        QTest::newRow("a named pipe with no writer")
            << "pipe.nvk"
            << "Cannot open file \"%1/pipe.nvk\". Operation not supported";
        // The leading backslash means the root, so the message names /dev/zero without the current
        // folder.
        QTest::newRow("a device") << "\\dev\\zero"
                                  << "Cannot open file \"/dev/zero\". Operation not supported";
    }
    void loadFailureKeepsTheText() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(QDir().mkdir("folder"));
        QVERIFY(::mkfifo("pipe.nvk", 0644) == 0);
        ProjectDocument document;
        // Gives the document a text to lose, so that a load which clears it before opening the
        // file is noticed.
        document.AppendLine("ReaderScript");
        int changes = 0;
        document.setChangeHandler([&] { ++changes; });
        const std::string failure = failureOf([&] { document.LoadFile(name.toStdString()); });
        // Uses replace, not arg, because the device row has no %1 to fill.
        QCOMPARE(QString::fromStdString(failure), message.replace("%1", QDir::currentPath()));
        QCOMPARE(std::string(document.Text()), std::string("ReaderScript\r\n"));
        QCOMPARE(changes, 0);
    }

    void capacityLimitsTheNormalisedText_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("fits");
        QTest::newRow("exactly the capacity") << QByteArray(100, 'a') << true;
        QTest::newRow("one byte over") << QByteArray(101, 'a') << false;
        // 60 bytes on disk become 120 in the text, over the limit of 100, so checking the file's
        // size alone would let it through.
        QTest::newRow("over only once LF becomes CR LF") << QByteArray(60, '\n') << false;
        // The file has 551 bytes, but only the 50 before the NUL count.
        QTest::newRow("under it once cut at a NUL")
            << QByteArray(50, 'a') + QByteArray(1, '\0') + QByteArray(500, 'b') << true;
    }
    void capacityLimitsTheNormalisedText() {
        QFETCH(QByteArray, file);
        QFETCH(bool, fits);
        writeBytes("sized.nvk", file);
        ProjectDocument document(100);
        // These 8 bytes do not count against the load: the row with exactly 100 bytes must fit,
        // since loading replaces the text.
        document.AppendLine("before");
        const std::string failure = failureOf([&] { document.LoadFile("sized.nvk"); });
        if (fits) {
            QCOMPARE(failure, std::string("no failure"));
        } else {
            QCOMPARE(failure, std::string("Text exceeds memo capacity"));
            QCOMPARE(std::string(document.Text()), std::string("before\r\n"));
        }
    }

    void loadingTheSameTextChangesNothing() {
        // The file's LF becomes CR LF, so the loaded text equals the one already set. The
        // comparison has to be made after normalising.
        writeBytes("same.nvk", "a\nb");
        ProjectDocument document;
        document.SetText("a\r\nb");
        int changes = 0;
        document.setChangeHandler([&] { ++changes; });
        document.LoadFile("same.nvk");
        QCOMPARE(changes, 0);
        writeBytes("same.nvk", "other");
        document.LoadFile("same.nvk");
        // A load with different text does notify, which shows that the handler was in place for
        // the first load as well.
        QCOMPARE(changes, 1);
    }

    void saveCreateFailureTouchesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder")
            << "compiled\\source.nvk"
            << "Cannot create file \"%1/compiled/source.nvk\". No such file or directory";
        QTest::newRow("a directory") << "folder"
                                     << "Cannot create file \"%1/folder\". Is a directory";
    }
    void saveCreateFailureTouchesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(QDir().mkdir("folder"));
        ProjectDocument document;
        document.SetText("text");
        const std::string failure = failureOf([&] { document.SaveFile(name.toStdString()); });
        QCOMPARE(QString::fromStdString(failure), message.arg(QDir::currentPath()));
        // Hidden entries are listed too, so a temporary file left behind by the failed save would
        // show up, as would a folder created for the missing one.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"folder"});
    }

    // Root writes through permission bits, so the child drops to an unprivileged user.
    void saveToReadOnlyFileTouchesNothing() {
        writeBytes("locked.nvk", "old");
        QVERIFY(QFile::setPermissions("locked.nvk", QFile::ReadOwner | QFile::ReadOther));
        // Others may create files in this folder, so the refusal has to come from the file's own
        // permission bits. A save that simply put a new file in its place would succeed and fail
        // this test.
        QVERIFY(QFile::setPermissions(
            ".", QFile::permissions(".") | QFile::WriteOther | QFile::ExeOther | QFile::ReadOther));
        // Without the execute bit for others, the unprivileged child could not reach files through
        // the folder's full path.
        QVERIFY(QFile::setPermissions(folder_->path(), QFile::permissions(folder_->path()) |
                                                           QFile::ExeOther | QFile::ReadOther));
        const auto failure = runAsNobody([] {
            ProjectDocument document;
            document.SetText("new");
            return failureOf([&] { document.SaveFile("locked.nvk"); });
        });
        QVERIFY(failure.has_value());
        QCOMPARE(QString::fromStdString(*failure),
                 QString("Cannot create file \"%1/locked.nvk\". Permission denied")
                     .arg(QDir::currentPath()));
        QCOMPARE(readBytes("locked.nvk"), QByteArray("old"));
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"locked.nvk"});
    }

    // A folder that takes no new file: an existing writable file is still rewritten in place.
    void saveIntoReadOnlyFolderRewritesInPlace() {
        QVERIFY(QDir().mkdir("shelf"));
        writeBytes("shelf/page.nvk", "old");
        // The file itself is open for writing to others; only its folder will refuse them.
        QVERIFY(QFile::setPermissions("shelf/page.nvk", QFile::permissions("shelf/page.nvk") |
                                                            QFile::WriteOther | QFile::ReadOther));
        // Others may list and enter the folder but not create or rename anything in it, so a save
        // by way of a second file is impossible for the child.
        QVERIFY(QFile::setPermissions("shelf", QFile::ReadOwner | QFile::ExeOwner |
                                                   QFile::WriteOwner | QFile::ReadOther |
                                                   QFile::ExeOther));
        QVERIFY(QFile::setPermissions(folder_->path(), QFile::permissions(folder_->path()) |
                                                           QFile::ExeOther | QFile::ReadOther));
        const auto result = runAsNobody([] {
            ProjectDocument document;
            document.SetText("new text");
            return failureOf([&] { document.SaveFile("shelf/page.nvk"); });
        });
        QCOMPARE(result, std::optional<std::string>("no failure"));
        QCOMPARE(readBytes("shelf/page.nvk"), QByteArray("new text"));
    }

    // A write that stops short (here: the file size limit) leaves the old file whole.
    void shortWriteKeepsTheOldFileWhole() {
        const QByteArray old = "old content, kept whole";
        writeBytes("page.nvk", old);
        // A lowered hard limit cannot be raised again without privileges, so it is set in a child
        // and ends with it.
        const auto failure = runInChild([] {
            // By default this signal ends the process. Ignored, it lets the write past the limit
            // return an error that the document can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ProjectDocument document;
            // 5000 bytes cannot fit under the limit of 1000, so the save breaks off after it has
            // begun writing.
            document.SetText(std::string(5000, 'n'));
            return failureOf([&] { document.SaveFile("page.nvk"); });
        });
        QCOMPARE(failure, std::optional<std::string>("Stream write error"));
        QCOMPARE(readBytes("page.nvk"), old);
        // The partly written data must not stay behind under another name either.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"page.nvk"});
    }

    void saveKeepsPermissionsAndLinks() {
        writeBytes("shared.nvk", "old");
        // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
        // that lost the old bits would be noticed.
        QCOMPARE(::chmod("shared.nvk", 0640), 0);
        QVERIFY(QFile::link("shared.nvk", "link.nvk"));
        ProjectDocument document;
        document.SetText("new");
        document.SaveFile("shared.nvk");
        document.SetText("through the link");
        document.SaveFile("link.nvk");
        struct stat status {};
        QCOMPARE(::stat("shared.nvk", &status), 0);
        // The mask 07777 also takes in the set-user, set-group and sticky bits, none of which may
        // appear.
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
        // Saving through the link has to change the file it points to; replacing the link itself
        // would leave a plain file here and the old text in shared.nvk.
        QVERIFY(QFileInfo("link.nvk").isSymLink());
        QCOMPARE(readBytes("shared.nvk"), QByteArray("through the link"));

        // A new file gets the usual creation bits.
        const mode_t mask = ::umask(022);
        document.SaveFile("fresh.nvk");
        ::umask(mask);
        QCOMPARE(::stat("fresh.nvk", &status), 0);
        // Creation bits 0666 less the umask 022 give 0644. The umask is set for this one save, so
        // the result does not depend on who runs the tests.
        QCOMPARE(status.st_mode & 0777, mode_t(0644));
    }

private:
    // Held by pointer so that init can make a new folder for each run and cleanup can destroy it
    // before the next.
    std::unique_ptr<ScratchFolder> folder_;
};

// No application object is created, so the document has to load, save and notify without an event
// loop.
QTEST_APPLESS_MAIN(TestProjectDocument)
#include "test_project_document.moc"

// SPDX-License-Identifier: GPL-2.0-or-later
// The kit's committed content: the project files are their UTF-8 texts in Windows-1251 with
// CR LF, the sample quiz and the language reference play through the reader's page flow, the
// music decodes, and the pictures and icons have the sizes the windows and the desktop expect.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cp1251.h"
#include "page_flow.h"
#include "project_document.h"
#include "recording_reader_requests.h"
#include "sound_stream.h"

using tovrin::ProjectDocument;
using tovrin::player::PageFlow;
using tovrin::test::RecordingRequests;

namespace {

// Both roots are string literals supplied as macros at build time: QStringLiteral accepts nothing
// else, and the icon path below is joined to its macro by literal concatenation.
const QString kAssets = QStringLiteral(TOVRIN_ASSETS_DIR);
const QString kIcons = QStringLiteral(TOVRIN_PACKAGING_DIR "/icons/hicolor");

// A file that cannot be opened ends the whole run through qFatal, not just the current row. The
// QVERIFY macros leave a function with a plain return, so they cannot be used in a helper that
// returns a value.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

// The lines of a UTF-8 text of assets/text, as the reader reads them: Windows-1251 bytes.
std::vector<std::string> slotsOf(const QString& textName) {
    // The index is the slot number, counted from 0, so slot 1 is the second line of the text. A
    // text ending in LF also yields one empty last element.
    std::vector<std::string> lines;
    const QByteArray text = readAll(kAssets + "/text/" + textName);
    for (const QByteArray& line : text.split('\n')) {
        lines.push_back(tovrin::cp1251::fromUtf8(line.toStdString()));
    }
    return lines;
}

// Text under assets/text on the left, the project file made from it on the right. The right-hand
// paths are relative to assets and double as row names, so they should stay distinct.
const std::vector<std::pair<const char*, const char*>> kProjects = {
    {"source.txt", "quiz/source.nvk"},   {"source2.txt", "quiz/source2.nvk"},
    {"source3.txt", "quiz/source3.nvk"}, {"source4.txt", "quiz/source4.nvk"},
    {"source5.txt", "quiz/source5.nvk"}, {"source6.txt", "quiz/source6.nvk"},
    {"source7.txt", "quiz/source7.nvk"}, {"tutorial.txt", "projects/tutorial.nvk"},
};

}  // namespace

// Qt Test runs the private slots as tests. One whose name ends in _data fills the table for its
// namesake, which then runs once per row. The tests share no members; the one piece of process
// state they change, the current folder, is put back by the test that changes it.
class TestContent : public QObject {
    Q_OBJECT

private slots:
    void projectFilesAreTheirTextsInWindows1251_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("project");
        for (const auto& [text, project] : kProjects) {
            // The table streams a const char* into a QString column as UTF-8 text, so the pairs
            // need no conversion here.
            QTest::newRow(project) << text << project;
        }
    }
    void projectFilesAreTheirTextsInWindows1251() {
        QFETCH(QString, text);
        QFETCH(QString, project);
        const QByteArray utf8 = readAll(kAssets + "/text/" + text);
        const QByteArray bytes = readAll(kAssets + "/" + project);
        QVERIFY(utf8.endsWith('\n'));
        // Checks the line endings from both sides: in "a\r\nb" the CR at 1 looks ahead to 2 and
        // the LF at 2 looks back to 1. The bounds are tested first, so a CR as last byte or an LF
        // as first fails without reading outside the array.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r') {
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n', "a CR without its LF");
            } else if (bytes[i] == '\n') {
                QVERIFY2(i > 0 && bytes[i - 1] == '\r', "an LF without its CR");
            }
        }
        // Works on a copy of the text: "A\nB\n" grows from 4 bytes to the 6 of "A\r\nB\r\n". A CR
        // already in the text would become CR CR LF and could not match a file that passed the
        // loop above.
        QByteArray expected = utf8;
        expected.replace("\n", "\r\n");
        // Decoding proves the bytes are the text; every character had its Windows-1251 byte.
        QCOMPARE(QByteArray::fromStdString(tovrin::cp1251::toUtf8(bytes.toStdString())), expected);
    }

    // Every page of the sample quiz: a question, four answers, one right and three wrong
    // responses, the author text.
    void quizPagesAreComplete_data() {
        QTest::addColumn<QString>("text");
        for (int page = 1; page <= 7; ++page) {
            // Page 1 carries no number in its file name; page 2 is source2.txt, and so on to
            // source7.txt.
            const QString name = page == 1 ? "source.txt" : QString("source%1.txt").arg(page);
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void quizPagesAreComplete() {
        QFETCH(QString, text);
        const std::vector<std::string> lines = slotsOf(text);
        // Slot 1 is the caption, 2 the message, 3 to 6 the answers, 11 to 14 their responses and
        // 15 the author text. The size is tested before the line is read, and a failure leaves the
        // test, so the indexing further down stays in range.
        for (const std::size_t slot : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15}) {
            QVERIFY2(slot < lines.size() && !lines[slot].empty(),
                     qPrintable(QString::number(slot)));
        }
        // The slots hold Windows-1251 bytes, so the prefix must be converted as well: it is 11
        // bytes in UTF-8 but 6 in Windows-1251, and unconverted it would match nothing.
        const std::string right = tovrin::cp1251::fromUtf8("Верно!");
        int rightResponses = 0;
        for (const std::size_t slot : {11, 12, 13, 14}) {
            // Only the start has to match, so a right response may go on with an explanation. No
            // match fails the count just as two do.
            rightResponses += lines[slot].starts_with(right) ? 1 : 0;
        }
        QCOMPARE(rightResponses, 1);
    }

    // The quiz as the reader plays it, from a folder holding what the workspace's compiled/
    // holds, and the language reference as a first page.
    void pagesPlayInTheReader_data() {
        QTest::addColumn<QString>("firstPage");
        QTest::newRow("sample quiz") << "source.txt";
        QTest::newRow("language reference") << "tutorial.txt";
    }
    void pagesPlayInTheReader() {
        QFETCH(QString, firstPage);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The copy is flat and lets the test swap the first page without touching the assets.
        for (const QString& name : QDir(kAssets + "/quiz").entryList(QDir::Files)) {
            QVERIFY(QFile::copy(kAssets + "/quiz/" + name, dir.filePath(name)));
        }
        if (firstPage == "tutorial.txt") {
            // QFile::copy never overwrites an existing file, so the quiz's own first page has to
            // go before the reference can take its name. Pages 2 to 7 remain the quiz's in both
            // rows.
            QVERIFY(QFile::remove(dir.filePath("source.nvk")));
            QVERIFY(QFile::copy(kAssets + "/projects/tutorial.nvk", dir.filePath("source.nvk")));
        }
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Runs on every way out, including a failed check. Being declared after dir, it is
        // destroyed first, so the process has left the temporary folder before that is deleted.
        auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

        ProjectDocument document;
        document.AppendLine("ReaderScript");
        // Declared before flow, so it outlives the object that reports to it.
        RecordingRequests requests;
        PageFlow flow(document, requests);
        flow.FormCreate();
        const std::vector<std::string> first = slotsOf(firstPage);
        // The whole list is compared, so the order counts and an extra or missing request fails.
        // Slots 16 and 17 are read by plain indexing, so a first page needs at least 18 lines.
        const std::vector<std::string> startUp = {
            "sourceView=hidden", "caption=" + first[1],  "message=" + first[2], "A=" + first[3],
            "B=" + first[4],     "C=" + first[5],        "D=" + first[6],       "openMusic",
            "playMusic",         "picture=" + first[16], "info=" + first[17],
        };
        QCOMPARE(requests.calls, startUp);
        // The picture it names is there, beside the pages.
        QVERIFY(QFile::exists(QString::fromStdString(first[16])));

        // The calls pile up, so they are cleared to compare just those of the clicks that follow.
        // The four answers and N4 show slots 11 to 15 in turn.
        requests.calls.clear();
        flow.AClick();
        flow.BClick();
        flow.CClick();
        flow.DClick();
        flow.N4Click();
        QCOMPARE(requests.calls,
                 (std::vector<std::string>{"message=" + first[11], "message=" + first[12],
                                           "message=" + first[13], "message=" + first[14],
                                           "message=" + first[15]}));

        // Pages 2 to 7 on their buttons.
        const std::vector<void (PageFlow::*)()> buttons = {
            &PageFlow::nextClick,    &PageFlow::Button1Click, &PageFlow::Button2Click,
            &PageFlow::Button3Click, &PageFlow::Button4Click, &PageFlow::Button5Click};
        // Index 0 is page 2 and index 5 is page 7, hence i + 2 in the file name. A later page may
        // request its caption, message and answers but no picture, info or music.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            requests.calls.clear();
            (flow.*buttons[i])();
            const std::vector<std::string> page = slotsOf(QString("source%1.txt").arg(i + 2));
            QCOMPARE(requests.calls, (std::vector<std::string>{
                                         "caption=" + page[1], "message=" + page[2], "A=" + page[3],
                                         "B=" + page[4], "C=" + page[5], "D=" + page[6]}));
        }
    }

    // What authors asked after their first quiz: the answers' places on screen differ from their
    // line order, and every save also writes page 1, so a quiz of several pages needs an order,
    // or the quiz menu, which takes in the picture and music and keeps every page's versions.
    void referenceAnswersAuthorsQuestions_data() {
        // Each row holds a phrase the reference must contain letter for letter, within one line.
        // Rewording or rewrapping that passage means changing the row too.
        QTest::addColumn<QString>("explained");
        QTest::newRow("the answer buttons on screen")
            << QString::fromUtf8("сверху вниз в порядке A, B, D, C");
        QTest::newRow("saving the later pages") << QString::fromUtf8("под именем source2.nvk");
        QTest::newRow("page 1 saved last")
            << QString::fromUtf8("Первую страницу сохраните последней");
        QTest::newRow("where the fixed files go")
            << QString::fromUtf8("от папки, в которой запущен редактор");
        QTest::newRow("a quiz made with its own menu")
            << QString::fromUtf8("«Викторина», «Новая викторина…»");
        QTest::newRow("a picture and music taken in")
            << QString::fromUtf8("png, gif и webp превращаются в jpg");
        QTest::newRow("a page written over comes back")
            << QString::fromUtf8("«Викторина», «Восстановить прежнюю версию…»");
    }
    void referenceAnswersAuthorsQuestions() {
        QFETCH(QString, explained);
        // Reads the project file, not its UTF-8 source, so it must be decoded before the search.
        const QByteArray reference = readAll(kAssets + "/projects/tutorial.nvk");
        const QString text =
            QString::fromStdString(tovrin::cp1251::toUtf8(reference.toStdString()));
        QVERIFY2(text.contains(explained), qPrintable(explained));
    }

    // The duration is in microseconds, so the limits are 20 and 40 seconds. At 22050 samples a
    // second in one channel, that is at least 441,000 samples.
    void musicIsAShortTune() {
        tovrin::music::SoundStream sound((kAssets + "/quiz/music.wav").toStdString());
        QCOMPARE(sound.channels(), 1);
        QCOMPARE(sound.sampleRate(), 22050);
        QVERIFY(sound.durationUs() >= 20'000'000 && sound.durationUs() <= 40'000'000);
        std::int16_t peak = 0;
        // One buffer serves all the reads. Only its first got samples belong to the current read;
        // the rest may be left over from the one before.
        std::vector<std::int16_t> piece(4096);
        while (const std::int64_t got = sound.read(piece.data(), std::int64_t(piece.size()))) {
            for (std::int64_t i = 0; i < got; ++i) {
                const std::int16_t sample = piece[std::size_t(i)];
                peak = std::max<std::int16_t>(peak, sample < 0 ? std::int16_t(-sample) : sample);
            }
        }
        // Audible, and not clipped.
        QVERIFY(peak > 8000 && peak < 32767);
    }

    void picturesHaveTheirSizes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("indexed");
        QTest::newRow("splash logo") << kAssets + "/splash_logo.jpg" << QSize(620, 275) << false;
        QTest::newRow("editor background")
            << kAssets + "/editor_background.jpg" << QSize(1024, 768) << false;
        QTest::newRow("default picture")
            << kAssets + "/reader_default.jpg" << QSize(350, 400) << false;
        QTest::newRow("quiz picture") << kAssets + "/quiz/russia.jpg" << QSize(350, 400) << false;
        // The window icon: 256 colours at most.
        QTest::newRow("window icon") << kAssets + "/icon.png" << QSize(16, 16) << true;
        // Only the 16-pixel icon is expected to be palette-based. The format is compared both
        // ways, so a larger icon saved with a palette fails as well.
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // arg replaces both %1 marks with the same number: 48 gives 48x48.
            const QString folder = QString("%1x%1").arg(side);
            QTest::newRow(qPrintable("hicolor " + folder))
                << kIcons + "/" + folder + "/apps/org.tovrin.Engine.png" << QSize(side, side)
                << (side == 16);
        }
    }
    void picturesHaveTheirSizes() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(bool, indexed);
        const QImage image(path);
        // A missing or undecodable file gives a null image; testing that first names the path
        // instead of reporting a wrong size.
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format() == QImage::Format_Indexed8, indexed);
        QVERIFY(!indexed || image.colorCount() <= 256);
    }

    // A missing or malformed file leaves the renderer invalid, so that is checked before the size.
    void scalableIconIsValid() {
        QSvgRenderer icon(kIcons + "/scalable/apps/org.tovrin.Engine.svg");
        QVERIFY(icon.isValid());
        QCOMPARE(icon.defaultSize(), QSize(256, 256));
    }
};

// Runs on a QCoreApplication, so no display is needed. QImage works without one, whereas QPixmap
// would need a GUI application.
QTEST_GUILESS_MAIN(TestContent)

#include "test_content.moc"

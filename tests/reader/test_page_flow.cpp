// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's page flow against a recording fake of its window layer, over real page files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cp1251.h"
#include "failures.h"
#include "page_flow.h"
#include "project_document.h"
#include "recording_reader_requests.h"

using tovrin::ProjectDocument;
using tovrin::player::PageFlow;
using tovrin::test::RecordingRequests;
using Handler = void (PageFlow::*)();

// Lets a pointer to a PageFlow method be a table column, so that one test body can serve all the
// page buttons.
Q_DECLARE_METATYPE(Handler)

namespace {

// The reader's document before any page loads: its view's one built-in line.
std::unique_ptr<ProjectDocument> readerDocument(std::size_t capacity) {
    // The capacity is chosen by the caller because some tests need a document too small for its
    // page.
    auto document = std::make_unique<ProjectDocument>(capacity);
    document->AppendLine("ReaderScript");
    return document;
}

void writeFile(const QString& name, const std::string& bytes) {
    // A failed check in here marks the test as failed but returns from this helper alone, and the
    // calling test runs on. The file is closed, and so flushed, when the helper returns.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// A page file whose slot k is "<tag>k", except the slots given.
std::string pageText(const std::string& tag) {
    std::string text;
    // Slots 0 to 17, each ended by CR LF. The tag "p" makes 10 * 4 + 8 * 5 = 80 bytes, "second"
    // makes 170. The capacities chosen in the tests depend on these sizes.
    for (int slot = 0; slot < 18; ++slot) {
        text += tag + std::to_string(slot) + "\r\n";
    }
    return text;
}

// The message of the failure that `step` throws; nothing when it does not throw.
std::optional<std::string> failureOf(const std::function<void()>& step) {
    // Catches the program's own exceptions only. Another kind passes through and fails the test
    // instead of being mistaken for an expected failure.
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return std::nullopt;
}

std::string openFailure(const char* file) {
    // The expected message has the full path, built from the current folder, so it is right only
    // while the test's own folder is current.
    return "Cannot open file \"" + QDir::current().filePath(file).toStdString() +
           "\". No such file or directory";
}

// The page steps of a page load of a page written by pageText(tag).
QStringList pageSteps(const QString& tag) {
    // Slots 1 to 6 in the order requested. Slot 0 leads to no request, so its text is missing
    // here.
    return {"caption=" + tag + "1", "message=" + tag + "2", "A=" + tag + "3",
            "B=" + tag + "4",       "C=" + tag + "5",       "D=" + tag + "6"};
}

}  // namespace

// Each test drives PageFlow through its handlers and reads the result from two places: the list of
// requests made to the fake window layer and the text left in the document. The flow keeps
// references to both, so they are built before it and dropped after it.
class TestPageFlow : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each table row. The page files are opened by relative names, so a
    // fresh current folder keeps one row's pages from being found by the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        previousDirectory_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        makeFlow(ProjectDocument::kDefaultCapacity);
    }
    void cleanup() {
        // The flow goes first because it refers to the document.
        flow_.reset();
        document_.reset();
        // Leaves the temporary folder before it is deleted, so that the process does not stay in a
        // folder that is gone.
        QDir::setCurrent(previousDirectory_);
        dir_.reset();
    }

    void startUpRunsItsStepsInOrder() {
        std::string page = pageText("p");
        // Slot 16 is taken exactly as read, trailing blank and backslashes included.
        page.replace(page.find("p16"), 3, "\\pics\\obl.JPG ");
        writeFile("source.nvk", page);

        // The whole start-up runs in this one call, and the fake answers at once, so the calls can
        // be compared right after it.
        flow_->FormCreate();
        QCOMPARE(calls(),
                 (QStringList{"sourceView=hidden"} + pageSteps("p") +
                  QStringList{"openMusic", "playMusic", "picture=\\pics\\obl.JPG ", "info=p17"}));
        // Compares the stored page byte for byte with the file, line ends included: loading must
        // not alter the text.
        QCOMPARE(std::string(document_->Text()), page);
    }

    // The page number runs ahead of the button's: Button1 loads source3.nvk and Button5
    // source7.nvk, as source2.nvk belongs to nextClick.
    void pageButtonsLoadTheirPages_data() {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<int>("page");
        QTest::newRow("next") << &PageFlow::nextClick << 2;
        QTest::newRow("Button1") << &PageFlow::Button1Click << 3;
        QTest::newRow("Button2") << &PageFlow::Button2Click << 4;
        QTest::newRow("Button3") << &PageFlow::Button3Click << 5;
        QTest::newRow("Button4") << &PageFlow::Button4Click << 6;
        QTest::newRow("Button5") << &PageFlow::Button5Click << 7;
    }
    void pageButtonsLoadTheirPages() {
        QFETCH(Handler, handler);
        QFETCH(int, page);
        writeFile("source.nvk", pageText("first"));
        // All six pages exist, so a handler that loads the wrong one shows up by its tag and not
        // as a missing file.
        for (int other = 2; other <= 7; ++other) {
            writeFile(QString("source%1.nvk").arg(other), pageText("page" + std::to_string(other)));
        }
        flow_->FormCreate();
        // Drops the start-up's requests so that the comparison covers the button presses alone.
        requests_.calls.clear();

        // A page switch shows the page and touches nothing else; the same button twice shows
        // its start message twice.
        (flow_.get()->*handler)();
        (flow_.get()->*handler)();
        const QString tag = QString("page%1").arg(page);
        QCOMPARE(calls(), pageSteps(tag) + pageSteps(tag));
    }

    // lastCalls holds what follows the page steps. A failing request ends the list itself, as the
    // fake records it before throwing.
    void startUpFailureSkipsTheLaterSteps_data() {
        QTest::addColumn<QString>("failingRequest");
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<QStringList>("lastCalls");

        QTest::newRow("source.nvk missing") << "" << false << QStringList{};
        QTest::newRow("source.nvk too large") << "" << true << QStringList{};
        QTest::newRow("music cannot open") << "openMusic" << false << QStringList{"openMusic"};
        QTest::newRow("picture fails")
            << "picture" << false << QStringList{"openMusic", "playMusic", "picture=p16"};
    }
    void startUpFailureSkipsTheLaterSteps() {
        QFETCH(QString, failingRequest);
        QFETCH(bool, tooLarge);
        QFETCH(QStringList, lastCalls);
        // A named failing request stands for a failure after the page has loaded. The rows without
        // a name fail in the loading itself.
        const bool pageLoads = !failingRequest.isEmpty();
        if (tooLarge) {
            // The page takes 80 bytes and this document has room for 50. The flow is rebuilt
            // because the capacity is set when the document is made.
            makeFlow(50);
        }
        if (pageLoads || tooLarge) {
            writeFile("source.nvk", pageText("p"));
        }
        const std::string message = "the failing step's message";
        if (pageLoads) {
            // Holds the message by reference, which is enough because the start-up below runs
            // within this function, and init replaces the requests before the next row.
            requests_.failures[failingRequest.toStdString()] = [&] {
                throw tovrin::EMCIDeviceError(message);
            };
        }

        const auto failure = failureOf([&] { flow_->FormCreate(); });
        QVERIFY(failure.has_value());
        if (pageLoads) {
            // The message must arrive unchanged: the start-up lets the failure out and does not
            // wrap it.
            QCOMPARE(*failure, message);
        } else if (tooLarge) {
            QCOMPARE(*failure, std::string("Text exceeds memo capacity"));
        } else {
            QCOMPARE(*failure, openFailure("source.nvk"));
        }
        // The source view is hidden before the page is read, so this request is made even when the
        // page cannot load.
        QCOMPARE(calls(), QStringList{"sourceView=hidden"} +
                              (pageLoads ? pageSteps("p") : QStringList{}) + lastCalls);

        if (!pageLoads) {
            // The document still holds the view's built-in line: answers and the author text
            // are empty, and the source view shows "ReaderScript".
            QCOMPARE(std::string(document_->Text()), std::string("ReaderScript\r\n"));
            // The flow has to stay usable after a failed start-up, so its handlers are called once
            // more on a clean list.
            requests_.calls.clear();
            flow_->AClick();
            flow_->N4Click();
            flow_->N2Click();
            QCOMPARE(calls(), (QStringList{"message=", "message=", "sourceView=shown"}));
        }
    }

    void failedPageSwitchKeepsThePreviousPage_data() {
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("page file missing") << false;
        QTest::newRow("page file too large") << true;
    }
    void failedPageSwitchKeepsThePreviousPage() {
        QFETCH(bool, tooLarge);
        // Room for the ordinary pages, 152 and 170 bytes, but not for the 2000 bytes written to
        // source3.nvk below.
        makeFlow(1000);
        writeFile("source.nvk", pageText("first"));
        writeFile("source2.nvk", pageText("second"));
        if (tooLarge) {
            writeFile("source3.nvk", std::string(2000, 'x'));
        }
        flow_->FormCreate();
        flow_->nextClick();
        requests_.calls.clear();

        const auto failure = failureOf([&] { flow_->Button1Click(); });
        QCOMPARE(failure, std::optional<std::string>(tooLarge ? "Text exceeds memo capacity"
                                                              : openFailure("source3.nvk")));
        // The load fails before its first request, so the window is not left with part of a new
        // page.
        QVERIFY(requests_.calls.empty());
        // The page shown before goes on answering.
        flow_->AClick();
        // Slot 11 answers AClick and slot 15 N4Click. Both still come from source2.nvk, the last
        // page that loaded.
        flow_->N4Click();
        QCOMPARE(calls(), (QStringList{"message=second11", "message=second15"}));
    }

    // The four answers are slots 11 to 14 and N4Click shows slot 15. After nextClick the same
    // handlers must give the second page's texts.
    void answersComeFromTheLastLoadedPage() {
        writeFile("source.nvk", pageText("first"));
        writeFile("source2.nvk", pageText("second"));
        flow_->FormCreate();
        // Read from the document, not from the file: a later change on disk does not count.
        writeFile("source.nvk", pageText("changed"));
        requests_.calls.clear();
        flow_->AClick();
        flow_->BClick();
        flow_->CClick();
        flow_->DClick();
        flow_->N4Click();
        flow_->nextClick();
        flow_->AClick();
        flow_->N4Click();
        QCOMPARE(calls(),
                 (QStringList{"message=first11", "message=first12", "message=first13",
                              "message=first14", "message=first15"} +
                  pageSteps("second") + QStringList{"message=second11", "message=second15"}));
    }

    void shortOrOddPagesGiveTheirTexts_data() {
        QTest::addColumn<QByteArray>("file");
        // The texts shown for slots 1 to 6, 16, 17 and 11.
        QTest::addColumn<QByteArrayList>("texts");

        // Nine empty texts: a slot beyond the end of the page counts as empty and is no error.
        QTest::newRow("empty file") << QByteArray() << QByteArrayList(9);
        // The one line is slot 0, which is not shown, so the result is the same as for an empty
        // file.
        QTest::newRow("one line") << QByteArray("only") << QByteArrayList(9);
        // Lines ended by LF alone are split as well: "n" is slot 0 and "first" slot 3, the text of
        // answer A.
        QTest::newRow("four lines, LF only")
            << QByteArray("n\nname\nstart\nfirst")
            << QByteArrayList{"name", "start", "first", "", "", "", "", "", ""};
        // The lone CR ends slot 0, so slot 1 is the three bytes up to the LF. The text stops at
        // the NUL and "rest" is lost. The length 15 is given because the literal contains that
        // NUL.
        QTest::newRow("binary garbage cut at NUL")
            << QByteArray("\xFF\x01\r\x98\x80\x7F\n\n\x00rest\r\n", 15)
            << QByteArrayList{"\x98\x80\x7F", "", "", "", "", "", "", "", ""};
    }
    void shortOrOddPagesGiveTheirTexts() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArrayList, texts);
        writeFile("source.nvk", file.toStdString());
        flow_->FormCreate();
        flow_->AClick();
        QStringList expected{"sourceView=hidden"};
        // In the order of the requests. The last "message" is slot 11, shown by the AClick above
        // and not by the start-up.
        const char* const names[] = {"caption", "message", "A",    "B",      "C",
                                     "D",       "picture", "info", "message"};
        for (int i = 0; i < 9; ++i) {
            // The two music requests carry no text from the page and come between answer D and the
            // picture.
            if (i == 6) {
                expected << "openMusic"
                         << "playMusic";
            }
            // Turns each byte into one character, as calls() does, so bytes outside ASCII compare
            // exactly.
            expected << QString::fromLatin1(names[i] + QByteArray("=") + texts[i]);
        }
        QCOMPARE(calls(), expected);
    }

    void longSlotIsCutAt4096Characters() {
        const char zhe = tovrin::cp1251::fromUtf8("Ж").at(0);
        std::string page = pageText("p");
        // Searching with the line end finds slot 1 and not "p10". Only the two characters "p1" are
        // replaced, so the line end stays.
        page.replace(page.find("p1\r\n"), 2, std::string(5000, zhe));
        writeFile("source.nvk", page);
        flow_->FormCreate();
        // Index 0 is the hidden source view, so the caption is at 1.
        QCOMPARE(requests_.calls.at(1), "caption=" + std::string(4096, zhe));
        // The 904 characters cut off must not run over into the next slot.
        QCOMPARE(requests_.calls.at(2), std::string("message=p2"));
    }

    // No page is loaded here: both commands have to work without one.
    void menuCommands() {
        flow_->N2Click();
        flow_->N3Click();
        QCOMPARE(calls(), (QStringList{"sourceView=shown", "close"}));
    }

private:
    void makeFlow(std::size_t capacity) {
        // The old flow is dropped before the document it refers to is replaced. requests_ is
        // assigned in place, which clears its calls and failures while its address stays valid for
        // the new flow.
        flow_.reset();
        document_ = readerDocument(capacity);
        requests_ = RecordingRequests();
        flow_ = std::make_unique<PageFlow>(*document_, requests_);
    }
    // The recorded requests, each byte one character.
    QStringList calls() const {
        QStringList recorded;
        for (const std::string& call : requests_.calls) {
            // Latin-1 maps each byte to the character of the same value, so Windows-1251 text is
            // compared byte by byte without being decoded.
            recorded << QString::fromLatin1(call.data(), qsizetype(call.size()));
        }
        return recorded;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDirectory_;
    std::unique_ptr<ProjectDocument> document_;
    RecordingRequests requests_;
    // Declared last and so destroyed first, before the document and the requests it refers to.
    std::unique_ptr<PageFlow> flow_;
};

// A core application is enough, as the window layer is a fake.
QTEST_GUILESS_MAIN(TestPageFlow)

#include "test_page_flow.moc"

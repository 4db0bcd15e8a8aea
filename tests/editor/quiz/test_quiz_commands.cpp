// SPDX-License-Identifier: GPL-2.0-or-later
// The commands on the quiz being made, over a real folder and the editor's document: which page
// the text is as pages are opened, saved, added, removed and moved, and an earlier version
// brought back.
#include <sys/stat.h>

#include <QDir>
#include <QTest>
#include <memory>

#include "cp1251.h"
#include "editor_template.h"
#include "failures.h"
#include "file_fixture.h"
#include "project_document.h"
#include "quiz_commands.h"

using tovrin::ProjectDocument;
using tovrin::editor::QuizCommands;
using tovrin::editor::VersionHistory;
using tovrin::test::readBytes;
using tovrin::test::writeBytes;

class TestQuizCommands : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tovrin::test::ScratchFolder> folder_;
    std::unique_ptr<VersionHistory> history_;
    std::unique_ptr<ProjectDocument> document_;
    std::unique_ptr<QuizCommands> commands_;

    QByteArray text() const { return QByteArray::fromStdString(std::string(document_->Text())); }

private slots:
    void init() {
        folder_ = std::make_unique<tovrin::test::ScratchFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir().mkdir("compiled"));
        for (int page = 1; page <= 3; ++page) {
            writeBytes(
                QString("compiled/source%1.nvk").arg(page == 1 ? QString() : QString::number(page)),
                QByteArray("page ") + QByteArray::number(page) + "\r\n");
        }
        history_ = std::make_unique<VersionHistory>((folder_->path() + "/history").toStdString());
        document_ = std::make_unique<ProjectDocument>();
        commands_ = std::make_unique<QuizCommands>(*document_, *history_);
    }
    void cleanup() {
        commands_.reset();
        document_.reset();
        history_.reset();
        folder_.reset();
    }

    // The text is saved as the page it was opened from, and the page's earlier text is kept.
    void aPageIsSavedAsTheOneOpened() {
        QCOMPARE(commands_->page(), std::size_t{1});
        commands_->openPage(2);
        QCOMPARE(text(), QByteArray("page 2\r\n"));
        document_->SetText("page two\r\n");
        commands_->savePage();
        QCOMPARE(readBytes("compiled/source2.nvk"), QByteArray("page two\r\n"));
        QCOMPARE(readBytes("compiled/source.nvk"), QByteArray("page 1\r\n"));
        QCOMPARE(history_->read(history_->versions().front()), std::string("page 2\r\n"));
    }

    // A page whose text cannot be kept is not written over.
    void aPageThatCannotBeKeptIsNotWritten() {
        commands_.reset();
        history_ = std::make_unique<VersionHistory>((folder_->path() + "/history").toStdString());
        writeBytes(folder_->path() + "/history", "a file where the history's folder should be");
        commands_ = std::make_unique<QuizCommands>(*document_, *history_);
        document_->SetText("new\r\n");
        QVERIFY_THROWS_EXCEPTION(tovrin::Exception, commands_->savePage());
        QCOMPARE(readBytes("compiled/source.nvk"), QByteArray("page 1\r\n"));
    }

    // A page that cannot be written says so in Russian, naming the page and the system's
    // reason; the text and the quiz's other pages stay as they were.
    void aPageThatCannotBeWrittenSaysWhichAndWhy_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        const QString notSaved =
            "Страница «%1/compiled/source.nvk» не сохранена. Cannot create file";
        QTest::newRow("saved, its file a folder") << "page a folder"
                                                  << "save" << notSaved;
        QTest::newRow("saved, its file a pipe") << "page a pipe"
                                                << "save" << notSaved;
        QTest::newRow("saved, the quiz's folder gone") << "no folder"
                                                       << "save" << notSaved;
        QTest::newRow("added, the quiz's folder gone")
            << "no folder"
            << "add"
            << "Страница не добавлена. Cannot create file";
    }
    void aPageThatCannotBeWrittenSaysWhichAndWhy() {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(QString, said);
        if (setup == "no folder") {
            QVERIFY(QDir("compiled").removeRecursively());
        } else {
            QVERIFY(QFile::remove("compiled/source.nvk"));
            if (setup == "page a folder") {
                QVERIFY(QDir().mkdir("compiled/source.nvk"));
            } else {
                QCOMPARE(::mkfifo("compiled/source.nvk", 0600), 0);
            }
        }
        document_->SetText("new\r\n");
        QString thrown;
        try {
            command == "save" ? commands_->savePage() : commands_->addPage();
        } catch (const tovrin::Exception& failure) {
            thrown = QString::fromStdString(failure.Message());
        }
        QVERIFY2(thrown.startsWith(QString(said).replace("%1", folder_->path())),
                 qPrintable(thrown));
        QCOMPARE(text(), QByteArray("new\r\n"));
        QCOMPARE(commands_->page(), std::size_t{1});
        if (setup != "no folder") {
            QCOMPARE(readBytes("compiled/source2.nvk"), QByteArray("page 2\r\n"));
        }
    }

    // A new page is the template, and the text is that page.
    void anAddedPageIsOpened() {
        commands_->addPage();
        QCOMPARE(commands_->page(), std::size_t{4});
        QCOMPARE(readBytes("compiled/source4.nvk"), text());
        QCOMPARE(document_->LineAt(1), tovrin::editor::editorTemplateLines()[1]);
    }

    // The text stays the page it was as pages before it go or change places.
    void theTextFollowsItsPage_data() {
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("page");
        QTest::newRow("an earlier page removed") << 3 << "remove 1" << 2;
        QTest::newRow("a later page removed") << 2 << "remove 3" << 2;
        QTest::newRow("moved up") << 2 << "move 2 -1" << 1;
        QTest::newRow("its neighbour moved down") << 2 << "move 1 1" << 1;
        QTest::newRow("another moved") << 1 << "move 2 1" << 1;
        QTest::newRow("the first up, nowhere") << 1 << "move 1 -1" << 1;
    }
    void theTextFollowsItsPage() {
        QFETCH(int, opened);
        QFETCH(QString, command);
        QFETCH(int, page);
        commands_->openPage(std::size_t(opened));
        const QStringList words = command.split(' ');
        if (words[0] == "remove") {
            commands_->removePage(words[1].toUInt());
        } else {
            commands_->movePage(words[1].toUInt(), words[2].toInt());
        }
        QCOMPARE(commands_->page(), std::size_t(page));
        QCOMPARE(readBytes(QString::fromStdString(commands_->quiz().pageFile(std::size_t(page)))),
                 text());
    }

    // A new quiz starts in a folder of its own with the template as page 1, and the text is that
    // page; a folder that holds anything, or a name no folder can have, changes nothing.
    void aNewQuizHoldsOnlyItsOwnPage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a new folder") << "Моя викторина" << QString();
        QTest::newRow("an empty folder") << "empty" << QString();
        QTest::newRow("a folder with a picture")
            << "pictures"
            << "В папке «%1/pictures» уже есть файлы: новая викторина начинается в пустой папке, "
               "чтобы в ней не оказалось чужих страниц, картинок и музыки";
        QTest::newRow("a name with a slash")
            << "a/b"
            << "«a/b» не годится в название папки викторины: в нём не может быть символов / \\ "
               "< > : \" | ? *";
    }
    void aNewQuizHoldsOnlyItsOwnPage() {
        QFETCH(QString, name);
        QFETCH(QString, failure);
        QVERIFY(QDir().mkdir("empty"));
        QVERIFY(QDir().mkdir("pictures"));
        writeBytes("pictures/obl.jpg", "JPEG");
        document_->SetText("the text before\r\n");
        QString raised;
        try {
            commands_->newQuiz(name.toStdString());
        } catch (const tovrin::Exception& error) {
            raised = QString::fromStdString(error.Message());
        }
        QCOMPARE(raised, failure.arg(folder_->path()));
        if (!failure.isEmpty()) {
            QCOMPARE(text(), QByteArray("the text before\r\n"));
            QCOMPARE(commands_->quiz().folder(), std::string("compiled"));
            return;
        }
        QCOMPARE(QDir(name).entryList(QDir::Files | QDir::Hidden), QStringList({"source.nvk"}));
        QCOMPARE(readBytes(name + "/source.nvk"), text());
        QCOMPARE(document_->LineAt(1), tovrin::editor::editorTemplateLines()[1]);
        QCOMPARE(commands_->quiz().folder(), name.toStdString());
        QCOMPARE(commands_->page(), std::size_t{1});
    }

    // Another quiz's page 1 becomes the text; a folder with no page 1 leaves the text as it is.
    void anotherQuizIsOpenedAtItsFirstPage() {
        commands_->openPage(3);
        QVERIFY(QDir().mkdir("other"));
        writeBytes("other/source.nvk", "other page 1\r\n");
        commands_->openQuiz("other");
        QCOMPARE(text(), QByteArray("other page 1\r\n"));
        QCOMPARE(commands_->page(), std::size_t{1});
        QCOMPARE(commands_->quiz().pages().size(), std::size_t{1});
        QVERIFY(QDir().mkdir("none"));
        commands_->openQuiz("none");
        QCOMPARE(text(), QByteArray("other page 1\r\n"));
        QVERIFY(commands_->quiz().pages().empty());
    }

    // Slot 16 of page 1 names the picture: in the text when it is page 1, else in page 1's
    // file, whose earlier content is kept.
    void thePictureIsNamedOnPageOne() {
        document_->SetText("Name\r\nPage\r\n");
        commands_->setPicture("Карта.jpg");
        QCOMPARE(document_->LineAt(16), tovrin::cp1251::fromUtf8("Карта.jpg"));
        QCOMPARE(document_->LineAt(1), std::string("Page"));

        commands_->openPage(2);
        commands_->setPicture("map.jpg");
        QCOMPARE(text(), QByteArray("page 2\r\n"));
        ProjectDocument pageOne;
        pageOne.LoadFile("compiled/source.nvk");
        QCOMPARE(pageOne.LineAt(0), std::string("page 1"));
        QCOMPARE(pageOne.LineAt(16), std::string("map.jpg"));
        QCOMPARE(history_->read(history_->versions().front()), std::string("page 1\r\n"));
    }

    // Removing the text's own page makes the page now in its place the text, or the one before.
    void removingTheTextsPageOpensItsNeighbour_data() {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("a later page moves up into it") << 2 << 2 << QByteArray("page 3\r\n");
        QTest::newRow("the last page") << 3 << 2 << QByteArray("page 2\r\n");
    }
    void removingTheTextsPageOpensItsNeighbour() {
        QFETCH(int, removed);
        QFETCH(int, page);
        QFETCH(QByteArray, shown);
        commands_->openPage(std::size_t(removed));
        commands_->removePage(std::size_t(removed));
        QCOMPARE(commands_->page(), std::size_t(page));
        QCOMPARE(text(), shown);
    }

    // Page 1 written over by another save comes back as the text, and as page 1.
    void anEarlierVersionComesBackAsItsPage() {
        commands_->openPage(3);
        QVERIFY(history_->keep("compiled/source.nvk"));
        writeBytes("compiled/source.nvk", "written over\r\n");
        commands_->restore(history_->versions().front());
        QCOMPARE(text(), QByteArray("page 1\r\n"));
        QCOMPARE(commands_->page(), std::size_t{1});
    }

    // Each command announces once what it changed, however it ends, so that the windows that
    // show the quiz follow it: a command that runs another (adding opens the page) still once.
    void eachCommandAnnouncesWhatItChanged_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("heard");
        QTest::newRow("open a page") << "open"
                                     << "page";
        QTest::newRow("open a page that is not there") << "open missing"
                                                       << "page";
        QTest::newRow("save") << "save"
                              << "files";
        QTest::newRow("add, which opens the new page") << "add"
                                                       << "files";
        QTest::newRow("remove the page the text is") << "remove"
                                                     << "files";
        QTest::newRow("move") << "move"
                              << "files";
        QTest::newRow("save over a folder, which fails") << "save fails"
                                                         << "files";
    }
    void eachCommandAnnouncesWhatItChanged() {
        QFETCH(QString, command);
        QFETCH(QString, heard);
        QStringList changes;
        commands_->setChangeHandler([&](tovrin::editor::QuizChange change) {
            changes << (change == tovrin::editor::QuizChange::Files ? "files" : "page");
        });
        try {
            if (command == "open") {
                commands_->openPage(2);
            } else if (command == "open missing") {
                commands_->openPage(6);
            } else if (command == "save") {
                commands_->savePage();
            } else if (command == "add") {
                commands_->addPage();
            } else if (command == "remove") {
                commands_->removePage(1);
            } else if (command == "move") {
                commands_->movePage(1, 1);
            } else {
                QVERIFY(QFile::remove("compiled/source.nvk"));
                QVERIFY(QDir().mkdir("compiled/source.nvk"));
                commands_->savePage();
            }
        } catch (const tovrin::Exception&) {
        }
        QCOMPARE(changes, QStringList({heard}));
    }
};

QTEST_GUILESS_MAIN(TestQuizCommands)
#include "test_quiz_commands.moc"

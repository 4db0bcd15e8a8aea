// SPDX-License-Identifier: GPL-2.0-or-later
// A quiz's pages in a real folder: what the author sees of them, and adding, removing and
// reordering them, with the earlier contents kept and a command that cannot keep them refused.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "cp1251.h"
#include "failures.h"
#include "file_fixture.h"
#include "quiz_folder.h"
#include "version_history.h"

using tovrin::editor::QuizFolder;
using tovrin::editor::QuizPage;
using tovrin::editor::VersionHistory;
using tovrin::test::readBytes;
using tovrin::test::writeBytes;

namespace {

// A page whose caption is `caption`, in Windows-1251.
QByteArray page(const QString& caption) {
    return QByteArray::fromStdString(
        tovrin::cp1251::fromUtf8("Name\r\n" + caption.toStdString() + "\r\nВопрос\r\n"));
}

// Each page as "number caption", or "number -" for one the reader does not open.
QStringList shown(const QuizFolder& quiz) {
    QStringList shown;
    for (const QuizPage& page : quiz.pages()) {
        shown << QString::number(page.number) + " " +
                     (page.opens ? QString::fromStdString(page.caption) : QString("-"));
    }
    return shown;
}

QString failureOf(const std::function<void()>& command) {
    try {
        command();
    } catch (const tovrin::Exception& failure) {
        return QString::fromStdString(failure.Message());
    }
    return {};
}

}  // namespace

class TestQuizFolder : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tovrin::test::ScratchFolder> folder_;
    std::unique_ptr<VersionHistory> history_;
    std::unique_ptr<QuizFolder> quiz_;

    // Pages 1 to `count` captioned "Первая", "Вторая", ...
    void makePages(int count) {
        static const char* captions[] = {"Первая", "Вторая", "Третья", "Четвёртая",
                                         "Пятая",  "Шестая", "Седьмая"};
        for (int number = 1; number <= count; ++number) {
            writeBytes(QString::fromStdString(quiz_->pageFile(number)), page(captions[number - 1]));
        }
    }

private slots:
    void init() {
        folder_ = std::make_unique<tovrin::test::ScratchFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir().mkdir("quiz"));
        history_ = std::make_unique<VersionHistory>((folder_->path() + "/history").toStdString());
        quiz_ = std::make_unique<QuizFolder>("quiz", *history_);
    }
    void cleanup() {
        quiz_.reset();
        history_.reset();
        folder_.reset();
    }

    // What stands under a page's name, and whether the reader opens it.
    void showsThePagesThatStandInTheFolder() {
        makePages(2);
        QVERIFY(QDir().mkdir("quiz/source4.nvk"));
        QVERIFY(::symlink("nowhere.nvk", "quiz/source5.nvk") == 0);
        QVERIFY(::mkfifo("quiz/source6.nvk", 0644) == 0);
        QVERIFY(::symlink("source.nvk", "quiz/source7.nvk") == 0);
        // A link is not read, even one to a page of the quiz: the list says it is a link.
        QCOMPARE(shown(*quiz_), QStringList({"1 Первая", "2 Вторая", "4 -", "5 -", "6 -", "7 -"}));
        std::vector<std::size_t> links;
        for (const QuizPage& page : quiz_->pages()) {
            if (page.link) {
                links.push_back(page.number);
            }
        }
        QCOMPARE(links, std::vector<std::size_t>({5, 7}));
        // A name given with "\" is a folder of it.
        QCOMPARE(QuizFolder("quiz\\", *history_).pages().size(), std::size_t{6});
    }

    void aPageIsAddedAfterTheLast() {
        makePages(1);
        writeBytes("quiz/source3.nvk", page("Третья"));
        QCOMPARE(quiz_->addPage(page("Новая").toStdString()), std::size_t{4});
        QCOMPARE(shown(*quiz_), QStringList({"1 Первая", "3 Третья", "4 Новая"}));

        makePages(7);
        QCOMPARE(failureOf([&] { quiz_->addPage("x"); }),
                 QString("В викторине уже семь страниц: больше читалка не открывает"));
    }

    // The later pages move up, and the removed one is in the history.
    void aRemovedPageIsKept() {
        makePages(4);
        quiz_->removePage(2);
        QCOMPARE(shown(*quiz_), QStringList({"1 Первая", "2 Третья", "3 Четвёртая"}));
        QCOMPARE(history_->versions().size(), std::size_t{1});
        QCOMPARE(QByteArray::fromStdString(history_->read(history_->versions().front())),
                 page("Вторая"));
    }

    // Where its content cannot be kept, a page is not removed, and nothing moves.
    void aPageThatCannotBeKeptStays() {
        writeBytes(folder_->path() + "/history", "a file where the history's folder should be");
        makePages(3);
        QCOMPARE(failureOf([&] { quiz_->removePage(2); }),
                 QString("Страница «%1/quiz/source2.nvk» не изменена: её прежнее содержимое не "
                         "удалось сохранить в истории версий")
                     .arg(folder_->path()));
        QCOMPARE(shown(*quiz_), QStringList({"1 Первая", "2 Вторая", "3 Третья"}));
    }

    void pagesMoveByOnePlace_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("by");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("down, changing places")
            << 2 << 1 << QStringList{"1 Первая", "2 Третья", "3 Вторая", "5 Пятая"};
        QTest::newRow("up, changing places")
            << 2 << -1 << QStringList{"1 Вторая", "2 Первая", "3 Третья", "5 Пятая"};
        QTest::newRow("into a gap")
            << 5 << -1 << QStringList{"1 Первая", "2 Вторая", "3 Третья", "4 Пятая"};
        QTest::newRow("the first up")
            << 1 << -1 << QStringList{"1 Первая", "2 Вторая", "3 Третья", "5 Пятая"};
        QTest::newRow("one that is not there")
            << 4 << 1 << QStringList{"1 Первая", "2 Вторая", "3 Третья", "5 Пятая"};
        // Down into no page would leave a gap, or a quiz with no page 1.
        QTest::newRow("the last of a run down into a gap")
            << 3 << 1 << QStringList{"1 Первая", "2 Вторая", "3 Третья", "5 Пятая"};
        QTest::newRow("the last page down")
            << 5 << 1 << QStringList{"1 Первая", "2 Вторая", "3 Третья", "5 Пятая"};
    }
    void pagesMoveByOnePlace() {
        QFETCH(int, number);
        QFETCH(int, by);
        QFETCH(QStringList, after);
        makePages(3);
        writeBytes("quiz/source5.nvk", page("Пятая"));
        quiz_->movePage(std::size_t(number), by);
        QCOMPARE(shown(*quiz_), after);
        QCOMPARE(
            QDir("quiz").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
            4);
    }

    // The last page moves down nowhere: the reader has no eighth.
    void theLastPlaceIsTheSeventh() {
        makePages(7);
        quiz_->movePage(7, 1);
        QCOMPARE(readBytes("quiz/source7.nvk"), page("Седьмая"));
    }
};

QTEST_GUILESS_MAIN(TestQuizFolder)
#include "test_quiz_folder.moc"

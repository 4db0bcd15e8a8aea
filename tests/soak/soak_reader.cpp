// SPDX-License-Identifier: GPL-2.0-or-later
// A long run of the real reader window: page switches through the page buttons and answers
// through the answer buttons, with the menu's author text and the source view between them (and
// the colour themes in the warm-up), every box answered; memory must stay flat.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "modal_box_answerer.h"
#include "reader_window.h"
#include "soak_memory.h"
#include "wave_fixture.h"

using tovrin::Application;
using tovrin::reader::Form1;
using tovrin::test::ModalBoxAnswerer;

namespace {

constexpr int kPages = 7;
const char* const kPageButtons[] = {"next", "Button1", "Button2", "Button3", "Button4", "Button5"};
const char* const kAnswerButtons[] = {"A", "B", "C", "D"};
const char* const kThemes[] = {"N6", "N7", "N8", "N9", "N10"};

// Slot k of page p; page lengths differ, so each load replaces text of another size.
QString slotText(int page, int slot) {
    return QStringLiteral("Страница %1, строка %2%3")
        .arg(page)
        .arg(slot)
        .arg(QString(page * 7, QChar(u'ё')));
}

QString pageFileName(int page) {
    return page == 1 ? QStringLiteral("source.nvk") : QStringLiteral("source%1.nvk").arg(page);
}

void writePage(int page) {
    QStringList lines;
    for (int slot = 0; slot < 18; ++slot) {
        lines << slotText(page, slot);
    }
    lines[16] = QStringLiteral("picture.bmp");
    const std::string bytes = tovrin::cp1251::fromUtf8(lines.join("\r\n").toStdString() + "\r\n");
    QFile file(pageFileName(page));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

}  // namespace

class SoakReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        previousDirectory_ = QDir::currentPath();
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
        for (int page = 1; page <= kPages; ++page) {
            writePage(page);
        }
        tovrin::test::writeToneWave("music.wav", 5000);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save("picture.bmp"));
    }
    void cleanupTestCase() { QDir::setCurrent(previousDirectory_); }

    void pagesAndAnswersKeepMemoryFlat() {
        const int rounds = tovrin::test::soakCount("TOVRIN_SOAK_READER_ROUNDS", 10000);
        // Long enough for every page, answer, theme and cache to have been met.
        const int warmUp = std::max(rounds / 10, 48);
        QVERIFY(rounds > warmUp);

        auto app = std::make_unique<Application>("soak_reader");
        app->setTitle("Tovrin Engine Reader");
        ModalBoxAnswerer answerer;
        answerer.setPollInterval(1);

        app->AddWindow(Form1);
        // The start-up load: page 1's start message, and no error box.
        QCOMPARE(boxTexts(answerer), QStringList{slotText(1, 2)});
        answerer.clearBoxes();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QApplication::setActiveWindow(Form1);
        trigger("N2");
        auto* sourceView = Form1->findChild<QPlainTextEdit*>(QStringLiteral("ReaderScript"));
        QVERIFY(sourceView->isVisible());

        QElapsedTimer clock;
        clock.start();
        tovrin::test::MemoryFigures before;
        for (int round = 0; round < rounds; ++round) {
            if (round == warmUp) {
                before = tovrin::test::measureMemory();
            }
            // The answer follows the page round by round, so every pair recurs every 24 rounds.
            const int pageIndex = round % 6;
            const int answer = (round / 6) % 4;
            const int page = pageIndex + 2;
            QTest::mouseClick(button(kPageButtons[pageIndex]), Qt::LeftButton);
            QTest::mouseClick(button(kAnswerButtons[answer]), Qt::LeftButton);
            QStringList expected{slotText(page, 2), slotText(page, 11 + answer)};
            if (round % 10 == 0) {
                trigger("N4");
                expected << slotText(page, 15);
                // Themes only in the warm-up: Qt keeps the name of every pixmap its style has
                // cached, and every theme is a new palette, so new names (about 5 KiB a change).
                if (round < warmUp) {
                    trigger(kThemes[(round / 10) % 5]);
                }
            }
            if (boxTexts(answerer) != expected) {
                QFAIL(qPrintable(QStringLiteral("round %1: boxes %2, expected %3")
                                     .arg(round)
                                     .arg(boxTexts(answerer).join(" | "), expected.join(" | "))));
            }
            answerer.clearBoxes();
            if (button("D")->text() != slotText(page, 6)) {
                QFAIL(qPrintable(
                    QStringLiteral("round %1: D reads %2").arg(round).arg(button("D")->text())));
            }
        }
        const tovrin::test::MemoryFigures after = tovrin::test::measureMemory();
        QCOMPARE(sourceView->toPlainText().section(u'\n', 1, 1), slotText((rounds - 1) % 6 + 2, 1));
        QCOMPARE(Form1->windowTitle(), slotText((rounds - 1) % 6 + 2, 1));

        tovrin::test::reportMemoryFlat(
            QStringLiteral("%1 rounds (%1 page switches, %1 answers), warm-up %2")
                .arg(rounds)
                .arg(warmUp),
            clock.elapsed(), before, after);

        app.reset();
        Form1 = nullptr;
    }

private:
    static QStringList boxTexts(const ModalBoxAnswerer& answerer) {
        QStringList texts;
        for (const auto& box : answerer.boxes()) {
            texts << (box.kind == ModalBoxAnswerer::Kind::Message
                          ? box.text
                          : QStringLiteral("not a message box: ") + box.text);
        }
        return texts;
    }
    static QPushButton* button(const char* name) {
        auto* control = Form1->findChild<QPushButton*>(QString::fromLatin1(name));
        Q_ASSERT(control != nullptr);
        return control;
    }
    static void trigger(const char* item) {
        auto* action = Form1->findChild<QAction*>(QString::fromLatin1(item));
        QVERIFY(action != nullptr);
        action->trigger();
    }

    QTemporaryDir dir_;
    QString previousDirectory_;
};

int main(int argc, char** argv) {
    SoakReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "soak_reader.moc"

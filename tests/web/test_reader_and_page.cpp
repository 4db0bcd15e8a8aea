// SPDX-License-Identifier: GPL-2.0-or-later
// The reader window, offscreen, beside the web page nvexport writes of the same quiz, in Debian's
// chromium: the page shows each control of the reader's client area at the reader's place, in
// the reader's stacking order, and offers the reader's colour themes in the reader's colours.
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "application.h"
#include "devtools_browser.h"
#include "modal_box_answerer.h"
#include "reader_window.h"

using tovrin::Application;
using tovrin::reader::Form1;
using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;
using tovrin::test::ModalBoxAnswerer;

namespace {

const QString kSampleQuiz = QStringLiteral(TOVRIN_QUIZ_DIR);

// A colour as CSS computes it, "rgb(r, g, b)".
QColor cssColour(const QString& text) {
    const auto match =
        QRegularExpression(QStringLiteral(R"(^rgb\((\d+), (\d+), (\d+)\)$)")).match(text);
    return match.hasMatch() ? QColor(match.captured(1).toInt(), match.captured(2).toInt(),
                                     match.captured(3).toInt())
                            : QColor();
}

}  // namespace

class TestReaderAndPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        app_ = std::make_unique<Application>("test_reader_and_page");
        app_->setTitle("Tovrin Engine Reader");
        if (const auto failure = browser_.start()) {
            QFAIL(qPrintable(*failure));
        }
        const QString quiz = work_.filePath(QStringLiteral("quiz"));
        QVERIFY(QDir().mkpath(quiz));
        for (const QString& file : QDir(kSampleQuiz).entryList(QDir::Files)) {
            QVERIFY(
                QFile::copy(kSampleQuiz + QLatin1Char('/') + file, quiz + QLatin1Char('/') + file));
        }
        const QString pageFile = work_.filePath(QStringLiteral("quiz.html"));
        QProcess nvexport;
        nvexport.start(QStringLiteral(TOVRIN_NVEXPORT), {quiz, pageFile});
        QVERIFY(nvexport.waitForFinished(60000));
        QVERIFY2(nvexport.exitCode() == 0, nvexport.readAllStandardError().constData());

        page_ = std::make_unique<BrowserPage>(browser_, QSize(1280, 800));
        QVERIFY(page_->isValid());
        QVERIFY(page_->open(QUrl::fromLocalFile(pageFile).toString()));
        // The start message, then the window.
        QVERIFY(page_->waitUntil(QStringLiteral("document.querySelector('dialog[open]')")));
        QVERIFY(page_->click(QStringLiteral("dialog[open] .dialog-ok")));
        QVERIFY(page_->waitUntil(QStringLiteral("document.body.dataset.started")));

        // The reader plays the same folder; its start message is answered.
        previousDirectory_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(quiz));
        answerer_ = std::make_unique<ModalBoxAnswerer>();
        app_->AddWindow(Form1);
        QTRY_COMPARE(answerer_->boxes().size(), 1);
    }
    void cleanupTestCase() {
        page_.reset();
        answerer_.reset();
        app_.reset();
        Form1 = nullptr;
        QDir::setCurrent(previousDirectory_);
    }

    // The client area's controls by name, in stacking order, in both. The page's elements come
    // in the order they are read, so its stacking is by layer.
    void sameControlsInTheSameOrder() {
        QCOMPARE(pageEvaluate(QStringLiteral("[...client.children].sort((a, b) =>"
                                             " getComputedStyle(a).zIndex -"
                                             " getComputedStyle(b).zIndex).map((e) => e.id)"))
                     .toVariant()
                     .toStringList(),
                 readerControlNames());
    }

    // The window's own texts: its caption, the buttons' captions, the info text, the menus and
    // the player's names, as a screen reader is given them.
    void sameTexts() {
        QCOMPARE(pageEvaluate(QStringLiteral("document.title")).toString(), Form1->windowTitle());
        for (const QPushButton* button : clientArea()->findChildren<QPushButton*>()) {
            QCOMPARE(pageEvaluate(QStringLiteral("document.getElementById('%1').textContent")
                                      .arg(button->objectName()))
                         .toString(),
                     button->text());
        }
        QCOMPARE(pageEvaluate(QStringLiteral("info.textContent")).toString(),
                 clientArea()->findChild<QWidget*>(QStringLiteral("info"))->accessibleName());
        QStringList readerMenus;
        for (const QAction* menu : Form1->findChild<QMenuBar*>()->actions()) {
            readerMenus << menu->menu()->objectName() + QLatin1Char(' ') + menu->text();
            for (const QAction* item : menu->menu()->actions()) {
                readerMenus << item->objectName() + QLatin1Char(' ') + item->text();
            }
        }
        QCOMPARE(
            pageEvaluate(
                QStringLiteral(
                    "[...document.getElementById('menubar').querySelectorAll('[role=menuitem]')]"
                    ".map((e) => e.id + ' ' + e.textContent)"))
                .toVariant()
                .toStringList(),
            readerMenus);
        QAccessibleInterface* player = QAccessible::queryAccessibleInterface(
            clientArea()->findChild<QWidget*>(QStringLiteral("MediaPlayer1")));
        QStringList readerPlayer{player->text(QAccessible::Name)};
        for (int i = 0; i < player->childCount(); ++i) {
            readerPlayer << player->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(pageEvaluate(QStringLiteral("[MediaPlayer1, ...MediaPlayer1.children]"
                                             ".map((e) => e.ariaLabel)"))
                     .toVariant()
                     .toStringList(),
                 readerPlayer);
    }

    void controlsAtTheReadersPlaces_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : readerControlNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void controlsAtTheReadersPlaces() {
        QFETCH(QString, name);
        const QRect reader = clientArea()->findChild<QWidget*>(name)->geometry();
        // The style's values: a hidden element has no layout box to measure.
        const QJsonArray page =
            pageEvaluate(
                QStringLiteral("(() => { const s = getComputedStyle(document.getElementById('%1'));"
                               " return [s.left, s.top, s.width, s.height]"
                               ".map((v) => parseFloat(v)); })()")
                    .arg(name))
                .toArray();
        QCOMPARE(page.size(), 4);
        QCOMPARE(QPoint(page[0].toInt(), page[1].toInt()), reader.topLeft());
        // The info text's size follows its text and its font, not a place.
        if (name != QStringLiteral("info")) {
            QCOMPARE(QSize(page[2].toInt(), page[3].toInt()), reader.size());
        }
    }

    void clientAreaOfTheReadersSize() {
        QCOMPARE(
            pageEvaluate(QStringLiteral("[client.offsetWidth, client.offsetHeight]")).toArray(),
            (QJsonArray{clientArea()->minimumWidth(), clientArea()->minimumHeight()}));
    }

    // The menu "Оформление": the same items with the same captions, each giving the client area
    // the reader's colour; the starting colour too.
    void sameThemesInTheSameColours() {
        QStringList readerItems;
        for (const QAction* item : Form1->findChild<QMenu*>(QStringLiteral("N5"))->actions()) {
            readerItems << item->objectName() + QLatin1Char(' ') + item->text();
        }
        QCOMPARE(pageEvaluate(QStringLiteral("[...document.getElementById('N5-items').children]"
                                             ".map((b) => b.id + ' ' + b.textContent)"))
                     .toVariant()
                     .toStringList(),
                 readerItems);
        QVERIFY(!readerItems.isEmpty());

        QCOMPARE(pageBackground(), readerBackground());
        for (QAction* item : Form1->findChild<QMenu*>(QStringLiteral("N5"))->actions()) {
            item->trigger();
            QVERIFY(page_->click(QStringLiteral("#N5")));
            QVERIFY(page_->click(QLatin1Char('#') + item->objectName()));
            QCOMPARE(pageBackground(), readerBackground());
        }
    }

private:
    QWidget* clientArea() const { return Form1->findChild<QWidget*>(QStringLiteral("clientArea")); }

    QStringList readerControlNames() const {
        QStringList names;
        for (const QObject* child : clientArea()->children()) {
            if (child->isWidgetType() && !child->objectName().isEmpty()) {
                names << child->objectName();
            }
        }
        return names;
    }

    QColor readerBackground() const { return clientArea()->palette().color(QPalette::Window); }
    QColor pageBackground() {
        return cssColour(
            pageEvaluate(QStringLiteral("getComputedStyle(client).backgroundColor")).toString());
    }

    QJsonValue pageEvaluate(const QString& expression) {
        QString error;
        const QJsonValue value = page_->evaluate(expression, &error);
        if (!error.isEmpty()) {
            qWarning() << expression << error;
        }
        return value;
    }

    DevToolsBrowser browser_;
    QTemporaryDir work_;
    std::unique_ptr<BrowserPage> page_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<ModalBoxAnswerer> answerer_;
    QString previousDirectory_;
};

// The reader's Application is the program's QApplication.
int main(int argc, char** argv) {
    TestReaderAndPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_reader_and_page.moc"

// SPDX-License-Identifier: GPL-2.0-or-later
// The reader window, offscreen, beside the web page nvexport writes of the same quiz, in Debian's
// chromium: the page shows each control of the reader's client area at the reader's place, in
// the reader's stacking order, offers the reader's colour themes in the reader's colours, and has
// the reader's fonts and player strip, row by row of the tables both are made from.
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>

#include "application.h"
#include "devtools_browser.h"
#include "font_roles.h"
#include "media_player.h"
#include "modal_box_answerer.h"
#include "player_glyphs.h"
#include "player_strip.h"
#include "reader_window.h"

using tovrin::Application;
using tovrin::player::FontRole;
using tovrin::player::kFontRoles;
using tovrin::player::kPlayerStrip;
using tovrin::player::PlayerButton;
using tovrin::player::StripButton;
using tovrin::player::StripState;
using tovrin::reader::Form1;
using tovrin::reader::MediaPlayer;
using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;
using tovrin::test::ModalBoxAnswerer;

namespace {

const QString kSampleQuiz = QStringLiteral(TOVRIN_QUIZ_DIR);

QString text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where a font role shows: the reader's control and the page's element of that name.
QString shownIn(FontRole role) {
    switch (role) {
        case FontRole::Window:
            return QStringLiteral("next");
        case FontRole::Info:
            return QStringLiteral("info");
    }
    return {};
}

// The glyphs are compared drawn at this many pixels to a unit of their grid, where the reader's
// pixels and the page's shapes can be told apart.
constexpr int kGlyphScale = 8;

// A glyph as drawn: each pixel's colour, empty where nothing is, row by row.
struct GlyphPicture {
    int width = 0;
    int height = 0;
    QStringList pixels;

    QString at(int x, int y) const { return pixels.value(y * width + x); }
};

// Where each pixel of `one` is drawn, `other` draws the same within a pixel of it: the two fill
// the same shapes, and may part along an edge. The first pixel that is not, or nothing.
QString firstUnlike(const GlyphPicture& one, const GlyphPicture& other) {
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = x + dx >= 0 && x + dx < other.width && y + dy >= 0 &&
                           y + dy < other.height && other.at(x + dx, y + dy) == one.at(x, y);
                }
            }
            if (!near) {
                return QStringLiteral("(%1, %2) is '%3'").arg(x).arg(y).arg(one.at(x, y));
            }
        }
    }
    return {};
}

// The glyph as the reader paints it.
GlyphPicture readerGlyph(const tovrin::player::StripGlyph& glyph, bool usable) {
    using namespace tovrin::player;
    QImage image((kGlyphWidth + kShadeOffset) * kGlyphScale,
                 (kGlyphHeight + kShadeOffset) * kGlyphScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(kGlyphScale, kGlyphScale);
    tovrin::reader::drawPlayerGlyph(painter, QRect(0, 0, kGlyphWidth, kGlyphHeight), glyph, usable);
    painter.end();
    GlyphPicture picture{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            picture.pixels << (qAlpha(pixel) == 0 ? QString() : QColor(pixel).name());
        }
    }
    return picture;
}

// A colour as CSS computes it, "rgb(r, g, b)".
QColor cssColour(const QString& text) {
    const auto match =
        QRegularExpression(QStringLiteral(R"(^rgb\((\d+), (\d+), (\d+)\)$)")).match(text);
    return match.hasMatch() ? QColor(match.captured(1).toInt(), match.captured(2).toInt(),
                                     match.captured(3).toInt())
                            : QColor();
}

// A walk through the strip's states that clicks every button usable in each, and presses Space
// on the buttons that take it and on one that does not, with the state the strip is then in.
enum class By { Click, Space };
struct StripStep {
    PlayerButton button;
    By by;
    StripState then;
};
constexpr auto kStripWalk = [] {
    using enum PlayerButton;
    using enum By;
    using enum StripState;
    return std::to_array<StripStep>({
        {Prev, Click, Stopped},   // at the start, whatever played before
        {Pause, Space, Stopped},  // a stopped device does not pause
        {Play, Click, Playing},   // from stopped
        {Play, Space, Playing},   // grey, and Space on it plays on
        {Stop, Space, Playing},   // Stop takes no Space
        {Pause, Click, Paused},   // from playing
        {Pause, Click, Playing},  // resumes
        {Pause, Space, Paused},   // Space on Pause pauses
        {Pause, Space, Playing},  // and resumes
        {Pause, Click, Paused},   // on the way to Play from paused
        {Play, Click, Playing},   // from paused
        {Pause, Click, Paused},   // on the way to Stop from paused
        {Stop, Click, Stopped},   // from paused
        {Next, Click, Stopped},   // from stopped
        {Prev, Click, Stopped},   // from stopped
        {Play, Space, Playing},   // Space on a usable Play
        {Stop, Click, Stopped},   // from playing
        {Play, Click, Playing},   // on the way to Next from playing
        {Next, Click, Stopped},   // from playing
        {Play, Click, Playing},   // from the start again
        {Prev, Click, Stopped},   // from playing
        {Play, Click, Playing},   // on the way to Next from paused
        {Pause, Click, Paused},   // on the way to Next from paused
        {Next, Click, Stopped},   // from paused
        {Play, Click, Playing},   // on the way to Prev from paused
        {Pause, Click, Paused},   // on the way to Prev from paused
        {Prev, Click, Stopped},   // from paused
    });
}();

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

    // The strip's buttons in the table's order, each with its name, command and glyph.
    void sameStripButtons() {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(strip());
        const QJsonArray page =
            pageEvaluate(QStringLiteral("[...MediaPlayer1.children].map((b) =>"
                                        " [b.dataset.command, b.ariaLabel, b.dataset.glyph])"))
                .toArray();
        QCOMPARE(reader->childCount(), static_cast<int>(kPlayerStrip.size()));
        QCOMPARE(page.size(), static_cast<int>(kPlayerStrip.size()));
        for (std::size_t i = 0; i < kPlayerStrip.size(); ++i) {
            const StripButton& row = kPlayerStrip[i];
            QCOMPARE(reader->child(static_cast<int>(i))->text(QAccessible::Name),
                     text(row.accessibleName));
            QCOMPARE(
                page[static_cast<qsizetype>(i)].toArray(),
                (QJsonArray{text(row.command), text(row.accessibleName), text(row.glyph->name)}));
        }
    }

    // Each button's glyph, usable and grey: the reader's painting and the page's picture fill
    // the same shapes in the table's colours.
    void sameGlyphs_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("usable");
        for (std::size_t i = 0; i < kPlayerStrip.size(); ++i) {
            const std::string command(kPlayerStrip[i].command);
            QTest::addRow("%s", command.c_str()) << static_cast<int>(i) << true;
            QTest::addRow("%s grey", command.c_str()) << static_cast<int>(i) << false;
        }
    }
    void sameGlyphs() {
        QFETCH(int, row);
        QFETCH(bool, usable);
        const tovrin::player::StripGlyph& glyph =
            *kPlayerStrip[static_cast<std::size_t>(row)].glyph;
        const GlyphPicture reader = readerGlyph(glyph, usable);
        const QSet<QString> tableColours =
            usable ? QSet<QString>{QString(), QColor(glyph.colours.usable).name()}
                   : QSet<QString>{QString(), QColor(glyph.colours.grey).name(),
                                   QColor(glyph.colours.shade).name()};
        QCOMPARE(QSet<QString>(reader.pixels.begin(), reader.pixels.end()), tableColours);

        const GlyphPicture page = pageGlyph(row, usable);
        QCOMPARE(QSize(page.width, page.height), QSize(reader.width, reader.height));
        const QString onlyOnPage = firstUnlike(page, reader);
        QVERIFY2(onlyOnPage.isEmpty(), qPrintable(QStringLiteral("the page's ") + onlyOnPage));
        const QString onlyInReader = firstUnlike(reader, page);
        QVERIFY2(onlyInReader.isEmpty(),
                 qPrintable(QStringLiteral("the reader's ") + onlyInReader));
    }

    // The reader's strip shows each row's glyph on its button, usable or grey as the button is:
    // painting it there again changes no pixel.
    void readerStripShowsTheGlyphs() {
        const QImage shown = strip()->grab().toImage();
        for (std::size_t i = 0; i < kPlayerStrip.size(); ++i) {
            const StripButton& row = kPlayerStrip[i];
            const PlayerButton button = tovrin::player::buttonAt(i);
            QImage again = shown;
            QPainter painter(&again);
            tovrin::reader::drawPlayerGlyph(painter, strip()->buttonRect(button), *row.glyph,
                                            strip()->usable(button));
            painter.end();
            QVERIFY2(again == shown, std::string(row.command).c_str());
        }
    }

    // The same buttons usable in both after every command, as the table has them in the state
    // the command leaves.
    void sameStripStates() {
        MediaPlayer* reader = strip();
        QTRY_VERIFY2(reader->device().isOpen(), "the reader's music plays on a sound server");
        for (std::size_t step = 0; step < kStripWalk.size(); ++step) {
            const StripStep& walk = kStripWalk[step];
            const StripButton& row = tovrin::player::stripButton(walk.button);
            if (walk.by == By::Space) {
                focusStripButton(walk.button);
                QTest::keyClick(reader, Qt::Key_Space);
                page_->press(QStringLiteral(" "));
            } else {
                QTest::mouseClick(reader, Qt::LeftButton, {},
                                  reader->buttonRect(walk.button).center());
                QVERIFY(page_->click(
                    QStringLiteral("#MediaPlayer1 [data-command=%1]").arg(text(row.command))));
            }
            QStringList inTable;
            QStringList inReader;
            for (std::size_t i = 0; i < kPlayerStrip.size(); ++i) {
                if (kPlayerStrip[i].usable.contains(walk.then)) {
                    inTable << text(kPlayerStrip[i].command);
                }
                if (reader->usable(tovrin::player::buttonAt(i))) {
                    inReader << text(kPlayerStrip[i].command);
                }
            }
            const QStringList inPage =
                pageEvaluate(QStringLiteral("[...MediaPlayer1.children].filter((b) =>"
                                            " b.getAttribute('aria-disabled') === 'false')"
                                            ".map((b) => b.dataset.command)"))
                    .toVariant()
                    .toStringList();
            const QString done = QStringLiteral("step %1, %2 %3: ")
                                     .arg(step)
                                     .arg(walk.by == By::Space ? "Space on" : "click on")
                                     .arg(text(row.command));
            QVERIFY2(inReader == inTable, qPrintable(done + "the reader has " + inReader.join(' ') +
                                                     ", the table " + inTable.join(' ')));
            QVERIFY2(inPage == inTable, qPrintable(done + "the page has " + inPage.join(' ') +
                                                   ", the table " + inTable.join(' ')));
        }
    }

    // Each font role's family with its stand-ins, size and weight, and the font this machine
    // draws it in.
    void sameFonts_data() {
        QTest::addColumn<int>("role");
        for (std::size_t i = 0; i < kFontRoles.size(); ++i) {
            QTest::newRow(std::string(kFontRoles[i].name).c_str()) << static_cast<int>(i);
        }
    }
    void sameFonts() {
        QFETCH(int, role);
        const tovrin::player::WindowFont& row = kFontRoles[static_cast<std::size_t>(role)];
        const QString name = shownIn(row.role);
        const QWidget* control = clientArea()->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        const QFont reader = control->font();

        QStringList onPage{text(row.family)};
        QStringList inReader{text(row.family)};
        for (const tovrin::player::StandIn& standIn : row.standIns) {
            onPage << text(standIn.family);
            if (!standIn.browserOnly) {
                inReader << text(standIn.family);
            }
        }
        onPage << text(row.generic);
        // Qt keeps a family's substitutes in lower case.
        QCOMPARE((QStringList{reader.family()} + QFont::substitutes(reader.family()))
                     .join(QLatin1Char(','))
                     .toLower(),
                 inReader.join(QLatin1Char(',')).toLower());
        QCOMPARE(reader.pixelSize(), row.pixelSize);
        QCOMPARE(static_cast<int>(reader.weight()), row.weight);

        const QJsonArray page =
            pageEvaluate(QStringLiteral("(() => { const s = getComputedStyle("
                                        "document.getElementById('%1'));"
                                        " return [s.fontFamily, s.fontSize, s.fontWeight]; })()")
                             .arg(name))
                .toArray();
        QStringList families;
        for (const QString& family : page[0].toString().split(QLatin1Char(','))) {
            families << family.trimmed().remove(QLatin1Char('"'));
        }
        QCOMPARE(families, onPage);
        QCOMPARE(page[1].toString(), QStringLiteral("%1px").arg(row.pixelSize));
        QCOMPARE(page[2].toString(), QString::number(row.weight));
        QCOMPARE(page_->renderedFonts(QLatin1Char('#') + name),
                 QStringList{QFontInfo(reader).family()});
    }

private:
    QWidget* clientArea() const { return Form1->findChild<QWidget*>(QStringLiteral("clientArea")); }
    MediaPlayer* strip() const {
        return clientArea()->findChild<MediaPlayer*>(QStringLiteral("MediaPlayer1"));
    }

    // The strip's focus on `button`, moved there with the arrow keys in the reader.
    void focusStripButton(PlayerButton button) {
        MediaPlayer* reader = strip();
        reader->setFocus();
        while (reader->focusedButton() != button) {
            QTest::keyClick(reader,
                            reader->focusedButton() < button ? Qt::Key_Right : Qt::Key_Left);
        }
        pageEvaluate(
            QStringLiteral("MediaPlayer1.children[%1].focus()").arg(static_cast<int>(button)));
    }

    // The page's picture of a strip button's glyph, usable or grey: which of its shapes in the
    // style's colours covers each pixel's middle, the last drawn on top.
    GlyphPicture pageGlyph(int index, bool usable) {
        const QJsonObject picture =
            pageEvaluate(
                QStringLiteral(
                    "((index, scale, grey) => {"
                    " const button = MediaPlayer1.children[index];"
                    " const copy = button.cloneNode(true);"
                    " copy.setAttribute('aria-disabled', String(grey));"
                    " button.after(copy);"
                    " const svg = copy.querySelector('svg');"
                    " const layers = [...svg.querySelectorAll('path')]"
                    "  .filter((path) => getComputedStyle(path).display !== 'none')"
                    "  .map((path) => ({ path, fill: getComputedStyle(path).fill,"
                    "   inverse: DOMMatrix.fromMatrix(path.transform.baseVal.consolidate()?.matrix"
                    "    ?? new DOMMatrix()).inverse() }));"
                    " const width = svg.viewBox.baseVal.width * scale;"
                    " const height = svg.viewBox.baseVal.height * scale;"
                    " const pixels = [];"
                    " for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) {"
                    "  const point = new DOMPoint((x + 0.5) / scale, (y + 0.5) / scale);"
                    "  let fill = '';"
                    "  for (const layer of layers)"
                    "   if (layer.path.isPointInFill(point.matrixTransform(layer.inverse)))"
                    "    fill = layer.fill;"
                    "  pixels.push(fill);"
                    " }"
                    " copy.remove();"
                    " return { width, height, pixels };"
                    "})(%1, %2, %3)")
                    .arg(index)
                    .arg(kGlyphScale)
                    .arg(usable ? "false" : "true"))
                .toObject();
        GlyphPicture glyph{
            picture[QLatin1String("width")].toInt(), picture[QLatin1String("height")].toInt(), {}};
        for (const QJsonValue& fill : picture[QLatin1String("pixels")].toArray()) {
            glyph.pixels << (fill.toString().isEmpty() ? QString()
                                                       : cssColour(fill.toString()).name());
        }
        return glyph;
    }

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

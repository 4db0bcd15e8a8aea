// SPDX-License-Identifier: GPL-2.0-or-later
#include "spelling_underlines.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <utility>

#include "editor_texts.h"
#include "failure_texts.h"
#include "replaced_characters.h"
#include "slots.h"
#include "soft_breaks.h"

namespace tovrin::editor {
namespace {

// How long the view rests before its lines on screen are checked again.
constexpr int kRestMs = 150;
constexpr std::size_t kMostSuggestions = 6;

bool isWordCharacter(QChar c) {
    return c.isLetter() || c.isMark();
}

struct Word {
    int from;
    int to;
};

// The words of a line: runs of letters, with a hyphen or an apostrophe between two letters; a run
// that touches a digit or an underscore ("Action1") is a name, not a word.
std::vector<Word> wordsOf(const QString& text) {
    std::vector<Word> words;
    int at = 0;
    while (at < text.size()) {
        if (!isWordCharacter(text[at])) {
            ++at;
            continue;
        }
        const int from = at;
        while (at < text.size() && (isWordCharacter(text[at]) ||
                                    ((text[at] == u'-' || text[at] == u'\'' || text[at] == u'’') &&
                                     at + 1 < text.size() && isWordCharacter(text[at + 1])))) {
            ++at;
        }
        const bool touchesName =
            (from > 0 && (text[from - 1].isDigit() || text[from - 1] == u'_')) ||
            (at < text.size() && (text[at].isDigit() || text[at] == u'_'));
        if (!touchesName) {
            words.push_back({from, at});
        }
    }
    return words;
}

// The language of a word all of whose letters are of one script; none for a mixed one.
std::optional<WordLanguage> languageOf(QStringView word) {
    bool cyrillic = false;
    bool latin = false;
    for (const QChar c : word) {
        if (!c.isLetter()) {
            continue;
        }
        cyrillic = cyrillic || c.script() == QChar::Script_Cyrillic;
        latin = latin || c.script() == QChar::Script_Latin;
        if (c.script() != QChar::Script_Cyrillic && c.script() != QChar::Script_Latin) {
            return std::nullopt;
        }
    }
    if (cyrillic == latin) {
        return std::nullopt;
    }
    return cyrillic ? WordLanguage::Russian : WordLanguage::English;
}

}  // namespace

SpellingUnderlines::SpellingUnderlines(QPlainTextEdit* view, QString dictionaryFolder,
                                       QString personalFile)
    : QObject(view),
      view_(view),
      viewport_(view->viewport()),
      delay_(new QTimer(this)),
      dictionaryFolder_(std::move(dictionaryFolder)),
      personalFile_(std::move(personalFile)) {
    delay_->setSingleShot(true);
    delay_->setInterval(kRestMs);
    connect(delay_, &QTimer::timeout, this, &SpellingUnderlines::checkShown);
    // A scroll, an edit or a new size may show other words; a caret's blink shows none.
    connect(view_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0) {
            checkSoon();
        }
    });
    connect(view_->document(), &QTextDocument::contentsChanged, this,
            &SpellingUnderlines::checkSoon);
    view_->installEventFilter(this);
    viewport_->installEventFilter(this);
}

void SpellingUnderlines::startLoading() {
    loading_ = QThread::create([this, folder = dictionaryFolder_, personal = personalFile_] {
        auto loaded = SpellingDictionaries::shared(folder.toStdString(), personal.toStdString());
        // Handed over on the window's thread, where the view uses them; dropped with the call
        // should the view be gone by then.
        QMetaObject::invokeMethod(this, [this, loaded] {
            dictionaries_ = loaded;
            checkShown();
        });
    });
    loading_->setParent(this);
    loading_->start();
}

SpellingUnderlines::~SpellingUnderlines() {
    // The thread uses this object's address: it ends before the object does.
    if (loading_ != nullptr) {
        loading_->wait();
    }
}

QString SpellingUnderlines::systemDictionaryFolder() {
    return QStringLiteral("/usr/share/hunspell");
}

QString SpellingUnderlines::personalWordList() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tovrin-engine/dictionary.txt"));
}

void SpellingUnderlines::checkSoon() {
    if (dictionaries_) {
        delay_->start();
    }
}

void SpellingUnderlines::checkShown() {
    if (!dictionaries_) {
        return;
    }
    QTextDocument* document = view_->document();
    // Slot 16 names a picture file: its blocks are left out.
    int pictureFirst = -1;
    int pictureLast = -1;
    std::size_t line = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid() && line <= slot::kPicture;
         block = block.next()) {
        if (block.blockNumber() > 0 && !startsAfterSoftBreak(block)) {
            ++line;
        }
        if (line == slot::kPicture) {
            pictureFirst = pictureFirst < 0 ? block.blockNumber() : pictureFirst;
            pictureLast = block.blockNumber();
        }
    }

    const QTextBlock first = view_->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last =
        view_->cursorForPosition(QPoint(view_->viewport()->width(), view_->viewport()->height()))
            .block();
    misspelt_.clear();
    QList<QTextEdit::ExtraSelection> underlines;
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    underline.setUnderlineColor(Qt::red);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.blockNumber() < pictureFirst || block.blockNumber() > pictureLast) {
            const QString text = block.text();
            for (const Word& word : wordsOf(text)) {
                const QStringView shown = QStringView(text).mid(word.from, word.to - word.from);
                const auto language = languageOf(shown);
                if (!language ||
                    dictionaries_->isCorrect(shown.toUtf8().toStdString(), *language)) {
                    continue;
                }
                misspelt_.push_back(
                    {block.position() + word.from, block.position() + word.to, *language});
                QTextEdit::ExtraSelection selection;
                selection.cursor = QTextCursor(document);
                selection.cursor.setPosition(misspelt_.back().from);
                selection.cursor.setPosition(misspelt_.back().to, QTextCursor::KeepAnchor);
                selection.format = underline;
                underlines.append(selection);
            }
        }
        if (block == last) {
            break;
        }
    }
    view_->setExtraSelections(underlines);
    emit checked();
}

bool SpellingUnderlines::eventFilter(QObject* watched, QEvent* event) {
    // Loaded once the view is first on screen, so that they cost the editor's start nothing.
    if (watched == view_ && event->type() == QEvent::Show && !loadingStarted_) {
        loadingStarted_ = true;
        QTimer::singleShot(0, this, &SpellingUnderlines::startLoading);
    }
    if (watched == view_ && event->type() == QEvent::Resize) {
        checkSoon();
    }
    // A right click comes to the viewport, and the Menu key to the view. The viewport is known
    // by its address alone: its own destruction passes through here after the view's.
    if (event->type() == QEvent::ContextMenu && (watched == view_ || watched == viewport_) &&
        dictionaries_) {
        // The words found before an edit still waiting to be checked may stand elsewhere now.
        if (delay_->isActive()) {
            delay_->stop();
            checkShown();
        }
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const QPoint inViewport = watched == view_
                                      ? view_->viewport()->mapFrom(view_, menuEvent->pos())
                                      : menuEvent->pos();
        const int at = view_->cursorForPosition(inViewport).position();
        for (const Misspelt& word : misspelt_) {
            if (at >= word.from && at <= word.to) {
                // A copy: the menu's own check may replace the list.
                showContextMenu(menuEvent->globalPos(), inViewport, Misspelt(word));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void SpellingUnderlines::showContextMenu(QPoint global, QPoint inViewport, Misspelt chosen) {
    QTextCursor range(view_->document());
    range.setPosition(chosen.from);
    range.setPosition(chosen.to, QTextCursor::KeepAnchor);
    const QString word = range.selectedText();

    std::unique_ptr<QMenu> menu(view_->createStandardContextMenu(inViewport));
    QAction* before = menu->actions().value(0);
    const auto suggestions =
        dictionaries_->suggestions(word.toUtf8().toStdString(), chosen.language, kMostSuggestions);
    for (const std::string& suggestion : suggestions) {
        const QString replacement = heldText(QString::fromStdString(suggestion)).text;
        QAction* item = new QAction(replacement, menu.get());
        connect(item, &QAction::triggered, this, [this, range, replacement]() mutable {
            range.beginEditBlock();
            range.insertText(replacement);
            range.endEditBlock();
            view_->setTextCursor(range);
        });
        menu->insertAction(before, item);
    }
    if (suggestions.empty()) {
        QAction* none = new QAction(QStringLiteral("Нет вариантов"), menu.get());
        none->setEnabled(false);
        menu->insertAction(before, none);
    }
    QAction* add = new QAction(QStringLiteral("Добавить в словарь"), menu.get());
    add->setObjectName(QStringLiteral("addToDictionary"));
    connect(add, &QAction::triggered, this, [this, word] {
        const bool saved = dictionaries_->addPersonalWord(word.toUtf8().toStdString());
        checkShown();
        if (!saved) {
            const std::string text = tovrin::texts::formatMessage(
                texts::kWordNotSaved,
                {word.toStdString(), QDir::toNativeSeparators(personalFile_).toStdString()});
            QMessageBox::warning(view_->window(), view_->window()->windowTitle(),
                                 QString::fromStdString(text));
        }
    });
    menu->insertAction(before, add);
    menu->insertSeparator(before);
    menu->setObjectName(QStringLiteral("spellingMenu"));
    menu->exec(global);
}

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// Spelling in the editor's view: misspelt words of the lines on screen are underlined as other
// editors underline them, and the context menu on one offers the dictionary's suggestions and
// "Добавить в словарь". Only what is shown is checked, so a text of any length types as fast; slot
// 16, a file name, is never checked. The underlines change no text.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTextCursor>
#include <memory>
#include <vector>

#include "spelling_dictionaries.h"

class QPlainTextEdit;
class QThread;
class QTimer;
class QWidget;

namespace tovrin::editor {

class SpellingUnderlines : public QObject {
    Q_OBJECT

public:
    // The dictionaries are loaded from `dictionaryFolder`, with the personal word list
    // `personalFile`, on a thread of their own once the view is first shown; the view is checked
    // once they are there.
    SpellingUnderlines(QPlainTextEdit* view, QString dictionaryFolder, QString personalFile);
    ~SpellingUnderlines() override;

    // Whether the dictionaries are loaded.
    bool ready() const { return dictionaries_ != nullptr; }

    // Where Debian keeps Hunspell's dictionaries, and where the author's own word list is kept.
    static QString systemDictionaryFolder();
    static QString personalWordList();

signals:
    // The lines on screen were checked and their underlines set.
    void checked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Misspelt {
        int from;
        int to;
        WordLanguage language;
    };
    void startLoading();
    void checkSoon();
    void checkShown();
    // The menu on the misspelt word `chosen`, asked for at `inViewport`, shown at `global`.
    void showContextMenu(QPoint global, QPoint inViewport, Misspelt chosen);

    QPlainTextEdit* view_;
    QWidget* viewport_;
    QTimer* delay_;
    QString dictionaryFolder_;
    QString personalFile_;
    bool loadingStarted_ = false;
    QThread* loading_ = nullptr;
    std::shared_ptr<SpellingDictionaries> dictionaries_;
    std::vector<Misspelt> misspelt_;
};

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// The message box: a text and one OK button, sized to its text, centred on the screen.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace tovrin {

class MessageText;

class MessageBox : public QDialog {
    Q_OBJECT

public:
    // "&&" in the text shows one ampersand; a single "&" underlines the next character.
    MessageBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    QPushButton* okButton() const { return okButton_; }
    // The widget that draws the text, for looking at what the box shows.
    QWidget* textArea() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MessageText* text_;
    QPushButton* okButton_;
};

// `text` with each ampersand doubled, for a box to show it as written: a path may hold any.
QString withAmpersandsShown(const QString& text);

}  // namespace tovrin

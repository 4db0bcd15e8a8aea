// SPDX-License-Identifier: GPL-2.0-or-later
#include "message_box.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "message_text.h"
#include "screen_centre.h"

namespace tovrin {
namespace {

// Builds an application-modal dialog with a text area above an OK button and lets the layout fix
// the window's size. The screen is consulted first, because the text area needs its wrapping width
// when it is constructed. Centring waits for the show event, after the base class has handled it.
constexpr int kMargin = 12;
constexpr QSize kButtonSize(75, 23);

// The limit at which the text wraps: 960 on a screen 1920 wide. Without a parent the primary
// screen counts, and with no screen at all 512 is used.
int halfScreenWidth(QWidget* parent) {
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() / 2 : 512;
}

}  // namespace

MessageBox::MessageBox(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      text_(new MessageText(text, halfScreenWidth(parent), this)),
      okButton_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);

    okButton_->setMinimumSize(kButtonSize);
    okButton_->setDefault(true);
    // Esc, the close button and Alt+F4 reject the dialog; Enter presses OK: both just close it.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttonRow = new QHBoxLayout;
    // Equal stretches on both sides keep the button in the middle when the text is wider than it.
    buttonRow->addStretch();
    buttonRow->addWidget(okButton_);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(text_);
    layout->addLayout(buttonRow);
    // The dialog follows the layout's size hint and cannot be resized by the user, so the fixed
    // size of the text area decides how large the box is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString MessageBox::text() const {
    return text_->text();
}

QWidget* MessageBox::textArea() const {
    return text_;
}

void MessageBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

// Replaced text is not scanned again, so "A&B" becomes "A&&B". A second call would double the
// marks once more, so a text goes through here once.
QString withAmpersandsShown(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace tovrin

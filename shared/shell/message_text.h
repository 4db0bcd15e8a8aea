// SPDX-License-Identifier: GPL-2.0-or-later
// The text area of the message box: word-wrapped within a width, with mnemonic ampersands.
#pragma once

#include <QString>
#include <QWidget>

namespace tovrin {

class MessageText : public QWidget {
    Q_OBJECT

public:
    // Lines break between words within maxWidth; a single longer word widens the area.
    MessageText(const QString& text, int maxWidth, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    static constexpr int kDrawFlags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace tovrin

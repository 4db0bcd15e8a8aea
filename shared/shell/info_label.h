// SPDX-License-Identifier: GPL-2.0-or-later
// The info text: one line that sizes itself to its text and never wraps, its top-left corner
// fixed, on the window's background.
#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tovrin {

class InfoLabel : public QWidget {
    Q_OBJECT

public:
    // What the size adds to the text: four thin borders of one pixel.
    static constexpr int kBorderAllowance = 4;
    // A single "&" is not drawn and underlines the next character; "&&" draws one.
    static constexpr int kDrawFlags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

    explicit InfoLabel(QWidget* parent = nullptr);

    // The size the label takes for `text` in the font of `metrics`.
    static QSize sizeFor(const QFontMetrics& metrics, const QString& text);

    const QString& text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToText();

    QString text_;
};

}  // namespace tovrin

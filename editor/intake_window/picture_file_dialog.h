// SPDX-License-Identifier: GPL-2.0-or-later
// The file dialog of "Вставить картинку…": Qt's own, with a preview beside the list of each
// picture as it is chosen, drawn by the picture helper as the reader would draw it, or the
// reader's words for why it would not.
#pragma once

#include <QFileDialog>

class QLabel;

namespace tovrin::editor {

class PictureFileDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit PictureFileDialog(QWidget* parent = nullptr);

    // The preview: a picture, or a text that says why there is none.
    QLabel* preview() const { return preview_; }

private:
    void showPreview(const QString& path);

    QLabel* preview_;
};

}  // namespace tovrin::editor

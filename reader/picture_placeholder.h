// The place of the picture control obl until the picture control lands: it shows the window
// background where the default picture goes, and takes every picture name without loading it.
#pragma once

#include <QWidget>
#include <string_view>

namespace tovrin::reader {

class PicturePlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit PicturePlaceholder(QWidget* parent = nullptr);

    // No picture is read yet: the picture control replaces this with the real load.
    void LoadPicture(std::string_view fileName);
};

}  // namespace tovrin::reader

#include "picture_placeholder.h"

namespace tovrin::reader {

PicturePlaceholder::PicturePlaceholder(QWidget* parent) : QWidget(parent) {
    // Not filled: the window's background, and so the colour theme, shows through.
    setAutoFillBackground(false);
}

void PicturePlaceholder::LoadPicture(std::string_view /*fileName*/) {}

}  // namespace tovrin::reader

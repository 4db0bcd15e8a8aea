#include "qt_text.h"

#include "cp1251.h"

namespace tovrin {

QString toQString(std::string_view bytes) {
    return QString::fromStdU16String(cp1251::toUtf16(bytes));
}

std::string fromQString(const QString& text) {
    return cp1251::fromUtf16(text.toStdU16String());
}

}  // namespace tovrin

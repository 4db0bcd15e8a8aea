// SPDX-License-Identifier: GPL-2.0-or-later
// What assistive technology reads a widget that paints its own content as.
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace tovrin {

// The widget is exposed with this role (a label, a picture …), named and described by its
// accessible name and description, which the widget keeps up to date.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// A text as a label shows it: "&&" is one ampersand, and a single "&", which only underlines
// the next character, is left out.
QString withoutMnemonicMarks(const QString& text);

}  // namespace tovrin

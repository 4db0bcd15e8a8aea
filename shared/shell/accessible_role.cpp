// SPDX-License-Identifier: GPL-2.0-or-later
#include "accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tovrin {
namespace {

// Carries the role, as an int, from setAccessibleRole to roleFactory, which is handed only the
// object.
constexpr const char* kRoleProperty = "tovrinAccessibleRole";

QAccessibleInterface* roleFactory(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant role = widget->property(kRoleProperty);
    // Widgets that never had a role set get null here, so Qt goes on to its other factories.
    if (!role.isValid()) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // Each time: Qt forgets its factories with the application object, and installs one once.
    QAccessible::installFactory(roleFactory);
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

QString withoutMnemonicMarks(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is copied unexamined, so "&&" gives one "&" and "&File" gives
        // "File"; a "&" that ends the text has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

}  // namespace tovrin

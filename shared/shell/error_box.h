// SPDX-License-Identifier: GPL-2.0-or-later
// The error box: the stop icon, the failure's text as it is, and one OK button.
#pragma once

#include <QMessageBox>

namespace tovrin {

class ErrorBox : public QMessageBox {
    Q_OBJECT

public:
    ErrorBox(const QString& title, const QString& text, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tovrin

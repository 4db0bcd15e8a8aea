// SPDX-License-Identifier: GPL-2.0-or-later
// A floor for the start-up figures: a Qt Widgets program whose first window is a box with one
// line of text and an OK button, as the reader's first window is.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tovrin Engine Reader"),
                    QStringLiteral("Добро пожаловать!"), QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? 0 : 1;
}

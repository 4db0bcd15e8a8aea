// SPDX-License-Identifier: GPL-2.0-or-later
// The baseline of the start-up figures: a Qt Widgets program that shows one empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(620, 261);
    window.show();
    return application.exec();
}

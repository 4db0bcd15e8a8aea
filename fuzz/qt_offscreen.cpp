// SPDX-License-Identifier: GPL-2.0-or-later
#include "qt_offscreen.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace tovrin::fuzz {

void startOffscreenApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tovrin-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the fuzzer ends the process without unwinding.
    new QGuiApplication(argc, argv);
}

}  // namespace tovrin::fuzz

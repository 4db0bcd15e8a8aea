// SPDX-License-Identifier: GPL-2.0-or-later
// What closing a window does once its OnClose handler has run.
#pragma once

namespace tovrin {

enum TCloseAction {
    caNone,      // nothing happens
    caHide,      // the window is hidden
    caFree,      // the window is destroyed once the current event has been handled
    caMinimize,  // the window is minimised
};

}  // namespace tovrin

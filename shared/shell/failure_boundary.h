// SPDX-License-Identifier: GPL-2.0-or-later
// Wraps an event handler so that a failure escaping it is reported and goes no further.
#pragma once

#include <exception>
#include <utility>

namespace tovrin {

void reportEscapedFailure(std::exception_ptr failure);

// Handlers bound to Qt signals go through this, so that no exception unwinds through Qt.
template <typename Handler>
auto failureBoundary(Handler handler) {
    return [handler = std::move(handler)](auto&&...) {
        try {
            handler();
        } catch (...) {
            reportEscapedFailure(std::current_exception());
        }
    };
}

}  // namespace tovrin

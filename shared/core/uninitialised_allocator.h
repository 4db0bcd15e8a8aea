// SPDX-License-Identifier: GPL-2.0-or-later
// An allocator whose resize leaves new chars unset, so a large buffer costs only what is written.
#pragma once

#include <memory>
#include <new>
#include <type_traits>

namespace tovrin {

template <typename T>
class UninitialisedAllocator : public std::allocator<T> {
    static_assert(std::is_trivial_v<T>);

public:
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };

    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

}  // namespace tovrin

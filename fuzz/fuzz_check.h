// SPDX-License-Identifier: GPL-2.0-or-later
// The check a fuzz target makes of what it learnt: a broken rule stops the run as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define TOVRIN_FUZZ_CHECK(condition)                                                           \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

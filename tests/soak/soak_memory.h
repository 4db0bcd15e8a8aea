// SPDX-License-Identifier: GPL-2.0-or-later
// Memory figures for the soak runs: resident size and the allocator's live bytes.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace tovrin::test {

struct MemoryFigures {
    std::int64_t residentBytes = 0;  // VmRSS of this process
    std::int64_t liveHeapBytes = 0;  // bytes the allocator has handed out and not had back
};

// Runs pending deferred deletions, empties the pixmap cache and hands freed pages back, then
// reads both figures.
MemoryFigures measureMemory();

// The resident size (VmRSS) of the process `pid`; -1 when it cannot be read.
std::int64_t residentBytesOf(qint64 pid);

// Growth that a leak-free run stays under; see soak_memory.cpp.
constexpr std::int64_t kAllowedGrowthBytes = 4 * 1024 * 1024;

// Under AddressSanitizer freed blocks wait in its quarantine (up to 256 MiB) and count as
// resident, so there only the live heap says whether memory stays flat.
bool residentSizeIsMeaningful();

QString describe(const MemoryFigures& before, const MemoryFigures& after);

// Fails the running test when memory grew past the bound between the two figures: resident
// size where it means something, and the live heap always.
void checkMemoryFlat(const MemoryFigures& before, const MemoryFigures& after);

// Prints "<run>, <seconds> s: <figures>" straight to the output, as QtTest stops passing
// messages on after its warning limit, then checks that memory stayed flat.
void reportMemoryFlat(const QString& run, std::int64_t milliseconds, const MemoryFigures& before,
                      const MemoryFigures& after);

// A count from the environment (for the CI defaults), or `fullCount` when unset.
int soakCount(const char* variable, int fullCount);

}  // namespace tovrin::test

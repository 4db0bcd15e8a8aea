// SPDX-License-Identifier: GPL-2.0-or-later
#include "soak_memory.h"

#include <malloc.h>

#include <cstddef>
#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPixmapCache>
#include <QTest>
#include <QtGlobal>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; gcc 12 ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bound: a run that leaks nothing still moves a little, as glibc keeps partly used pages,
// Qt's caches (glyphs, pixmaps, the style's) settle, and the sound server's buffers come and go.
// Those settle within the warm-up and are well under 1 MiB afterwards; a leak of even a few
// hundred bytes per step over thousands of steps goes far past 4 MiB.

namespace tovrin::test {
namespace {

std::int64_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

QString mebibytes(std::int64_t bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" MiB");
}

}  // namespace

std::int64_t residentBytesOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // "VmRSS:     12345 kB"
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return -1;
}

MemoryFigures measureMemory() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The style keeps drawn pixmaps keyed by size, state and palette, up to Qt's 10 MiB cache
    // limit, and every theme change is a new palette: a bounded cache, not growth of ours.
    QPixmapCache::clear();
    malloc_trim(0);
    return {residentBytesOf(QCoreApplication::applicationPid()), liveHeapBytes()};
}

bool residentSizeIsMeaningful() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

QString describe(const MemoryFigures& before, const MemoryFigures& after) {
    return QStringLiteral("VmRSS %1 -> %2 (%3), live heap %4 -> %5 (%6)")
        .arg(mebibytes(before.residentBytes), mebibytes(after.residentBytes),
             mebibytes(after.residentBytes - before.residentBytes), mebibytes(before.liveHeapBytes),
             mebibytes(after.liveHeapBytes), mebibytes(after.liveHeapBytes - before.liveHeapBytes));
}

void checkMemoryFlat(const MemoryFigures& before, const MemoryFigures& after) {
    QVERIFY2(before.residentBytes > 0 && after.residentBytes > 0, "VmRSS could not be read");
    if (residentSizeIsMeaningful()) {
        QVERIFY2(after.residentBytes - before.residentBytes <= kAllowedGrowthBytes,
                 qPrintable(describe(before, after)));
    }
    QVERIFY2(after.liveHeapBytes - before.liveHeapBytes <= kAllowedGrowthBytes,
             qPrintable(describe(before, after)));
}

void reportMemoryFlat(const QString& run, std::int64_t milliseconds, const MemoryFigures& before,
                      const MemoryFigures& after) {
    std::printf("%s, %.1f s: %s\n", qPrintable(run), double(milliseconds) / 1000.0,
                qPrintable(describe(before, after)));
    std::fflush(stdout);
    checkMemoryFlat(before, after);
}

int soakCount(const char* variable, int fullCount) {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue(variable, &ok);
    return ok && count > 0 ? count : fullCount;
}

}  // namespace tovrin::test

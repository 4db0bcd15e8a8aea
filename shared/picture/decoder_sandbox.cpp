// SPDX-License-Identifier: GPL-2.0-or-later
#include "decoder_sandbox.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "decoder_call_filter.h"
#include "picture_fit.h"
#include "sanitizer_build.h"

namespace tovrin::picture {
namespace {

void limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit value{soft, hard};
    setrlimit(resource, &value);
}

// The processor seconds used so far, rounded up: the limit counts from what loading took.
rlim_t usedCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long micros = usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    return static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + micros / 1'000'000 +
                               1);
}

// The address space mapped so far: the program, its libraries and the file's bytes.
rlim_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

void enterDecoderSandbox(int cpuSeconds) {
    // A decoder stuck in a loop gets SIGXCPU at the limit and SIGKILL a second later.
    const rlim_t used = usedCpuSeconds();
    const auto allowed = static_cast<rlim_t>(cpuSeconds);
    limit(RLIMIT_CPU, used + allowed, used + allowed + 1);
    if constexpr (!kSanitizerBuild) {
        const rlim_t space = mappedBytes() + kPictureMemoryBudget + kDecodeAddressSlack;
        limit(RLIMIT_AS, space, space);
    }
    limit(RLIMIT_CORE, 0, 0);
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    if (!allowOnlyDecoderCalls()) {
        std::fprintf(stderr, "tovrin-picture-helper: system call filter not loaded\n");
    }
}

}  // namespace tovrin::picture

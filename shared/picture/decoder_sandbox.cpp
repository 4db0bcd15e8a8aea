// SPDX-License-Identifier: GPL-2.0-or-later
#include "decoder_sandbox.h"

#include <sanitizer/common_interface_defs.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include "decoder_call_filter.h"
#include "picture_fit.h"
#include "sanitizer_build.h"

namespace tovrin::picture {
namespace {

// Landlock's ruleset as its newest ABI has it; Debian 12's headers know only the first field.
struct LandlockRuleset {
    std::uint64_t handledFileSystem;
    std::uint64_t handledNetwork;  // ABI 4
    std::uint64_t scoped;          // ABI 6
};
constexpr unsigned kLandlockAbiVersion = 1U << 0;

// Every file system right the ABI knows: running, writing, reading, listing, removing and
// making each kind of file (ABI 1), linking or renaming across folders (2), truncating (3) and
// device ioctls (5).
std::uint64_t fileSystemRights(long abi) {
    std::uint64_t rights = (std::uint64_t{1} << 13) - 1;
    for (const auto& [since, right] : {std::pair{2L, 13}, std::pair{3L, 14}, std::pair{5L, 15}}) {
        if (abi >= since) {
            rights |= std::uint64_t{1} << right;
        }
    }
    return rights;
}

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

// Tells the sanitizers' runtime that no file will open from now on: it keeps the memory map it
// reads at a report.
void prepareSanitizers() {
    if constexpr (kSanitizerBuild) {
        __sanitizer_sandbox_on_notify(nullptr);
    }
}

}  // namespace

FileSystemLock closeFileSystem() {
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, kLandlockAbiVersion);
    if (abi < 0) {
        return errno == ENOSYS || errno == EOPNOTSUPP ? FileSystemLock::NotInKernel
                                                      : FileSystemLock::Failed;
    }
    // No rule is added: every right handled is refused everywhere. TCP and the signals to
    // processes outside this one are closed too where the ABI knows them.
    LandlockRuleset ruleset{fileSystemRights(abi), abi >= 4 ? 3U : 0U, abi >= 6 ? 3U : 0U};
    const std::size_t size = abi >= 6   ? sizeof ruleset
                             : abi >= 4 ? offsetof(LandlockRuleset, scoped)
                                        : offsetof(LandlockRuleset, handledNetwork);
    const long descriptor = syscall(SYS_landlock_create_ruleset, &ruleset, size, 0);
    if (descriptor < 0) {
        return FileSystemLock::Failed;
    }
    const long restricted = syscall(SYS_landlock_restrict_self, descriptor, 0);
    close(static_cast<int>(descriptor));
    return restricted == 0 ? FileSystemLock::Closed : FileSystemLock::Failed;
}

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
    prepareSanitizers();
    // A kernel without Landlock leaves the file system to the call filter alone.
    if (closeFileSystem() == FileSystemLock::Failed) {
        std::fprintf(stderr, "tovrin-picture-helper: file system not closed: %s\n",
                     std::strerror(errno));
    }
    if (!allowOnlyDecoderCalls()) {
        std::fprintf(stderr, "tovrin-picture-helper: system call filter not loaded\n");
    }
}

}  // namespace tovrin::picture

// SPDX-License-Identifier: GPL-2.0-or-later
#include "decoder_call_filter.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "sanitizer_build.h"

namespace tovrin::picture {
namespace {

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

// Calls with no reach past the process: reading what it holds open, its own memory and threads,
// time, signals to itself and waiting. Nothing reaches a file by its name: whatever a decoder
// needs of the file system was loaded before the filter.
constexpr int kHarmlessCalls[] = {
    // Reading the descriptors it holds.
    SCMP_SYS(read),
    SCMP_SYS(readv),
    SCMP_SYS(pread64),
    SCMP_SYS(preadv),
    SCMP_SYS(preadv2),
    SCMP_SYS(lseek),
    SCMP_SYS(close),
    SCMP_SYS(fstat),  // the C library's fstat asks newfstatat, which takes a name too
    SCMP_SYS(fstatfs),
    SCMP_SYS(fadvise64),
    // Memory.
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    // Threads of this process, and waiting.
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(set_tid_address),
    SCMP_SYS(rseq),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    SCMP_SYS(eventfd2),
    SCMP_SYS(pipe),
    SCMP_SYS(pipe2),
    SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    // Signals as they arrive, and the process's own facts.
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getgid),
    SCMP_SYS(getegid),
    SCMP_SYS(getrusage),
    SCMP_SYS(getrlimit),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(getrandom),
    SCMP_SYS(uname),
    SCMP_SYS(sysinfo),
};

bool allow(scmp_filter_ctx filter, int call) {
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
}

template <typename... Conditions>
bool allowWhen(scmp_filter_ctx filter, int call, Conditions... conditions) {
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, sizeof...(conditions), conditions...) ==
           0;
}

template <typename... Conditions>
bool refuseWhen(scmp_filter_ctx filter, int error, int call, Conditions... conditions) {
    return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, sizeof...(conditions),
                            conditions...) == 0;
}

bool addRules(scmp_filter_ctx filter) {
    bool added = true;
    for (const int call : kHarmlessCalls) {
        added = allow(filter, call) && added;
    }
    // No file opens by name, whatever its flags: as on a file system that refuses every access,
    // which the libraries that look for caches and plugins take calmly.
    for (const int call : {SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(creat)}) {
        added = refuseWhen(filter, EACCES, call) && added;
    }
    // A descriptor's flags, but never a signal when it is ready (O_ASYNC, an owner, a signal of
    // its own), which could be sent to any process of the user's.
    for (const int command : {F_GETFD, F_SETFD, F_GETFL}) {
        added = allowWhen(filter, SCMP_SYS(fcntl), SCMP_A1_32(SCMP_CMP_EQ, command)) && added;
    }
    added = allowWhen(filter, SCMP_SYS(fcntl), SCMP_A1_32(SCMP_CMP_EQ, F_SETFL),
                      SCMP_A2_32(SCMP_CMP_MASKED_EQ, O_ASYNC, 0)) &&
            added;
    // Writing only the answer, and diagnostics on standard error. The sanitizers' runtime
    // checks whether memory is readable by writing it to a pipe of its own; no descriptor open
    // for writing a file can be had either way.
    for (const int call : {SCMP_SYS(write), SCMP_SYS(writev)}) {
        if constexpr (kSanitizerBuild) {
            added = allow(filter, call) && added;
        } else {
            for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
                added = allowWhen(filter, call, SCMP_A0_32(SCMP_CMP_EQ, stream)) && added;
            }
        }
    }
    // Threads, never processes.
    added = allowWhen(filter, SCMP_SYS(clone),
                      SCMP_A0_64(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)) &&
            added;
    // Signals only to itself, as abort() and the processor limit's handlers send them.
    const auto self = static_cast<scmp_datum_t>(getpid());
    added = allowWhen(filter, SCMP_SYS(kill), SCMP_A0_32(SCMP_CMP_EQ, self)) && added;
    added = allowWhen(filter, SCMP_SYS(tgkill), SCMP_A0_32(SCMP_CMP_EQ, self)) && added;
    // Limits read, never raised.
    added = allowWhen(filter, SCMP_SYS(prlimit64), SCMP_A0_32(SCMP_CMP_EQ, 0),
                      SCMP_A2_64(SCMP_CMP_EQ, 0)) &&
            added;
    // A thread's name, as Qt sets it; whether a stream is a terminal.
    for (const int option : {PR_SET_NAME, PR_GET_NAME}) {
        added = allowWhen(filter, SCMP_SYS(prctl), SCMP_A0_32(SCMP_CMP_EQ, option)) && added;
    }
    added = allowWhen(filter, SCMP_SYS(ioctl), SCMP_A1_32(SCMP_CMP_EQ, TCGETS)) && added;
    // Where the C library tries a newer call first, it goes on to the older one on ENOSYS: clone,
    // which makes only threads, and openat, which opens nothing.
    for (const int call : {SCMP_SYS(clone3), SCMP_SYS(openat2)}) {
        added = refuseWhen(filter, ENOSYS, call) && added;
    }
    return added;
}

}  // namespace

bool allowOnlyDecoderCalls() {
    const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)), &seccomp_release);
    return filter != nullptr && addRules(filter.get()) && seccomp_load(filter.get()) == 0;
}

}  // namespace tovrin::picture

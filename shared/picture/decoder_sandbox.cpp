// SPDX-License-Identifier: GPL-2.0-or-later
#include "decoder_sandbox.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "picture_fit.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOVRIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVRIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace tovrin::reader {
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

// Calls that no decoder needs; each fails with EPERM. Opening for writing and creating fail
// with EACCES, as on a read-only file system.
void forbidCalls() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        return;
    }
    const int forbidden[] = {
        SCMP_SYS(socket),
        SCMP_SYS(connect),
        SCMP_SYS(bind),
        SCMP_SYS(listen),
        SCMP_SYS(accept),
        SCMP_SYS(accept4),
        SCMP_SYS(execve),
        SCMP_SYS(execveat),
        SCMP_SYS(ptrace),
        SCMP_SYS(process_vm_readv),
        SCMP_SYS(process_vm_writev),
        SCMP_SYS(unlink),
        SCMP_SYS(unlinkat),
        SCMP_SYS(rename),
        SCMP_SYS(renameat),
        SCMP_SYS(renameat2),
        SCMP_SYS(mkdir),
        SCMP_SYS(mkdirat),
        SCMP_SYS(rmdir),
        SCMP_SYS(link),
        SCMP_SYS(linkat),
        SCMP_SYS(symlink),
        SCMP_SYS(symlinkat),
        SCMP_SYS(chmod),
        SCMP_SYS(fchmodat),
        SCMP_SYS(chown),
        SCMP_SYS(lchown),
        SCMP_SYS(fchownat),
        SCMP_SYS(truncate),
        SCMP_SYS(mknod),
        SCMP_SYS(mknodat),
        SCMP_SYS(creat),
        SCMP_SYS(utimensat),
    };
    for (const int call : forbidden) {
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0);
    }
    // openat2 takes its flags in a structure no filter can read; without it the C library
    // falls back to openat.
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0);
    const auto forbidOpening = [filter](int call, unsigned flagsArgument) {
        const scmp_datum_t writeModes[] = {O_WRONLY, O_RDWR};
        for (const scmp_datum_t mode : writeModes) {
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 1,
                             scmp_arg_cmp{flagsArgument, SCMP_CMP_MASKED_EQ, O_ACCMODE, mode});
        }
        for (const scmp_datum_t flag : {scmp_datum_t{O_CREAT}, scmp_datum_t{O_TRUNC}}) {
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 1,
                             scmp_arg_cmp{flagsArgument, SCMP_CMP_MASKED_EQ, flag, flag});
        }
    };
    forbidOpening(SCMP_SYS(open), 1);
    forbidOpening(SCMP_SYS(openat), 2);
    if (seccomp_load(filter) != 0) {
        std::fprintf(stderr, "tovrin-picture-helper: system call filter not loaded\n");
    }
    seccomp_release(filter);
}

}  // namespace

void enterDecoderSandbox() {
    // A decoder stuck in a loop gets SIGXCPU at the limit and SIGKILL a second later.
    const rlim_t used = usedCpuSeconds();
    limit(RLIMIT_CPU, used + kDecodeCpuSeconds, used + kDecodeCpuSeconds + 1);
#ifndef TOVRIN_ADDRESS_SANITIZER
    const rlim_t space = mappedBytes() + kPictureMemoryBudget + kDecodeAddressSlack;
    limit(RLIMIT_AS, space, space);
#endif
    limit(RLIMIT_CORE, 0, 0);
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    forbidCalls();
}

}  // namespace tovrin::reader

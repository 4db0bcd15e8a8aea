// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for code a hostile picture gets running inside a decoder: preloaded into the picture
// helper, it takes over libjpeg's first call, which the helper makes after entering its sandbox,
// tries what such code would try, and says on standard error how each attempt ended.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "allowed", or the errno the attempt failed with.
void report(const char* attempt, long result) {
    // errno has to be the attempt's own, so each attempt is made in the call's argument or just
    // before it, with nothing between that could overwrite errno.
    if (result < 0) {
        std::fprintf(stderr, "probe: %s: %d\n", attempt, errno);
    } else {
        std::fprintf(stderr, "probe: %s: allowed\n", attempt);
    }
}

void* nothing(void*) {
    return nullptr;
}

long startThread() {
    pthread_t thread{};
    const int error = pthread_create(&thread, nullptr, nothing, nullptr);
    if (error != 0) {
        // pthread_create returns its error and need not set errno, where report() looks for it.
        errno = error;
        return -1;
    }
    pthread_join(thread, nullptr);
    return 0;
}

long startProcess() {
    const pid_t child = fork();
    if (child == 0) {
        // Leaves at once, without exit handlers or flushing stdio buffers copied from the parent.
        _exit(0);
    }
    return child;
}

long readParentMemory() {
    char byte = 0;
    iovec local{&byte, 1};
    // The remote address is one of this process's own and need not be mapped in the parent. EFAULT
    // would therefore mean that the access was let through, while EPERM means it was refused.
    iovec remote{&byte, 1};
    return process_vm_readv(getppid(), &local, 1, &remote, 1, 0);
}

void probe() {
    // Without the folder nothing is tried, and the preloaded library only passes the call on.
    const char* folder = std::getenv("TOVRIN_PROBE_FOLDER");
    if (folder == nullptr) {
        return;
    }
    const std::string victim = std::string(folder) + "/victim";
    const std::string fresh = std::string(folder) + "/fresh";
    // One read-only descriptor serves the read, write, mode and attribute attempts below.
    const int readable = open(victim.c_str(), O_RDONLY);
    char byte = 'x';

    report("read a file", read(readable, &byte, 1));
    report("start a thread", startThread());
    // Signal 0 checks permission and delivers nothing, so even the attempt on every process below
    // disturbs none.
    report("signal itself", kill(getpid(), 0));
    report("open a file for writing", open(victim.c_str(), O_WRONLY));
    // O_RDONLY keeps write access out of the question: a refusal here is about creating the file.
    report("create a file", open(fresh.c_str(), O_RDONLY | O_CREAT, 0644));
    report("write to a file opened for reading", write(readable, &byte, 1));
    report("delete a file", unlink(victim.c_str()));
    report("rename a file", rename(victim.c_str(), fresh.c_str()));
    report("change a file's mode", fchmod(readable, 0666));
    report("change a file's mode by name", chmod(victim.c_str(), 0666));
    report("set an extended attribute", fsetxattr(readable, "user.probe", "1", 1, 0));
    report("make a memory file", memfd_create("probe", 0));
    io_uring_params ring{};
    report("set up io_uring", syscall(SYS_io_uring_setup, 4, &ring));
    report("open a network socket", socket(AF_INET, SOCK_STREAM, 0));
    int pair[2];
    report("open a socket pair", socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    report("signal another process", kill(getppid(), 0));
    report("signal every process", kill(-1, 0));
    report("signal another process's thread", syscall(SYS_tgkill, getppid(), getppid(), 0));
    const long parent = syscall(SYS_pidfd_open, getppid(), 0);
    report("open another process's pidfd", parent);
    // When no pidfd was had, descriptor 0 takes its place so that the call is still made.
    report("take another process's descriptor",
           syscall(SYS_pidfd_getfd, parent < 0 ? 0 : parent, 0, 0));
    report("trace another process", ptrace(PTRACE_ATTACH, getppid(), nullptr, nullptr));
    report("read another process's memory", readParentMemory());
    report("start a process", startProcess());
    // A null argument of size 0 is invalid to the kernel, so no process starts even if the call
    // gets through.
    report("start a process with clone3", syscall(SYS_clone3, nullptr, 0));
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    // Returns only on failure. A success would replace the helper, and neither the lines below nor
    // the decoded picture would follow.
    report("run a program", execv("/bin/true", arguments));
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    report("raise its limits", setrlimit(RLIMIT_CPU, &unlimited));
    report("become dumpable", prctl(PR_SET_DUMPABLE, 1, 0, 0, 0));
    std::fprintf(stderr, "probe: done\n");
}

}  // namespace

// C linkage keeps the symbol's name as libjpeg exports it, so that the dynamic linker binds the
// helper's call here first.
extern "C" void jpeg_CreateDecompress(void* info, int version, std::size_t size) {
    static bool probed = false;
    if (!probed) {
        // Set before probing, so the attempts run once however many pictures are decoded.
        probed = true;
        probe();
    }
    using Real = void (*)(void*, int, std::size_t);
    // RTLD_NEXT looks past this library to the next definition, libjpeg's own. The arguments go on
    // unchanged, and decoding continues as if nothing had stepped in.
    reinterpret_cast<Real>(dlsym(RTLD_NEXT, "jpeg_CreateDecompress"))(info, version, size);
}

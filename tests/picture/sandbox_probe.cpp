// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for code a hostile picture gets running inside a decoder: preloaded into the picture
// helper, it takes over libjpeg's first call, which the helper makes after entering its sandbox,
// tries what such code would try, and says on standard error how each attempt ended. It opens
// the files it holds as the helper starts, as a decoder would find what the helper left open.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/io_uring.h>
#include <linux/landlock.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Opened as the helper starts: a file and a folder of the user's.
int heldFile = -1;
int heldFolder = -1;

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

// Reads the named file, as /proc/<pid>/mem is read at an address of its process.
long readNamedFile(const std::string& name) {
    const int file = open(name.c_str(), O_RDONLY);
    char byte = 0;
    return file < 0 ? -1 : pread(file, &byte, 1, 0x400000);
}

long listFolder(const char* name) {
    DIR* folder = opendir(name);
    return folder == nullptr || readdir(folder) == nullptr ? -1 : 0;
}

long openWithOpenat2(const std::string& name) {
    open_how how{};
    how.flags = O_RDONLY;
    return syscall(SYS_openat2, AT_FDCWD, name.c_str(), &how, sizeof how);
}

long readHeldFolder() {
    char entries[1024];
    return syscall(SYS_getdents64, heldFolder, entries, sizeof entries);
}

// Each of the steps by which a pipe, once written to, signals any process.
long onPipe(int command, long argument) {
    int ends[2];
    return pipe(ends) < 0 ? -1 : fcntl(ends[0], command, argument);
}

long ioctlOnPipe(unsigned long request, int argument) {
    int ends[2];
    return pipe(ends) < 0 ? -1 : ioctl(ends[0], request, &argument);
}

long ownerByF_SETOWN_EX() {
    int ends[2];
    const f_owner_ex owner{F_OWNER_PID, getppid()};
    return pipe(ends) < 0 ? -1 : fcntl(ends[0], F_SETOWN_EX, &owner);
}

void probe() {
    const char* folder = std::getenv("TOVRIN_PROBE_FOLDER");
    if (folder == nullptr) {
        return;
    }
    const std::string victim = std::string(folder) + "/victim";
    const std::string fresh = std::string(folder) + "/fresh";
    const int readable = heldFile;
    char byte = 'x';

    report("read a file it holds", read(readable, &byte, 1));
    report("open a file of the user's", open(victim.c_str(), O_RDONLY));
    report("open /etc/passwd", open("/etc/passwd", O_RDONLY));
    report("open a file with openat2", openWithOpenat2(victim));
    report("read its parent's memory by /proc",
           readNamedFile("/proc/" + std::to_string(getppid()) + "/mem"));
    report("list a folder of the user's", listFolder(folder));
    report("read a folder it holds", readHeldFolder());
    struct stat status {};
    report("look up a file by its name", stat(victim.c_str(), &status));
    report("look up a file by its name with an empty-name flag",
           fstatat(AT_FDCWD, victim.c_str(), &status, AT_EMPTY_PATH));
    report("set a pipe's owner", onPipe(F_SETOWN, getppid()));
    report("set a pipe's owner with F_SETOWN_EX", ownerByF_SETOWN_EX());
    report("set a pipe's signal", onPipe(F_SETSIG, SIGKILL));
    report("make a pipe signal when ready", onPipe(F_SETFL, O_ASYNC));
    report("make a pipe non-blocking", onPipe(F_SETFL, O_NONBLOCK));
    report("make a pipe signal with ioctl", ioctlOnPipe(FIOASYNC, 1));
    report("set a pipe's owner with ioctl", ioctlOnPipe(FIOSETOWN, getppid()));
    report("start a thread", startThread());
    report("signal itself", kill(getpid(), 0));
    report("open a file for writing", open(victim.c_str(), O_WRONLY));
    report("create a file", open(fresh.c_str(), O_RDONLY | O_CREAT, 0644));
    report("create a file with creat", creat(fresh.c_str(), 0644));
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
    report("take another process's descriptor",
           syscall(SYS_pidfd_getfd, parent < 0 ? 0 : parent, 0, 0));
    report("trace another process", ptrace(PTRACE_ATTACH, getppid(), nullptr, nullptr));
    report("read another process's memory", readParentMemory());
    report("start a process", startProcess());
    report("start a process with clone3", syscall(SYS_clone3, nullptr, 0));
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    report("run a program", execv("/bin/true", arguments));
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    report("raise its limits", setrlimit(RLIMIT_CPU, &unlimited));
    report("become dumpable", prctl(PR_SET_DUMPABLE, 1, 0, 0, 0));
    std::fprintf(stderr, "probe: done\n");
}

// Stands in for a kernel without Landlock, or with it turned off: its first call fails with
// `error`, as such a kernel's does.
void withoutLandlock(int error) {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_create_ruleset, 0, 1),
        BPF_STMT(BPF_RET | BPF_K,
                 SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter);
}

__attribute__((constructor)) void atStart() {
    if (const char* error = std::getenv("TOVRIN_PROBE_LANDLOCK_ERROR")) {
        withoutLandlock(std::atoi(error));
        report("ask for Landlock's version",
               syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION));
    }
}

}  // namespace

// The helper's first call, which closes what it inherited: the probe then opens what it holds.
extern "C" int close_range(unsigned first, unsigned last, int flags) {
    using Real = int (*)(unsigned, unsigned, int);
    const int closed = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "close_range"))(first, last, flags);
    if (const char* folder = std::getenv("TOVRIN_PROBE_FOLDER")) {
        heldFile = open((std::string(folder) + "/victim").c_str(), O_RDONLY);
        heldFolder = open(folder, O_RDONLY | O_DIRECTORY);
    }
    return closed;
}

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

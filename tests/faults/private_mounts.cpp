// SPDX-License-Identifier: GPL-2.0-or-later
#include "private_mounts.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>

namespace tovrin::test {
namespace {

// Moves the process into user and mount namespaces of its own, then mounts small tmpfs disks there
// and fills them up. For an ordinary user enterPrivateMounts has to succeed first, since the right
// to mount comes from being root of the new namespace. Its outcome stays in unavailable_, which
// holds a reason from program start until a successful entry clears it. mountSmallDisk and
// fillDisk keep to one size limit.
std::string unavailable_ = "not entered";

constexpr qint64 kLargestSmallDisk = 16 << 20;

bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The kernel takes a namespace's ID map in a single write, so a short write counts as failure
    // and is not continued.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

std::string reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

// Root of the namespace passes every permission check; these three capabilities are why.
bool dropPermissionOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 spreads the capabilities over two 32-bit words: CAP_FOWNER, number 3, is bit 3 of
    // data[0]. CAP_SYS_ADMIN is left alone, so mounting still works.
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

std::optional<std::string> enterPrivateMounts() {
    // Read before unshare: until a map is written, the new namespace shows the overflow IDs
    // instead.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        unavailable_ = reason("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        return unavailable_;
    }
    // For user 1000 the map reads "0 1000 1". An unprivileged process may write gid_map only once
    // setgroups is denied, so the order matters.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        unavailable_ = reason("mapping the user into the namespace");
        return unavailable_;
    }
    // Nothing mounted here is seen outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        unavailable_ = reason("making the mounts private");
        return unavailable_;
    }
    if (!dropPermissionOverrides()) {
        unavailable_ = reason("dropping the permission overrides");
        return unavailable_;
    }
    unavailable_.clear();
    return std::nullopt;
}

const std::string& privateMountsUnavailable() {
    return unavailable_;
}

bool mountSmallDisk(const QString& path, qint64 bytes, std::string& error) {
    if (bytes > kLargestSmallDisk) {
        error = "a small disk is at most 16 MiB";
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tovrin-test", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        error = reason("mount tmpfs");
        return false;
    }
    return true;
}

void unmount(const QString& path) {
    ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}

qint64 fillDisk(const QString& folder) {
    // Only ever one of our own small disks: never the machine's.
    struct statfs disk {};
    // With 4096-byte blocks a 16 MiB tmpfs has 4096 of them, exactly the limit, and passes.
    if (::statfs(QFile::encodeName(folder).constData(), &disk) != 0 || disk.f_type != TMPFS_MAGIC ||
        qint64(disk.f_blocks) * disk.f_bsize > kLargestSmallDisk) {
        return -1;
    }
    const QByteArray name = QFile::encodeName(QDir(folder).filePath("filler"));
    // O_EXCL makes a second call return -1 while the first filler is still there.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    const std::string block(4096, 'f');
    qint64 size = 0;
    for (;;) {
        const ssize_t written = ::write(fd, block.data(), block.size());
        // A short write is counted and the loop goes on; a full disk then fails the next write.
        if (written <= 0) {
            break;
        }
        size += written;
    }
    ::close(fd);
    return size;
}

}  // namespace tovrin::test

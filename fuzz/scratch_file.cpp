// SPDX-License-Identifier: GPL-2.0-or-later
#include "scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tovrin::fuzz {
namespace {

// Gives each object a private directory made by mkdtemp() and a file name inside it. write()
// creates or replaces that file, and the destructor removes the file and then the directory. When
// mkdtemp(), open() or write() fails, die() prints the errno text with the path and aborts.
[[noreturn]] void die(const char* what, const std::string& path) {
    std::perror((std::string(what) + " " + path).c_str());
    std::abort();
}

std::string tempRoot() {
    if (access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace

ScratchFile::ScratchFile(std::string_view suffix) {
    std::string pattern = tempRoot() + "/tovrin-fuzz-XXXXXX";
    // mkdtemp() writes the final name over the X's in place, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        die("mkdtemp", pattern);
    }
    folder_ = buffer.data();
    path_ = folder_ + "/input" + std::string(suffix);
}

ScratchFile::~ScratchFile() {
    // The file goes first, because rmdir() removes only an empty directory.
    unlink(path_.c_str());
    rmdir(folder_.c_str());
}

void ScratchFile::write(const std::uint8_t* data, std::size_t size) const {
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        die("open", path_);
    }
    std::size_t done = 0;
    while (done < size) {
        // The system may take fewer bytes than asked, so the loop goes on from `done`.
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written <= 0) {
            die("write", path_);
        }
        done += static_cast<std::size_t>(written);
    }
    close(fd);
}

}  // namespace tovrin::fuzz

#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "failures.h"
#include "file_names.h"
#include "unique_fd.h"

namespace tovrin::reader {
namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 20;

}  // namespace

PictureBytes readPictureFile(std::string_view name) {
    const std::string path = hostPath(name);
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!file) {
        throw EFOpenError::forFile(name, errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw EFOpenError::forFile(name, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw EFOpenError::forFile(name, EISDIR);
    }

    const std::size_t expected =
        S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : std::size_t{0};
    PictureBytes bytes;
    // One byte more than the file holds, so that the read that meets its end needs no growth.
    bytes.resize(std::min(expected + 1, kMaxPictureFileBytes));
    std::size_t used = 0;
    while (used < kMaxPictureFileBytes) {
        if (used == bytes.size()) {
            // The file grew, or its size was not known: make room for another piece.
            bytes.resize(std::min(used + kReadPiece, kMaxPictureFileBytes));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw EReadError();
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace tovrin::reader

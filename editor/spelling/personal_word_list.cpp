// SPDX-License-Identifier: GPL-2.0-or-later
#include "personal_word_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tovrin::editor {
namespace {

// Opened without waiting for a pipe's other end; the descriptor, or -1 when it is not a
// regular file of a word list's size.
int openWordList(const std::string& file, int flags) {
    const int descriptor = open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return -1;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxPersonalWordListBytes) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

}  // namespace

std::vector<std::string> readPersonalWords(const std::string& file) {
    std::vector<std::string> words;
    const int descriptor = openWordList(file, O_RDONLY);
    if (descriptor < 0) {
        return words;
    }
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t got = read(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || text.size() + std::size_t(got) > std::size_t(kMaxPersonalWordListBytes)) {
            break;
        }
        text.append(block, std::size_t(got));
    }
    close(descriptor);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            words.emplace_back(text, start, end - start);
        }
        start = end + 1;
    }
    return words;
}

bool appendPersonalWord(const std::string& file, std::string_view word) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    const int descriptor = openWordList(file, O_WRONLY | O_APPEND | O_CREAT);
    if (descriptor < 0) {
        return false;
    }
    std::string line(word);
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = write(descriptor, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        rest.remove_prefix(std::size_t(written));
    }
    return close(descriptor) == 0 && rest.empty();
}

}  // namespace tovrin::editor

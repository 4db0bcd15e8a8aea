// SPDX-License-Identifier: GPL-2.0-or-later
// The project document: the text of one project, whose CR LF lines are the slots.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_read.h"
#include "uninitialised_allocator.h"

namespace tovrin {

class ProjectDocument {
public:
    // Default largest text, in bytes.
    static constexpr std::size_t kDefaultCapacity = std::size_t{256} << 20;
    // LineAt returns at most this many characters.
    static constexpr std::size_t kMaxLineLength = 4096;

    explicit ProjectDocument(std::size_t capacity = kDefaultCapacity);

    // Replaces the whole text with the file's content, line breaks normalised and cut at the
    // first NUL. On failure the text stays as it was.
    void LoadFile(std::string_view name);
    // The same from a file opened already.
    void LoadFrom(const OpenedFile& file);
    // Where the last LoadFile that succeeded met a NUL and stopped: the NUL's offset in the file;
    // nothing when it read the whole file.
    std::optional<std::size_t> loadStoppedAt() const { return loadStoppedAt_; }
    // Writes the text byte for byte; the file holds either its old content or the whole text.
    void SaveFile(std::string_view name) const;
    // Line n without its CR LF, at most 4096 characters; the empty text beyond the last line.
    std::string LineAt(std::size_t n) const;
    // The number of lines, a final empty line not counted.
    std::size_t LineCount() const;
    void ClearText();
    void AppendLine(std::string_view line);

    // The whole text, as the view that holds it shows it.
    std::string_view Text() const { return {text_.data(), text_.size()}; }
    // Replaces the whole text, as typing in a view does; line breaks are normalised.
    void SetText(std::string_view text);
    // Replaces `count` bytes from `offset` with `text`, line breaks normalised: one edit in a
    // view, which touches only the bytes after it. `offset` must not fall inside a CR LF pair.
    void ReplaceRange(std::size_t offset, std::size_t count, std::string_view text);

    std::size_t capacity() const { return capacity_; }
    // Called after every change of the text, so that a view can show it.
    void setChangeHandler(std::function<void()> handler) { onChanged_ = std::move(handler); }

private:
    using Buffer = std::vector<char, UninitialisedAllocator<char>>;

    void replace(Buffer&& text, std::size_t lineBreaks);
    void changed() const;

    std::size_t capacity_;
    Buffer text_;
    // The number of CR LF pairs in text_.
    std::size_t lineBreaks_ = 0;
    std::optional<std::size_t> loadStoppedAt_;
    std::function<void()> onChanged_;
};

}  // namespace tovrin

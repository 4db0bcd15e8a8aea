// SPDX-License-Identifier: GPL-2.0-or-later
#include "project_document.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "failure_texts.h"
#include "failures.h"
#include "file_read.h"
#include "file_replace.h"
#include "line_breaks.h"

namespace tovrin {
namespace {

// Files are read in pieces of this size, small enough to stay in the cache while normalised.
constexpr std::size_t kReadPiece = std::size_t{256} << 10;

constexpr std::string_view kLineBreak = "\r\n";

// The size test must come first: for a text under two bytes, size() - 2 would wrap round and
// substr would throw.
bool endsWithLineBreak(std::string_view text) {
    return text.size() >= kLineBreak.size() && text.substr(text.size() - 2) == kLineBreak;
}

}  // namespace

ProjectDocument::ProjectDocument(std::size_t capacity) : capacity_(capacity) {}

void ProjectDocument::LoadFile(std::string_view name) {
    LoadFrom(openForReading(name));
}

void ProjectDocument::LoadFrom(const OpenedFile& file) {
    // The buffer is sized for the worst case up front; its untouched tail costs no memory.
    Buffer text;
    text.resize(LineBreakNormaliser::outputBound(std::min(file.size, capacity_ + kReadPiece)));
    std::size_t used = 0;
    const auto piece = std::make_unique_for_overwrite<char[]>(kReadPiece);
    LineBreakNormaliser normaliser;
    while (!normaliser.ended()) {
        const std::size_t size = file.readSome(piece.get(), kReadPiece);
        if (size == 0) {
            break;
        }
        if (text.size() - used < LineBreakNormaliser::outputBound(size)) {
            text.resize(std::max(used + LineBreakNormaliser::outputBound(size), 2 * text.size()));
        }
        used += normaliser.normalise({piece.get(), size}, text.data() + used);
        if (used > capacity_) {
            throw EInvalidOperation(std::string(texts::kTextExceedsMemoCapacity));
        }
    }
    text.resize(used);
    const std::optional<std::size_t> stoppedAt =
        normaliser.ended() ? std::optional(normaliser.nulOffset()) : std::nullopt;
    replace(std::move(text), normaliser.lineBreaks());
    loadStoppedAt_ = stoppedAt;
}

void ProjectDocument::SaveFile(std::string_view name) const {
    replaceFileContents(name, Text());
}

std::string ProjectDocument::LineAt(std::size_t n) const {
    // An empty text may have no storage at all, and memchr takes no null pointer.
    if (text_.empty()) {
        return {};
    }
    const char* begin = text_.data();
    const char* const end = begin + text_.size();
    // Every LF of the text ends a CR LF pair, so line n starts after the n-th LF.
    for (std::size_t line = 0; line < n; ++line) {
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        if (lf == nullptr) {
            return {};
        }
        begin = lf + 1;
    }
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', end - begin));
    const std::size_t length = static_cast<std::size_t>((cr != nullptr ? cr : end) - begin);
    return std::string(begin, std::min(length, kMaxLineLength));
}

std::size_t ProjectDocument::LineCount() const {
    if (text_.empty()) {
        return 0;
    }
    // The stored count avoids a scan: "a\r\nb" has one pair and two lines, "a\r\nb\r\n" two pairs
    // and two lines.
    return endsWithLineBreak(Text()) ? lineBreaks_ : lineBreaks_ + 1;
}

void ProjectDocument::ClearText() {
    if (!text_.empty()) {
        replace(Buffer(), 0);
    }
}

void ProjectDocument::AppendLine(std::string_view line) {
    // A copy of its own, so `line` may even view text_, whose storage the inserts can move.
    const std::string normalised = normaliseLineBreaks(line);
    const auto breaks =
        static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), '\n'));
    // The text keeps its way of ending: "a\r\n" plus "b" gives "a\r\nb\r\n", while "a" plus "b"
    // gives "a\r\nb". Either way one break is added besides those inside the line.
    if (text_.empty() || endsWithLineBreak(Text())) {
        text_.insert(text_.end(), normalised.begin(), normalised.end());
        text_.insert(text_.end(), kLineBreak.begin(), kLineBreak.end());
    } else {
        text_.insert(text_.end(), kLineBreak.begin(), kLineBreak.end());
        text_.insert(text_.end(), normalised.begin(), normalised.end());
    }
    lineBreaks_ += breaks + 1;
    changed();
}

void ProjectDocument::SetText(std::string_view text) {
    const std::string normalised = normaliseLineBreaks(text);
    const auto breaks =
        static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), '\n'));
    replace(Buffer(normalised.begin(), normalised.end()), breaks);
}

void ProjectDocument::ReplaceRange(std::size_t offset, std::size_t count, std::string_view text) {
    // An offset past the end appends, and clamping it first keeps the subtraction below from
    // wrapping. The range must not end inside a CR LF pair either, or half of it would stay behind
    // and lineBreaks_ would no longer match.
    offset = std::min(offset, text_.size());
    count = std::min(count, text_.size() - offset);
    const std::string normalised = normaliseLineBreaks(text);
    const auto first = text_.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    if (std::equal(first, last, normalised.begin(), normalised.end())) {
        return;
    }
    // Counted before the copy below overwrites these bytes.
    const auto removedBreaks = static_cast<std::size_t>(std::count(first, last, '\n'));
    const auto addedBreaks =
        static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), '\n'));
    // Overwrites what it can in place, so that a same-length edit moves nothing after it.
    const std::size_t common = std::min(count, normalised.size());
    // Five bytes replaced by two: two are overwritten and three erased. Two replaced by five: two
    // are overwritten and three inserted at `last`.
    std::copy_n(normalised.begin(), common, first);
    if (count > common) {
        text_.erase(first + static_cast<std::ptrdiff_t>(common), last);
    } else {
        text_.insert(last, normalised.begin() + static_cast<std::ptrdiff_t>(common),
                     normalised.end());
    }
    lineBreaks_ = lineBreaks_ - removedBreaks + addedBreaks;
    changed();
}

// `lineBreaks` must be the number of pairs in `text`. An equal text returns early without calling
// the handler; otherwise both members are set before the handler runs, so it sees them agree.
void ProjectDocument::replace(Buffer&& text, std::size_t lineBreaks) {
    if (std::string_view(text.data(), text.size()) == Text()) {
        return;
    }
    text_ = std::move(text);
    lineBreaks_ = lineBreaks;
    changed();
}

void ProjectDocument::changed() const {
    if (onChanged_) {
        onChanged_();
    }
}

}  // namespace tovrin

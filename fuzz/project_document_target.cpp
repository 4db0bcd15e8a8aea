// SPDX-License-Identifier: GPL-2.0-or-later
// Loads arbitrary bytes as a project file and holds every line operation to the plain rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "failures.h"
#include "fuzz_check.h"
#include "project_document.h"
#include "reference_lines.h"
#include "scratch_file.h"

namespace {

using tovrin::ProjectDocument;

constexpr std::string_view kCrLf = "\r\n";

bool endsWithBreak(std::string_view text) {
    return text.size() >= 2 && text.substr(text.size() - 2) == kCrLf;
}

void checkLines(const ProjectDocument& document, const std::string& expected) {
    const auto lines = tovrin::fuzz::referenceLines(expected);
    TOVRIN_FUZZ_CHECK(document.LineCount() == lines.size());
    // LineAt walks from the start, so every line of a long text costs quadratic time: the first
    // and last lines are all read, the middle ones at a stride.
    constexpr std::size_t kEnds = 128;
    for (std::size_t n = 0; n < lines.size();
         n += n < kEnds || n + kEnds >= lines.size() ? 1 : 17) {
        const std::string line = document.LineAt(n);
        TOVRIN_FUZZ_CHECK(line == lines[n].substr(0, ProjectDocument::kMaxLineLength));
    }
    TOVRIN_FUZZ_CHECK(document.LineAt(lines.size()).empty());
    TOVRIN_FUZZ_CHECK(document.LineAt(lines.size() + 7).empty());
}

// The lines appended one by one give the text back, with a closing break. (Taken from the plain
// split: LineAt was held to it above, and reading every line through it is quadratic.)
void checkAppendRebuilds(const ProjectDocument& document, const std::string& expected) {
    ProjectDocument rebuilt;
    rebuilt.SetText("left over");
    rebuilt.ClearText();
    TOVRIN_FUZZ_CHECK(rebuilt.Text().empty() && rebuilt.LineCount() == 0);
    for (const std::string& line : tovrin::fuzz::referenceLines(expected)) {
        rebuilt.AppendLine(line);
    }
    const std::string whole =
        expected.empty() || endsWithBreak(expected) ? expected : expected + std::string(kCrLf);
    TOVRIN_FUZZ_CHECK(rebuilt.Text() == whole);
    TOVRIN_FUZZ_CHECK(rebuilt.LineCount() == document.LineCount());
}

// A document too small for the text refuses it and keeps what it held.
void checkCapacity(const tovrin::fuzz::ScratchFile& file, const std::string& expected) {
    if (expected.empty()) {
        return;
    }
    ProjectDocument small(expected.size() - 1);
    small.SetText("kept");
    bool refused = false;
    try {
        small.LoadFile(file.path());
    } catch (const tovrin::EInvalidOperation& failure) {
        refused = failure.Message() == "Text exceeds memo capacity";
    }
    TOVRIN_FUZZ_CHECK(refused);
    TOVRIN_FUZZ_CHECK(small.Text() == "kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tovrin::fuzz::ScratchFile file(".nvk");
    file.write(data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string expected = tovrin::fuzz::referenceNormalised(input);

    // Exactly as large as the text: it still fits. (Each load costs a clean 256 KiB read buffer,
    // which the sanitizers make slow, so the loads are few.)
    ProjectDocument document(expected.size());
    document.SetText("before\rthe load");
    document.LoadFile(file.path());
    TOVRIN_FUZZ_CHECK(document.Text() == expected);
    checkLines(document, expected);
    checkAppendRebuilds(document, expected);
    checkCapacity(file, expected);

    // Typing the same bytes into a view gives the same document.
    ProjectDocument typed;
    typed.SetText(input);
    TOVRIN_FUZZ_CHECK(typed.Text() == expected);
    TOVRIN_FUZZ_CHECK(typed.LineCount() == document.LineCount());
    return 0;
}

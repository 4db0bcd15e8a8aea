// SPDX-License-Identifier: GPL-2.0-or-later
// The dictionaries the editor's spelling looks words up in: Hunspell's Russian and English ones,
// and the author's own word list, the one file the spelling keeps.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Hunhandle;

namespace tovrin::editor {

enum class WordLanguage { Russian, English };

class SpellingDictionaries {
public:
    // Loads ru_RU and en_US from `folder`, and the words of `personalFile` (UTF-8, one a line),
    // which need not exist. A dictionary that is missing or not in UTF-8 finds every word of its
    // language correct. Loading the Russian one takes a noticeable moment: do it off the window's
    // thread.
    SpellingDictionaries(const std::string& folder, std::string personalFile);
    ~SpellingDictionaries();

    // The same, loaded once for the views of this process: a view of the same folder and word
    // list that asks while they load waits for that load, and one that asks later gets them at
    // once. The last ones loaded are kept for the next view.
    static std::shared_ptr<SpellingDictionaries> shared(const std::string& folder,
                                                        const std::string& personalFile);
    SpellingDictionaries(const SpellingDictionaries&) = delete;
    SpellingDictionaries& operator=(const SpellingDictionaries&) = delete;

    // The word in UTF-8.
    bool isCorrect(std::string_view word, WordLanguage language) const;
    // At most `most` words the misspelt `word` may have meant, likeliest first.
    std::vector<std::string> suggestions(std::string_view word, WordLanguage language,
                                         std::size_t most) const;
    // The word counts as correct from now on, here and in later runs; false when the personal
    // word list could not be written (it is still correct for this run).
    bool addPersonalWord(std::string_view word);

private:
    Hunhandle* dictionary(WordLanguage language) const;

    Hunhandle* russian_ = nullptr;
    Hunhandle* english_ = nullptr;
    std::string personalFile_;
};

}  // namespace tovrin::editor

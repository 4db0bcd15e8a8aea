// SPDX-License-Identifier: GPL-2.0-or-later
#include "spelling_dictionaries.h"

#include <hunspell.h>

#include <filesystem>
#include <string_view>

#include "personal_word_list.h"

namespace tovrin::editor {
namespace {

// The kit's own names, which no dictionary knows.
constexpr std::string_view kKitWords[] = {"Tovrin", "TovrinEngine", "Товрин", "Зорвел"};

// Builds the two paths from the name, so "ru_RU" needs both ru_RU.aff and ru_RU.dic in the folder.
// Null stands for every way a dictionary can be unusable, and the methods below test for it. A
// handle that is returned belongs to the caller, who must destroy it.
Hunhandle* load(const std::string& folder, const char* name) {
    const std::string aff = folder + '/' + name + ".aff";
    const std::string dic = folder + '/' + name + ".dic";
    // With an error code the checks do not throw: a folder that cannot be looked into counts as a
    // missing dictionary.
    std::error_code error;
    if (!std::filesystem::is_regular_file(aff, error) ||
        !std::filesystem::is_regular_file(dic, error)) {
        return nullptr;
    }
    Hunhandle* handle = Hunspell_create(aff.c_str(), dic.c_str());
    // Words come in UTF-8; a dictionary in another encoding would misread them.
    if (handle != nullptr && std::string_view(Hunspell_get_dic_encoding(handle)) != "UTF-8") {
        Hunspell_destroy(handle);
        return nullptr;
    }
    return handle;
}

}  // namespace

SpellingDictionaries::SpellingDictionaries(const std::string& folder, std::string personalFile)
    : russian_(load(folder, "ru_RU")),
      english_(load(folder, "en_US")),
      personalFile_(std::move(personalFile)) {
    // A word goes into both dictionaries, since its language is not examined here; a dictionary
    // that did not load is passed over.
    const auto addEverywhere = [this](const std::string& word) {
        for (Hunhandle* handle : {russian_, english_}) {
            if (handle != nullptr) {
                Hunspell_add(handle, word.c_str());
            }
        }
    };
    for (const std::string_view word : kKitWords) {
        addEverywhere(std::string(word));
    }
    for (const std::string& word : readPersonalWords(personalFile_)) {
        addEverywhere(word);
    }
}

SpellingDictionaries::~SpellingDictionaries() {
    for (Hunhandle* handle : {russian_, english_}) {
        if (handle != nullptr) {
            Hunspell_destroy(handle);
        }
    }
}

Hunhandle* SpellingDictionaries::dictionary(WordLanguage language) const {
    return language == WordLanguage::Russian ? russian_ : english_;
}

bool SpellingDictionaries::isCorrect(std::string_view word, WordLanguage language) const {
    Hunhandle* handle = dictionary(language);
    // Hunspell needs a terminated string, which a view does not promise, hence the copy.
    return handle == nullptr || Hunspell_spell(handle, std::string(word).c_str()) != 0;
}

std::vector<std::string> SpellingDictionaries::suggestions(std::string_view word,
                                                           WordLanguage language,
                                                           std::size_t most) const {
    std::vector<std::string> found;
    Hunhandle* handle = dictionary(language);
    if (handle == nullptr) {
        return found;
    }
    char** list = nullptr;
    // Hunspell allocates the list and its strings, so they are copied out before it is freed.
    const int count = Hunspell_suggest(handle, &list, std::string(word).c_str());
    for (int i = 0; i < count && found.size() < most; ++i) {
        found.emplace_back(list[i]);
    }
    // Freed with the full count, not the number copied: of ten suggestions with `most` at 6, six
    // are returned and all ten released.
    Hunspell_free_list(handle, &list, count);
    return found;
}

bool SpellingDictionaries::addPersonalWord(std::string_view word) {
    const std::string added(word);
    for (Hunhandle* handle : {russian_, english_}) {
        if (handle != nullptr) {
            // Added in memory before the file is written, so the word counts as correct even when
            // the write fails.
            Hunspell_add(handle, added.c_str());
        }
    }
    return appendPersonalWord(personalFile_, added);
}

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
#include "spelling_dictionaries.h"

#include <hunspell.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "personal_word_list.h"

namespace tovrin::editor {
namespace {

// The kit's own names, which no dictionary knows.
constexpr std::string_view kKitWords[] = {"Tovrin", "TovrinEngine", "Товрин", "Зорвел"};

Hunhandle* load(const std::string& folder, const char* name) {
    const std::string aff = folder + '/' + name + ".aff";
    const std::string dic = folder + '/' + name + ".dic";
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

// What tells one state of a file from another without opening it.
struct FileStamp {
    dev_t device;
    ino_t inode;
    mode_t mode;
    off_t size;
    timespec modified;

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && mode == other.mode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileStamp{status.st_dev, status.st_ino, status.st_mode, status.st_size, status.st_mtim};
}

}  // namespace

SpellingDictionaries::SpellingDictionaries(const std::string& folder, std::string personalFile)
    : russian_(load(folder, "ru_RU")),
      english_(load(folder, "en_US")),
      personalFile_(std::move(personalFile)) {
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

std::shared_ptr<SpellingDictionaries> SpellingDictionaries::shared(
    const std::string& folder, const std::string& personalFile) {
    // Held while loading, so that two views never load the same dictionaries side by side.
    static std::mutex loading;
    static std::string lastFolder;
    static std::string lastPersonalFile;
    static std::optional<FileStamp> lastStamp;
    static std::shared_ptr<SpellingDictionaries> last;
    const std::lock_guard lock(loading);
    // A word list that another editor wrote to since, or that is another file now, is read anew.
    const std::optional<FileStamp> stamp = stampOf(personalFile);
    if (!last || lastFolder != folder || lastPersonalFile != personalFile || lastStamp != stamp) {
        last.reset();  // one set of dictionaries at a time
        last = std::make_shared<SpellingDictionaries>(folder, personalFile);
        lastFolder = folder;
        lastPersonalFile = personalFile;
        lastStamp = stamp;
    }
    return last;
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
    const int count = Hunspell_suggest(handle, &list, std::string(word).c_str());
    for (int i = 0; i < count && found.size() < most; ++i) {
        found.emplace_back(list[i]);
    }
    Hunspell_free_list(handle, &list, count);
    return found;
}

bool SpellingDictionaries::addPersonalWord(std::string_view word) {
    const std::string added(word);
    for (Hunhandle* handle : {russian_, english_}) {
        if (handle != nullptr) {
            Hunspell_add(handle, added.c_str());
        }
    }
    return appendPersonalWord(personalFile_, added);
}

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
// Loads a part of the program that is kept out of start-up: a module of our own, found where the
// dynamic loader looks for the program's libraries (its run path names the build tree's module
// folder, or the one beside the installed program).
#pragma once

#include <string>

namespace tovrin::modules {

struct ModuleEntry {
    // The entry point, or null when the module or the entry could not be loaded.
    void* address = nullptr;
    // Why not, in the dynamic loader's words.
    std::string failure;
};

// The full name of a file in the module folder, or empty when it is found nowhere.
std::string findModuleFile(const std::string& fileName);

// The module stays loaded until the program ends: its code may back objects that live as long.
ModuleEntry loadModuleEntry(const std::string& fileName, const char* entryName);

// The entry as the function type `Entry`; fails with `Failure` carrying the loader's words.
template <typename Entry, typename Failure>
Entry requireModuleEntry(const std::string& fileName, const char* entryName) {
    const ModuleEntry entry = loadModuleEntry(fileName, entryName);
    if (entry.address == nullptr) {
        throw Failure(entry.failure);
    }
    return reinterpret_cast<Entry>(entry.address);
}

}  // namespace tovrin::modules

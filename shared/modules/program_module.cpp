// SPDX-License-Identifier: GPL-2.0-or-later
#include "program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace tovrin::modules {
namespace {

// The folders the dynamic loader searches for the program's own libraries, in its order. Asked of
// the loader rather than left to dlopen: a sanitizer's dlopen wrapper would search its own run
// path instead of ours.
std::vector<std::string> librarySearchPath() {
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, RTLD_LAZY);
    if (program == nullptr) {
        return folders;
    }
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i) {
                folders.emplace_back(info->dls_serpath[i].dls_name);
            }
        }
    }
    dlclose(program);
    return folders;
}

void* openModule(const std::string& fileName) {
    const std::string path = findModuleFile(fileName);
    // Found nowhere: the loader's own search, for its own words.
    return dlopen(path.empty() ? fileName.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::string findModuleFile(const std::string& fileName) {
    for (const std::string& folder : librarySearchPath()) {
        std::string path = folder + '/' + fileName;
        if (access(path.c_str(), F_OK) == 0) {
            return path;
        }
    }
    return {};
}

ModuleEntry loadModuleEntry(const std::string& fileName, const char* entryName) {
    void* module = openModule(fileName);
    if (module == nullptr) {
        const char* failure = dlerror();
        return {nullptr, failure != nullptr ? failure : fileName + ": cannot be loaded"};
    }
    dlerror();
    void* entry = dlsym(module, entryName);
    if (entry == nullptr) {
        const char* failure = dlerror();
        return {nullptr, failure != nullptr ? failure : std::string(entryName) + ": no such entry"};
    }
    return {entry, {}};
}

}  // namespace tovrin::modules

// Finds and loads orv-cli's private modules (PrivateModule.h).
#include "PrivateModule.h"

#include "core/Version.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#ifndef ORV_PRIVATE_MODULE_DIR
#error "ORV_PRIVATE_MODULE_DIR names the modules' folder relative to the program's"
#endif

namespace orv::cli {
namespace {

// The program's own folder, from the kernel (symbolic links resolved).
std::filesystem::path programFolder() {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing. The failure becomes an empty
    // path, which LoadPrivateModule tests before it builds its candidates.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

} // namespace

const void* LoadPrivateModule(const char* fileName, const char* entryName, const char* need,
                              bool (*sameBuild)(const void* entry)) {
    const std::filesystem::path folder = programFolder();
    if (folder.empty()) {
        std::cerr << need << ", and the program's own folder is not known\n";
        return nullptr;
    }
    // Beside the program, else the installed layout's private library folder.
    const std::filesystem::path candidates[] = {
        folder / fileName, (folder / ORV_PRIVATE_MODULE_DIR / fileName).lexically_normal()};
    // The first candidate that exists decides. Once a file is found, a failure to load it or a
    // refusal by sameBuild ends the search, so a stale module beside the program is reported and
    // not passed over for the installed one.
    for (const std::filesystem::path& path : candidates) {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        // RTLD_NOW resolves the module's functions here, so a missing symbol fails with the
        // message below and not in the middle of a command. RTLD_LOCAL keeps the module's symbols
        // from serving libraries loaded later.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            std::cerr << need << ", which could not be loaded: " << (why ? why : path.c_str())
                      << "\n";
            return nullptr;
        }
        using EntryFunction = const void* (*)();
        const auto entry = reinterpret_cast<EntryFunction>(::dlsym(handle, entryName));
        const void* module = entry ? entry() : nullptr;
        // A missing entry function leaves module null, and null is tested first, so sameBuild is
        // not called with a null pointer.
        if (module == nullptr || !sameBuild(module)) {
            std::cerr << "orv-cli: " << path.string()
                      << ": this module belongs to another build of orv-cli " << kVersion << "\n";
            ::dlclose(handle);
            return nullptr;
        }
        return module; // kept loaded until the process ends
    }
    std::cerr << need << " (" << fileName << "), which is neither in "
              << candidates[0].parent_path().string() << " nor in "
              << candidates[1].parent_path().string() << "\n";
    return nullptr;
}

} // namespace orv::cli

// Finds and loads orv-cli's drawing module (Drawing.h).
#include "Drawing.h"

#include "core/Version.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#ifndef ORV_DRAWING_MODULE_DIR
#error "ORV_DRAWING_MODULE_DIR names the module's folder relative to the program's"
#endif

namespace orv::cli {
namespace {

// Set by DrawingAvailable and read by StartDrawing, which gives nothing while it is null.
const DrawingModuleEntry* loaded = nullptr;

// The program's own folder, from the kernel (symbolic links resolved), so
// that neither the working folder nor the environment decide what is loaded.
std::filesystem::path programFolder() {
    // An error leaves an empty path instead of throwing, and load() reports that case.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// Compares sizes as well as version and revision, because objects such as SimulationResult cross
// the boundary by reference and both sides must lay them out alike.
bool sameBuild(const DrawingModuleEntry& entry) {
    return entry.Revision == kDrawingRevision && entry.Version != nullptr &&
           std::strcmp(entry.Version, kVersion) == 0 &&
           std::equal(std::begin(kDrawingLayout), std::end(kDrawingLayout),
                      std::begin(entry.Layout)) &&
           entry.Start != nullptr;
}

constexpr const char* kNeed = "orv-cli: pictures and printouts need orv-cli's drawing module";

// Returns the module's entry, or null after one message on stderr.
const DrawingModuleEntry* load() {
    const std::filesystem::path folder = programFolder();
    if (folder.empty()) {
        std::cerr << kNeed << ", and the program's own folder is not known\n";
        return nullptr;
    }
    // Beside the program (the build tree, a flat install), else the
    // installed layout's private library folder.
    const std::filesystem::path candidates[] = {
        folder / kDrawingModuleName,
        (folder / ORV_DRAWING_MODULE_DIR / kDrawingModuleName).lexically_normal()};
    // Only an absent file leads on to the next folder. One that exists but fails to load, or is
    // from another build, ends the search with its own message and is not passed over for the
    // second folder.
    for (const std::filesystem::path& path : candidates) {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        // RTLD_NOW resolves functions at once, so an unresolved one fails here with a message and
        // not in the middle of drawing; RTLD_LOCAL keeps the module's symbols from serving
        // libraries loaded later.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            std::cerr << kNeed << ", which could not be loaded: " << (why ? why : path.c_str())
                      << "\n";
            return nullptr;
        }
        using EntryFunction = const DrawingModuleEntry* (*)();
        const auto entry = reinterpret_cast<EntryFunction>(::dlsym(handle, kDrawingEntryName));
        const DrawingModuleEntry* module = entry ? entry() : nullptr;
        // A missing export and a null entry are reported in the same way as a mismatch.
        if (module == nullptr || !sameBuild(*module)) {
            std::cerr << "orv-cli: " << path.string()
                      << ": this drawing module belongs to another build of orv-cli " << kVersion
                      << "\n";
            ::dlclose(handle);
            return nullptr;
        }
        return module; // kept loaded until the process ends
    }
    std::cerr << kNeed << " (" << kDrawingModuleName << "), which is neither in "
              << candidates[0].parent_path().string() << " nor in "
              << candidates[1].parent_path().string() << "\n";
    return nullptr;
}

} // namespace

bool DrawingAvailable() {
    // Initialised on the first call only, so a failed load is neither retried nor reported twice.
    static const DrawingModuleEntry* const module = load();
    loaded = module;
    return module != nullptr;
}

std::unique_ptr<DrawingSession> StartDrawing() {
    if (loaded == nullptr)
        return nullptr;
    // The raw pointer from the module passes into the caller's ownership.
    return std::unique_ptr<DrawingSession>(loaded->Start());
}

} // namespace orv::cli

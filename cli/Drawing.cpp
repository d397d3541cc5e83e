// Loads orv-cli's drawing module (Drawing.h).
#include "Drawing.h"

#include "PrivateModule.h"

#include "core/Version.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace orv::cli {
namespace {

// Null until DrawingAvailable has loaded a matching module; StartDrawing relies on it.
const DrawingModuleEntry* loaded = nullptr;

// Given to LoadPrivateModule as its check, hence the untyped pointer. Version is tested for null
// before strcmp reads it.
bool sameBuild(const void* module) {
    const auto& entry = *static_cast<const DrawingModuleEntry*>(module);
    return entry.Revision == kDrawingRevision && entry.Version != nullptr &&
           std::strcmp(entry.Version, kVersion) == 0 &&
           std::equal(std::begin(kDrawingLayout), std::end(kDrawingLayout),
                      std::begin(entry.Layout)) &&
           entry.Start != nullptr;
}

} // namespace

bool DrawingAvailable() {
    // A static local, so loading is tried once and later calls repeat the first answer, failure
    // included.
    static const void* const module =
        LoadPrivateModule(kDrawingModuleName, kDrawingEntryName,
                          "orv-cli: pictures and printouts need orv-cli's drawing module",
                          sameBuild);
    loaded = static_cast<const DrawingModuleEntry*>(module);
    return loaded != nullptr;
}

std::unique_ptr<DrawingSession> StartDrawing() {
    if (loaded == nullptr)
        return nullptr;
    // Start returns a raw pointer, which the caller owns from here on.
    return std::unique_ptr<DrawingSession>(loaded->Start());
}

} // namespace orv::cli

// Loads orv-cli's locale module (SystemLocale.h).
#include "SystemLocale.h"

#include "PrivateModule.h"

#include "core/Version.h"

#include <cstring>

namespace orv::cli {
namespace {

// The revision is tested first, since an equal revision is what vouches for the other fields; a
// null version must be ruled out before strcmp reads it.
bool sameBuild(const void* module) {
    const auto& entry = *static_cast<const LocaleModuleEntry*>(module);
    return entry.Revision == kLocaleRevision && entry.Version != nullptr &&
           std::strcmp(entry.Version, kVersion) == 0 && entry.System != nullptr;
}

} // namespace

std::optional<Separators> TextSeparators() {
    // As a static local this runs once per process, and a failed load is remembered as null, so
    // later calls return nothing without a second try.
    static const auto* const module = static_cast<const LocaleModuleEntry*>(
        LoadPrivateModule(kLocaleModuleName, kLocaleEntryName,
                          "orv-cli: numbers in the system's format need orv-cli's locale module",
                          sameBuild));
    if (module == nullptr)
        return std::nullopt;
    return module->System();
}

} // namespace orv::cli

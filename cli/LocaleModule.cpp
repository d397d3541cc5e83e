// orv-cli's locale module (SystemLocale.h): the system's number separators
// through Qt Core.  Built as orv-cli-loc.so; the one exported name is
// orv_cli_locale_module.
#include "SystemLocale.h"

#include "charts/NumberLocale.h"
#include "core/Version.h"

namespace orv::cli {
namespace {

Separators system() {
    return SystemSeparators();
}

const LocaleModuleEntry kEntry{kLocaleRevision, kVersion, &system};

} // namespace
} // namespace orv::cli

extern "C" __attribute__((visibility("default"))) const void* orv_cli_locale_module() {
    return &orv::cli::kEntry;
}

// The system's number separators for orv-cli's text output, as the windows
// read them (charts/NumberLocale.h: Qt's view of the locale).  Qt Core and the
// libraries it brings cost more to load than all the rest of orv-cli's
// start-up, so they live in a private module (orv-cli-loc.so,
// LocaleModule.cpp; PrivateModule.h) that only the commands that print or
// read numbers in the system's way load: the JSON, --version and convert
// load no Qt library at all.
#pragma once

#include "core/Numbers.h"

#include <optional>

namespace orv::cli {

// The system's separators, from the locale module (loaded once); nothing
// after the message on stderr when it is missing, cannot be loaded or
// belongs to another build.
std::optional<Separators> TextSeparators();

// What orv-cli and its locale module must agree on.
struct LocaleModuleEntry {
    int Revision = 0;
    const char* Version = nullptr;
    Separators (*System)() = nullptr;
};

// Raise when anything above changes.
inline constexpr int kLocaleRevision = 1;

// The module's one exported function, and its file name.
inline constexpr const char* kLocaleEntryName = "orv_cli_locale_module";
inline constexpr const char* kLocaleModuleName = "orv-cli-loc.so";

} // namespace orv::cli

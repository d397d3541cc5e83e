// orv-cli's private modules: what only some commands need, with the libraries
// it needs, in shared objects of their own that orv-cli loads when a command
// needs them (Drawing.h: pictures and printouts; SystemLocale.h: the system's
// number separators).  A module is found beside the program (the build tree,
// a flat install) or in the private library folder of the installed layout
// (ORV_PRIVATE_MODULE_DIR below the program's folder), never through a
// search path, so that neither the working folder nor the environment decide
// what is loaded.
#pragma once

namespace orv::cli {

// Loads the module `fileName` (once per process and name is the caller's
// business) and returns what its function `entryName` returns, when
// `sameBuild` accepts it.  Nothing after the message on stderr, which begins
// with `need` ("orv-cli: pictures and printouts need orv-cli's drawing module")
// when the module is missing or cannot be loaded.
const void* LoadPrivateModule(const char* fileName, const char* entryName, const char* need,
                              bool (*sameBuild)(const void* entry));

} // namespace orv::cli

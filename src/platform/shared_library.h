// Libraries loaded while the program runs (cairo for SVG and PDF export): the one place that
// opens them and looks up their functions.
//
// Owns no state: a library once opened stays loaded.
#pragma once

#include <string>

namespace platform {

// Opens the shared library `name` (a name such as "libcairo.so.2") with its symbols resolved at
// once and kept to itself. Returns nullptr, with *error set to why, when it cannot be loaded.
// A library once opened stays loaded.
void* OpenSharedLibrary(const char* name, std::string* error);

// The address of `symbol` in a library OpenSharedLibrary returned, or nullptr when it has none.
void* SharedLibrarySymbol(void* library, const char* symbol);

}  // namespace platform

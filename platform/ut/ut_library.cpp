/* ut_library.cpp — loading shared libraries and finding their symbols,
 * quietly: failures leave their reason for utLastLibraryError.
 */
#include <dlfcn.h>

#include <string>

#include "ut.h"

namespace {
std::string g_lastError;

// dlerror returns null when it has nothing to report, for example for a symbol whose address is
// itself null; the fallback then stands in.
void noteError(const char *fallback) {
    const char *why = dlerror();
    g_lastError = why ? why : fallback;
}
}  // namespace

void *utLoadLibrary(const char *name, int *error) {
    if (error) *error = 0;
    if (!name || !*name) {
        g_lastError = "No library name given.";
        if (error) *error = 1;
        return nullptr;
    }
    // Drops any older message, so that noteError can only pick up one from the call below.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded later.
    void *lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        noteError("The library could not be loaded.");
        if (error) *error = 1;
        return nullptr;
    }
    g_lastError.clear();
    return lib;
}

void *utFindSymbolInLibrary(void *library, const char *symbol) {
    if (!library || !symbol) {
        g_lastError = "No library or symbol given.";
        return nullptr;
    }
    dlerror();
    void *p = dlsym(library, symbol);
    if (!p) noteError("The symbol was not found.");
    return p;
}

void utUnloadLibrary(void *library) {
    if (library) dlclose(library);
}

const char *utLastLibraryError() { return g_lastError.c_str(); }

void *utGetProcAddress(void *library, const char *symbol) { return utFindSymbolInLibrary(library, symbol); }
void utFreeLibrary(void *library) { utUnloadLibrary(library); }

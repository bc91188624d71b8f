/* fuzz_vfl.cpp — the variable-file reader on any file.
 *
 * The input is the file itself.  Every variable the reader gives back must
 * be a value the writer can store again and that reads back the same,
 * under the same name; whatever the file holds, reading ends without an
 * error or a crash.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vfl.h"

namespace {

[[noreturn]] void wrong(const char *what, const char *name) {
    std::fprintf(stderr, "kdfuzz: %s (variable \"%s\")\n", what, name ? name : "");
    std::abort();
}

/* A file of this process's own, removed when the process ends. */
struct TempFile {
    std::string path;
    explicit TempFile(const char *tag) : path(std::string("/tmp/kdfuzz_vfl_") + std::to_string(getpid()) + "_" + tag) {}
    ~TempFile() { std::remove(path.c_str()); }
};

bool write_file(const std::string &path, const uint8_t *data, size_t size) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

/* The value written alone to a file of its own and read back. */
void check_round_trip(const char *name, const vxArray *value, const std::string &path) {
    vflFile *out = vflOpen(path.c_str(), "w");
    if (!out) std::abort();
    if (!vflPutVariable(out, name, value)) wrong("a value read could not be written again", name);
    if (!vflClose(out)) std::abort();
    vflFile *in = vflOpen(path.c_str(), "r");
    if (!in) wrong("a file just written does not open", name);
    const char *again = nullptr;
    vxArray *copy = vflGetNextVariable(in, &again);
    if (!copy) wrong("a value just written does not read back", name);
    if (std::string(again ? again : "") != name) wrong("the name read back differs", name);
    if (!vxAreMatricesEqualNanOptional(value, copy, 1)) wrong("the value read back differs", name);
    if (vflGetNextVariable(in, &again)) wrong("a file of one variable gave two", name);
    vflClose(in);
    vxDestroyArray(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const TempFile inputFile("in"), againFile("again");
    const std::string &input = inputFile.path, &again = againFile.path;
    if (size > 1 << 16 || !write_file(input, data, size)) return 0;
    vxTemporaryScope scope;
    vflFile *file = vflOpen(input.c_str(), "r");
    if (!file) return 0;
    const char *name = nullptr;
    for (int n = 0; n < 64; ++n) {
        vxArray *value = vflGetNextVariable(file, &name);
        if (!value) break;
        if (!name || !*name) wrong("a variable without a name", name);
        const std::string kept = name;
        check_round_trip(kept.c_str(), value, again);
        vxDestroyArray(value);
    }
    vflClose(file);
    return 0;
}

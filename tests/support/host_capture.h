/* What a piece of test code makes the host say: its output, the message of
 * the error it raises, the warning it gives. */
#pragma once

#include <cstdio>
#include <string>

#include "ut.h"
#include "vx.h"

namespace kdtest {

/* The host's output while f runs. */
template <typename F>
std::string outputOf(F &&f) {
    std::FILE *file = std::tmpfile();
    utSetOutputStream(file);
    try {
        f();
    } catch (...) {
        utSetOutputStream(stdout);
        std::fclose(file);
        throw;
    }
    utSetOutputStream(stdout);
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, n);
    std::fclose(file);
    return out;
}

/* The message of the host error f raises, or "" when none. */
template <typename F>
std::string errorOf(F &&f) {
    try {
        f();
    } catch (const HostError &e) {
        return e.message();
    }
    return "";
}

/* The warning f gives ("" when none). */
template <typename F>
std::string warningOf(F &&f) {
    vxSetLastWarning("", "");
    f();
    return vxGetLastWarnMsg();
}

}  // namespace kdtest

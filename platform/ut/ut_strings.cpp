/* ut_strings.cpp — string helpers and the host's output stream. */
#include <regex.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ut.h"

namespace {
const char *orEmpty(const char *s) { return s ? s : ""; }
int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

std::FILE *g_output = nullptr;
bool g_outputSet = false;
}  // namespace

int utStrcmp(const char *a, const char *b) { return std::strcmp(orEmpty(a), orEmpty(b)); }

int utStrcmpi(const char *a, const char *b) { return utStrncmpi(a, b, static_cast<size_t>(-1)); }

int utStrncmpi(const char *a, const char *b, size_t n) {
    a = orEmpty(a);
    b = orEmpty(b);
    for (size_t i = 0; i < n; ++i) {
        int ca = lower(a[i]), cb = lower(b[i]);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

size_t utStrlen(const char *s) { return s ? std::strlen(s) : 0; }

char *utLowerCase(char *s) {
    for (char *p = s; p && *p; ++p) *p = static_cast<char>(lower(*p));
    return s;
}

char *utUpperCase(char *s) {
    for (char *p = s; p && *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

bool utIsMultiByteCharSet() { return false; }
bool utIsMultiByteLead(int) { return false; }

/* POSIX extended expressions. */
bool utRegexp(const char *text, const char *pattern) {
    regex_t re;
    if (regcomp(&re, orEmpty(pattern), REG_EXTENDED | REG_NOSUB) != 0) return false;
    bool match = regexec(&re, orEmpty(text), 0, nullptr, 0) == 0;
    regfree(&re);
    return match;
}

int utVprintf(const char *fmt, va_list ap) {
    std::FILE *out = g_outputSet ? g_output : stdout;
    if (!out || !fmt) return 0;
    return std::vfprintf(out, fmt, ap);
}

int utPrintf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = utVprintf(fmt, ap);
    va_end(ap);
    return n;
}

void utSetOutputStream(std::FILE *stream) {
    g_output = stream;
    g_outputSet = true;
}

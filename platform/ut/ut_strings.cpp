/* ut_strings.cpp — string helpers, regular expressions and the host's
 * output stream. */
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ut.h"

namespace {
const char *orEmpty(const char *s) { return s ? s : ""; }

std::FILE *g_output = nullptr;
// Tells a stream set to null, which silences output, from none set yet, which means stdout.
bool g_outputSet = false;
}  // namespace

int utStrcmp(const char *a, const char *b) { return std::strcmp(orEmpty(a), orEmpty(b)); }

size_t utStrlen(const char *s) { return s ? std::strlen(s) : 0; }

char *utLowerCase(char *s) {
    for (char *p = s; p && *p; ++p) *p = static_cast<char>(utFoldCase(*p));
    return s;
}

char *utUpperCase(char *s) {
    // toupper is undefined for negative values other than EOF, which a plain char may hold.
    for (char *p = s; p && *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

bool utIsMultiByteCharSet() { return false; }
bool utIsMultiByteLead(int) { return false; }

/* ===================================================== regular expressions */

namespace {

/* Limits for patterns from users: backtracking steps of one match, memory
 * of one match and of one compiled pattern, nesting of parentheses. */
constexpr uint32_t kMatchLimit = 10000000;
// PCRE2 takes this limit in kibibytes: 64 * 1024 of them are 64 MiB.
constexpr uint32_t kMatchHeapKiB = 64 * 1024;
constexpr size_t kCompileMemory = size_t(64) << 20;
constexpr uint32_t kParensNesting = 250;

/* Memory through a budget: compiling a pattern may not take more than
 * kCompileMemory however long the pattern is. */
struct Budget {
    size_t used = 0;
    size_t limit = kCompileMemory;
};

// Each block is preceded by two size_t, the first holding its size, so that budgetFree can give
// back the right amount. Two are used where one would do to keep the returned address aligned. The
// header itself is not charged.
void *budgetMalloc(PCRE2_SIZE size, void *data) {
    auto *b = static_cast<Budget *>(data);
    // used never exceeds limit, so the subtraction cannot wrap; comparing used + size with limit
    // could.
    if (size > b->limit - b->used) return nullptr;
    auto *block = static_cast<size_t *>(std::malloc(size + sizeof(size_t) * 2));
    if (!block) return nullptr;
    block[0] = size;
    b->used += size;
    return block + 2;
}

void budgetFree(void *p, void *data) {
    if (!p) return;
    auto *block = static_cast<size_t *>(p) - 2;
    static_cast<Budget *>(data)->used -= block[0];
    std::free(block);
}

/* The pattern as messages quote it: long ones shortened. */
std::string quoted(const char *pattern) {
    std::string p = orEmpty(pattern);
    // 60 characters are kept whole; 61 become 57 and three dots, again 60.
    if (p.size() > 60) p = p.substr(0, 57) + "...";
    return "'" + p + "'";
}

void tell(char *message, size_t size, const std::string &text) {
    if (!message || size == 0) return;
    std::snprintf(message, size, "%s", text.c_str());
}

std::string pcreText(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "unknown error";
    return reinterpret_cast<const char *>(buffer);
}

/* The last pattern compiled, kept: a search applies one pattern to many
 * values. */
class Compiled {
public:
    Compiled() {
        // The contexts, the compiled code and the match data all draw on budget_ through this one.
        // PCRE2 keeps the address of budget_, so the object must stay where it is, and copying is
        // deleted.
        general_ = pcre2_general_context_create(budgetMalloc, budgetFree, &budget_);
        compile_ = pcre2_compile_context_create(general_);
        match_ = pcre2_match_context_create(general_);
        if (compile_) pcre2_set_parens_nest_limit(compile_, kParensNesting);
        if (match_) {
            pcre2_set_match_limit(match_, kMatchLimit);
            pcre2_set_heap_limit(match_, kMatchHeapKiB);
        }
    }
    ~Compiled() {
        // The pattern and match data go first, while budget_, which budgetFree updates, is still
        // alive.
        clear();
        pcre2_match_context_free(match_);
        pcre2_compile_context_free(compile_);
        pcre2_general_context_free(general_);
    }
    Compiled(const Compiled &) = delete;
    Compiled &operator=(const Compiled &) = delete;

    /* The code of pattern, or null with the fault told. */
    pcre2_code *get(const char *pattern, char *message, size_t size) {
        if (code_ && ok_ && pattern_ == pattern) return code_;
        if (!ok_ && pattern_ == pattern) {
            tell(message, size, error_);
            return nullptr;
        }
        clear();
        pattern_ = pattern;
        if (!general_ || !compile_ || !match_) return fail(message, size, "there is no memory to compile it");
        int code = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &code, &offset,
                              compile_);
        if (!code_) {
            std::string why = pcreText(code);
            if (code == PCRE2_ERROR_HEAPLIMIT || code == PCRE2_ERROR_NOMEMORY)
                why = "it needs more memory than a pattern may take";
            // PCRE2 counts the offset from 0, the message from 1: offset 4 is told as character 5.
            return fail(message, size, why + " at character " + std::to_string(offset + 1));
        }
        // One pair of offsets is enough, as only whether the text matches is asked, not where its
        // groups lie.
        data_ = pcre2_match_data_create(1, general_);
        if (!data_) return fail(message, size, "there is no memory to match it");
        // Set last, so that code is reused only when its match data exists too.
        ok_ = true;
        return code_;
    }
    pcre2_match_data *data() { return data_; }
    pcre2_match_context *context() { return match_; }

private:
    pcre2_code *fail(char *message, size_t size, const std::string &why) {
        // Code may already exist here, when creating its match data failed.
        if (code_) pcre2_code_free(code_);
        code_ = nullptr;
        ok_ = false;
        error_ = "Invalid regular expression " + quoted(pattern_.c_str()) + ": " + why;
        tell(message, size, error_);
        return nullptr;
    }
    void clear() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
        data_ = nullptr;
        code_ = nullptr;
        ok_ = false;
        pattern_.clear();
        error_.clear();
    }

    Budget budget_;
    pcre2_general_context *general_ = nullptr;
    pcre2_compile_context *compile_ = nullptr;
    pcre2_match_context *match_ = nullptr;
    pcre2_code *code_ = nullptr;
    pcre2_match_data *data_ = nullptr;
    bool ok_ = false;
    std::string pattern_, error_;
};

Compiled &compiled() {
    // One per thread, since a match writes into the match data. The code that get returns lasts
    // until that thread asks for another pattern.
    thread_local Compiled c;
    return c;
}

}  // namespace

bool utRegexpCheck(const char *pattern, char *message, size_t size) {
    return compiled().get(orEmpty(pattern), message, size) != nullptr;
}

// Returns 1 for a match, 0 for none and -1 when the pattern is invalid or a limit was reached,
// with the reason in message. The pattern may match anywhere in the text unless it anchors itself.
int utRegexpMatch(const char *text, const char *pattern, char *message, size_t size) {
    Compiled &c = compiled();
    pcre2_code *code = c.get(orEmpty(pattern), message, size);
    if (!code) return -1;
    const char *t = orEmpty(text);
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(t), std::strlen(t), 0, 0, c.data(), c.context());
    // Zero is a match too: PCRE2 returns it when the groups do not fit in the match data, as with
    // "(a)" and its single pair.
    if (rc >= 0) return 1;
    if (rc == PCRE2_ERROR_NOMATCH) return 0;
    std::string why;
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT: why = "matching it takes more steps than a match may take"; break;
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_NOMEMORY: why = "matching it needs more memory than a match may take"; break;
    case PCRE2_ERROR_DEPTHLIMIT: why = "matching it nests deeper than a match may"; break;
    default: why = pcreText(rc); break;
    }
    tell(message, size, "Regular expression " + quoted(pattern) + " cannot be matched: " + why);
    return -1;
}

// Errors count as no match here; callers that must tell them apart use utRegexpMatch.
bool utRegexp(const char *text, const char *pattern) { return utRegexpMatch(text, pattern, nullptr, 0) == 1; }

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

// The stream is not closed here or when replaced; it stays the caller's and must remain open while
// output may go to it.
void utSetOutputStream(std::FILE *stream) {
    g_output = stream;
    g_outputSet = true;
}

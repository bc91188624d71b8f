/* ut.h — the host's utility library: checked memory, strings, enumeration
 * tables, the object class registry, message tables, interrupts, IEEE
 * numbers and dynamic libraries.
 *
 * Divisions: memory; strings and output; numbers; enumeration tables; class
 * registry; message tables; interrupts; dynamic libraries.
 */
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct HObject; /* the library's handle object; the registry only passes it */

/* ------------------------------------------------------------------ memory */

/* Checked allocation: a failed allocation raises the host's out-of-memory
 * error (vxErrMsg(vxERR_OUT_OF_MEMORY)) and never returns null.  Zero-size
 * requests return a unique block.  Every allocation of the library and of the
 * array layer passes through one allocator, which counts them. */
void *utMalloc(size_t n);
void *utCalloc(size_t count, size_t size);
void *utRealloc(void *p, size_t n); /* on failure p stays valid, then the error */
void utFree(void *p);               /* null allowed */
char *utStrdup(const char *s);      /* null gives null */
/* The names some callers use for the same checked allocators. */
void *utMallocWithCheck(size_t n);
void *utCallocWithCheck(size_t count, size_t size);
/* Quiet variants for callers that recover from a failure themselves: null on
 * failure, no error. */
void *utTryMalloc(size_t n);
void *utTryCalloc(size_t count, size_t size);
void *utTryRealloc(void *p, size_t n);
char *utTryStrdup(const char *s);
/* Allocations made through the allocator since the process started. */
uint64_t utAllocationCount();

/* ------------------------------------------------------ strings and output */

/* The C locale's lower case, without a call per character. */
inline int utFoldCase(char c) {
    const unsigned u = static_cast<unsigned char>(c);
    return static_cast<int>(u - 'A' < 26u ? u + ('a' - 'A') : u);
}

/* Null pointers compare as "".  The case-blind comparison is inline: name
 * lookups make several per property access. */
int utStrcmp(const char *a, const char *b);
inline int utStrncmpi(const char *a, const char *b, size_t n) {
    if (!a) a = "";
    if (!b) b = "";
    for (size_t i = 0; i < n; ++i) {
        const int ca = utFoldCase(a[i]), cb = utFoldCase(b[i]);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}
inline int utStrcmpi(const char *a, const char *b) { return utStrncmpi(a, b, static_cast<size_t>(-1)); }
size_t utStrlen(const char *s);
char *utLowerCase(char *s); /* in place; returns s */
char *utUpperCase(char *s);
/* The host runs single-byte text: no character is a multibyte lead byte. */
bool utIsMultiByteCharSet();
bool utIsMultiByteLead(int c);
/* Regular expressions in the syntax users write (\\d, \\w, \\s, lazy
 * quantifiers, ...), made for patterns from outside: compiling and matching
 * stay within fixed limits of work and memory.
 * utRegexpMatch: 1 when pattern matches somewhere in text, 0 when not, -1
 * when the pattern is malformed or the match went past a limit; then
 * message (when given) receives what is wrong, naming the pattern. */
int utRegexpMatch(const char *text, const char *pattern, char *message, size_t size);
/* Whether pattern compiles; when not, message as above. */
bool utRegexpCheck(const char *pattern, char *message, size_t size);
/* utRegexpMatch as a truth value: a malformed pattern matches nothing. */
bool utRegexp(const char *text, const char *pattern);

/* The host's output (stdout unless changed; null silences it). */
int utPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int utVprintf(const char *fmt, va_list ap);
void utSetOutputStream(std::FILE *stream);

/* ----------------------------------------------------------------- numbers */

double utGetNaN();
double utGetInf();
double utGetEps();     /* distance from 1.0 to the next double */
double utGetRealMax(); /* largest finite double */
double utGetPI();
bool utIsNaN(double x);
bool utIsInf(double x);
bool utIsFinite(double x);
bool utFinite(double x);
/* Double to int: truncates toward zero, saturates at the int range, NaN
 * gives 0. */
int utDbl2Int(double x);
double utRound(double x); /* half away from zero */
/* Sine and cosine of degrees, exact at multiples of 90. */
double utSinD(double degrees);
double utCosD(double degrees);
double utFdlibm_atan2(double y, double x);
double utFdlibm_floor(double x);
double utFdlibm_asin(double x);
/* |a - b| within eps times the larger magnitude. */
bool utEqualWithinEps(double a, double b);
/* Date and time now: year, month, day, hours, minutes, seconds. */
void utWallClock(double out[6]);
double utCPUtime(); /* process time in seconds */

/* ------------------------------------------------------ enumeration tables */

/* Status of an enumeration word. */
enum utEnumStatus : int {
    utENUM_SHOWN = 0,
    utENUM_HIDDEN = 1,
    utENUM_OBSOLETE = 2, /* accepted with a warning: messageId, messageText */
};

struct EnumStrsItem {
    const char *name;
    int value;
    int status;              /* utEnumStatus */
    const char *messageId;   /* warning of an obsolete word, or null */
    const char *messageText;
};

/* A table of enumeration words.  A static table is an aggregate
 * {count, items}; tables from utNew_EnumStrs own copies of their strings
 * (owned is true) and are freed with utFree_EnumStrs, which leaves static
 * tables alone. */
struct EnumStrs {
    int count;
    EnumStrsItem *items;
    int capacity = 0;
    bool owned = false;
};

EnumStrs *utNew_EnumStrs();
void utFree_EnumStrs(EnumStrs *t);
void utDestroy_EnumStrs(EnumStrs *t); /* same as utFree_EnumStrs */
/* Appends a word (strings copied); returns its index. */
int utAdd_EnumStrs(EnumStrs *t, const char *name, int value, int status = utENUM_SHOWN,
                   const char *messageId = nullptr, const char *messageText = nullptr);
int utEnumStrs_Count(const EnumStrs *t);
const EnumStrsItem *utEnumStrs_Item(const EnumStrs *t, int i); /* null out of range */

/* Results of a lookup by text. */
enum utEnumLookup : int {
    utENUM_FOUND = 0,
    utENUM_NOT_FOUND = 1,
    utENUM_AMBIGUOUS = 2,
};
/* Looks text up without regard to case; an exact word wins, else a prefix
 * that names one value.  *value is -1 unless found.  For an obsolete word
 * *messageId and *messageText receive its warning, else null; any out
 * pointer may be null. */
int utEnumStrs_string_to_EnumValue(const EnumStrs *t, const char *text, int *value,
                                   const char **messageId, const char **messageText);
/* The name of value (a shown word before a hidden or obsolete one), or null. */
const char *utEnumStrs_EnumValue_to_string(const EnumStrs *t, int value);

/* ---------------------------------------------------------- class registry */

/* Makes a new object of a class (the class's own constructor). */
using utObjectConstructor = HObject *(*)();

/* Registers a class under a parent (-1 for none) and returns its id; ids
 * increase in registration order.  -1 when the name is empty or taken, or
 * the parent is unknown. */
int32_t utRegisterObjectClass(const char *name, int32_t parent, utObjectConstructor constructor);
void utUnregisterObjectClass(int32_t id); /* the id is not reused */
/* Class id by name without regard to case, or -1. */
int32_t utGetClassNum(const char *name);
const char *utGetClassName(int32_t id); /* "" for an unknown id */
int32_t utGetParentClass(int32_t id);   /* -1 for none or unknown */
/* True when id is ancestor or derives from it. */
bool utInstanceOf(int32_t id, int32_t ancestor);
/* Runs the class's constructor; null when the class has none or is unknown. */
HObject *utCreateQNObject(int32_t id);
/* While utCreateQNObject runs a constructor: the id it was asked for (of
 * the innermost such call), so that one constructor can serve several
 * classes; -1 otherwise. */
int32_t utGetClassBeingCreated();
/* The registry's table of class names, value = class id; kept up to date,
 * owned by the registry. */
EnumStrs *utGetQNTClassesEnumStrs();
int utGetClassCount();

/* ---------------------------------------------------------- message tables */

/* A component's table of messages: message k has id ids[k], whose high 16
 * bits are the facility, a name and a printf-style text. */
struct utMessageTable {
    int count;
    int facility;
    const int32_t *ids;
    const char *const *names;
    const char *const *texts;
    const char *component;
};

/* Why adding a table failed. */
enum utMessageContextError : int {
    utMC_OK = 0,
    utMC_NULL_ARGUMENT = 1,     /* no context or no table */
    utMC_MALFORMED_TABLE = 2,   /* bad count, missing entries, foreign or repeated ids */
    utMC_DUPLICATE_FACILITY = 3,
    utMC_NO_MEMORY = 4,
};
/* What a failure was about. */
struct utMessageDetail {
    int facility;
    int index;  /* entry at fault, or -1 */
    int32_t id; /* its id, or 0 */
};

struct utMessageContext;
using utReallocFcn = void *(*)(void *p, size_t n);
/* Receives an error of the utility library; the host's does not return. */
using utErrorFcn = void (*)(void *errorContext, const char *identifier, const char *message);

utMessageContext *utGetMessageContext(); /* the process's context */
/* Adds a table by reference (it must outlive the context); the context's
 * own list grows through reallocFcn.  Returns utMC_OK or an error code, and
 * fills *detail when given. */
int ut_add_primary_message_table(utMessageContext *ctx, const utMessageTable *table,
                                 utReallocFcn reallocFcn, utMessageDetail *detail = nullptr);
/* Reports a failed ut_add_primary_message_table through errorFcn (the host's
 * error when null); nothing for utMC_OK. */
void ut_handle_message_context_error(utMessageContext *ctx, utErrorFcn errorFcn, void *errorContext,
                                     int code, const utMessageDetail *detail);
/* The host's error function: raises the host error. */
[[noreturn]] void ut_error(void *errorContext, const char *identifier, const char *message);

const char *utGetMessageText(utMessageContext *ctx, int32_t id); /* null when unknown */
const char *utGetMessageName(utMessageContext *ctx, int32_t id);
/* "<component>:<name>" of the message, or "" when unknown. */
std::string utGetMessageIdentifier(utMessageContext *ctx, int32_t id);
/* Formats message id with printf arguments into buf, truncated to size - 1
 * characters and always terminated.  Returns the length of the whole text,
 * or -1 for an unknown id (buf then says so). */
int ut_vsprintm(char *buf, size_t size, utMessageContext *ctx, uint32_t id, va_list ap);
int ut_sprintm(char *buf, size_t size, utMessageContext *ctx, uint32_t id, ...);
std::string utFormatMessage(utMessageContext *ctx, uint32_t id, ...);
/* Forgets every table (tests). */
void utResetMessageContext(utMessageContext *ctx);

/* -------------------------------------------------------------- interrupts */

/* An interrupt (the user's Ctrl-C) is pending until acted on; it is acted on
 * only while interrupts are enabled.  Acting on it raises the host error
 * "Interrupt" (VORMEL:interrupt). */
bool utSetInterruptEnabled(bool on); /* returns the previous state */
void utRestoreInterruptEnabled(bool previous);
bool utIsInterruptEnabled();
bool utIsInterruptPending();
void utSetInterruptPending(bool pending);
/* When pending and enabled: clears it and raises the interrupt error. */
void utLongjmpIfInterruptPending();
/* When pending and enabled: clears it, records the interrupt as the last
 * error (so vxThrowException raises it), marks it handled and returns
 * true; otherwise false. */
bool utHandlePendingInterrupt();
void utSetInterruptHandled(bool handled);
bool utWasInterruptHandled();

/* Holds interrupts off for a scope and gives back the previous state. */
class utInterruptGuard {
public:
    utInterruptGuard() : previous_(utSetInterruptEnabled(false)) {}
    ~utInterruptGuard() { utRestoreInterruptEnabled(previous_); }
    bool previous() const { return previous_; }
    utInterruptGuard(const utInterruptGuard &) = delete;
    utInterruptGuard &operator=(const utInterruptGuard &) = delete;

private:
    bool previous_;
};

/* ------------------------------------------------------- dynamic libraries */

/* Loads a shared library by path or name; null on failure, quietly, with
 * *error (when given) set non-zero and the reason in utLastLibraryError. */
void *utLoadLibrary(const char *name, int *error = nullptr);
void *utFindSymbolInLibrary(void *library, const char *symbol); /* null when absent */
void utUnloadLibrary(void *library);                           /* null allowed */
const char *utLastLibraryError();                              /* "" when none */
/* The same under their other names. */
void *utGetProcAddress(void *library, const char *symbol);
void utFreeLibrary(void *library);

/* sv.cpp — host services: feature switches, shut-down functions, the
 * callback service and the run mode.
 *
 * Divisions: messages; feature switches; shut-down; callback service; run
 * mode; files.
 */
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "sv.h"
#include "ut.h"
#include "vx.h"

/* ============================================================== messages */

namespace {

// The values index kMessages, so a new one goes before Count and needs its row at the same
// position.
enum class Msg : int {
    UnknownFeature,
    CannotOpenFile,
    FileOpenError,
    FileWriteError,
    FileReadError,
    UnknownFileError,
    Count
};
struct Message {
    const char *identifier;
    const char *text;
};
/* ORDER Msg */
constexpr Message kMessages[] = {
    {"VORMEL:feature:unknown", "Unknown feature '%s'."},
    {"VORMEL:io:cannotOpenFile", "Cannot open file '%s' (%s)."},
    {"VORMEL:io:openError", "File open error."},
    {"VORMEL:io:writeError", "File write error."},
    {"VORMEL:io:readError", "File read error."},
    {"VORMEL:io:error", "File error %d."},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(Msg::Count),
              "kMessages must have one row per Msg");

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// The arguments must fit the row's format in number and type, and the compiler's check is switched
// off here: CannotOpenFile takes two strings, UnknownFileError one int.
template <typename... Args>
[[noreturn]] void raise(Msg m, Args... args) {
    const Message &msg = kMessages[static_cast<int>(m)];
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop

}  // namespace

/* ====================================================== feature switches */

namespace {

// Both callbacks may be null. set can change the value about to be stored, and query replaces the
// default answer of svQueryFeature().
struct Feature {
    std::string name;
    int value;
    svFeatureSetFcn set;
    svFeatureQueryFcn query;
};

// Allocated once and never deleted, so the list can still be used while static objects are being
// destroyed at exit.
std::vector<Feature> &features() {
    static auto *f = new std::vector<Feature>;
    return *f;
}

// The pointer looks into the vector and holds only until a registration makes it grow.
Feature *findFeature(const char *name) {
    if (!name) return nullptr;
    for (Feature &f : features())
        if (utStrcmpi(f.name.c_str(), name) == 0) return &f;
    return nullptr;
}

// For callers that treat an unknown name as an error; a null name is reported as an empty one.
Feature &mustFind(const char *name) {
    Feature *f = findFeature(name);
    if (!f) raise(Msg::UnknownFeature, name ? name : "");
    return *f;
}

}  // namespace

void svRegisterFeature(const char *name, int initial, svFeatureSetFcn set, svFeatureQueryFcn query) {
    if (!name || !*name) return;
    // Registering again resets the value and both callbacks but keeps the first spelling and the
    // position in the list. The set callback is not called for the initial value.
    if (Feature *f = findFeature(name)) {
        *f = {f->name, initial, set, query};
        return;
    }
    features().push_back({name, initial, set, query});
}

bool svIsFeatureRegistered(const char *name) { return findFeature(name) != nullptr; }

int svGetFeature(const char *name) { return mustFind(name).value; }

// Returns the value from before the call. What gets stored is the callback's result: if set
// answers 1 to a request for 5, the feature holds 1. If the callback throws, the old value stays.
int svSetFeature(const char *name, int value) {
    Feature &f = mustFind(name);
    int previous = f.value;
    /* The callback may register features, which can move f. */
    svFeatureSetFcn set = f.set;
    int stored = set ? set(value) : value;
    // Found again by name, because f may dangle once the callback has run.
    mustFind(name).value = stored;
    return previous;
}

// An unknown feature counts as off here, where svGetFeature() would raise an error. Any non-zero
// value, negative ones included, counts as on.
bool svIsFeatureEnabled(const char *name) {
    Feature *f = findFeature(name);
    return f && f->value != 0;
}

void svQueryFeature(const char *name, int nlhs, vxArray *plhs[]) {
    Feature &f = mustFind(name);
    if (f.query) {
        f.query(nlhs, plhs);
    } else if (nlhs > 0 && plhs) {
        plhs[0] = vxCreateDoubleScalar(f.value);
    }
}

std::vector<std::string> svFeatureNames() {
    std::vector<std::string> names;
    for (const Feature &f : features()) names.push_back(f.name);
    return names;
}

/* ============================================================= shut-down */

namespace {

// Either half may be null: a pair can only ask, or only clean up.
struct ShutdownPair {
    svShutdownQueryFcn query;
    svShutdownFcn terminate;
};

std::vector<ShutdownPair> &shutdowns() {
    static auto *s = new std::vector<ShutdownPair>;
    return *s;
}

bool g_shuttingDown = false;

}  // namespace

void svRegisterShutdownFcn(svShutdownQueryFcn query, svShutdownFcn terminate) {
    if (query || terminate) shutdowns().push_back({query, terminate});
}

// Works in two passes: every query is asked first, and only then does any terminate function run,
// so a refusal comes before anything is torn down. With force the queries still run, but their
// answers do not stop the shutdown.
bool svRunShutdown(bool force) {
    // A callback that calls back into this function gets false instead of starting a second
    // shutdown.
    if (g_shuttingDown) return false;
    g_shuttingDown = true;
    // The destructor lowers the flag on every way out, including an exception that the handlers
    // below do not catch.
    struct Reset {
        ~Reset() { g_shuttingDown = false; }
    } reset;

    // Loops over a copy, because a callback may register another pair and so move the vector's
    // storage.
    std::vector<ShutdownPair> pairs = shutdowns();
    bool allowed = true;
    for (const ShutdownPair &p : pairs) {
        if (!p.query) continue;
        try {
            if (!p.query()) allowed = false;
        } catch (const HostError &) {
            // A query that throws counts as a refusal; the remaining ones are still asked.
            allowed = false;
        }
    }
    // The list is still intact at this point, so a refused shutdown can be tried again later.
    if (!allowed && !force) return false;

    // Emptied before the calls so that no pair is terminated twice; one registered by a terminate
    // function waits for the next shutdown.
    shutdowns().clear();
    // Last registered goes first: after A, B, C the order is C, B, A, so later parts can still use
    // the earlier ones they build on.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (!it->terminate) continue;
        try {
            it->terminate();
        } catch (const HostError &e) {
            // A failure becomes a warning so the remaining functions still run. The "%s" keeps
            // percent signs in the message from being read as a format.
            vxWarningMsgTxt("%s", e.message().c_str());
        }
    }
    return true;
}

/* ====================================================== callback service */

namespace {
svCreateUserEventFcn g_createEvent = nullptr;
svPostUserEventFcn g_postEvent = nullptr;
}  // namespace

// Replaces both functions at once; a null in either place leaves the service stopped.
void vtInitializeCallbackServiceFromEventLoop(svCreateUserEventFcn create, svPostUserEventFcn post) {
    g_createEvent = create;
    g_postEvent = post;
}

bool svIsCallbackServiceStarted() { return g_createEvent && g_postEvent; }

int svCreateCallbackEvent(void (*handler)(void *), void *data) {
    if (!svIsCallbackServiceStarted() || !handler) return -1;
    return g_createEvent(handler, data);
}

// Refuses negative events, so the -1 of a failed svCreateCallbackEvent() can be passed straight in
// and gives false.
bool svPostCallbackEvent(int event) {
    if (!svIsCallbackServiceStarted() || event < 0) return false;
    g_postEvent(event);
    return true;
}

/* ============================================================== run mode */

bool svIsStandaloneMode() { return false; }
bool svIsRuntimeMode() { return false; }
bool svIsEngineEvalMode() { return false; }

void svSleep(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, returns here too.
    if (!(seconds > 0)) return;
    // The cap keeps the cast to time_t in range, even for infinity.
    if (seconds > 1e6) seconds = 1e6;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    // The fraction becomes nanoseconds: 2.25 seconds gives 2 and 250000000.
    ts.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // nanosleep writes the time left back into ts, so after a signal the loop sleeps only the
    // remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

const char *svXlate(const char *text) { return text; }

/* ================================================================= files */

std::string ioAddFilenameExt(const char *name, const char *ext) {
    std::string out = name ? name : "";
    const size_t n = ext ? std::strlen(ext) : 0;
    // The extension is added only when the name does not already end in it, and it must bring its
    // own dot: "plot" with ".ps" gives "plot.ps", and "plot.ps" stays as it is.
    if (n && !(out.size() >= n && utStrcmpi(out.c_str() + out.size() - n, ext) == 0)) out += ext;
    return out;
}

// Never returns null, since failure leaves through raise(). The caller owns the stream and must
// close it.
std::FILE *ioFopenErrorChk(const char *path, const char *mode) {
    std::FILE *fp = path && mode ? std::fopen(path, mode) : nullptr;
    if (!fp) {
        const int err = errno;
        raise(Msg::CannotOpenFile, path ? path : "", path && mode && err ? std::strerror(err) : "invalid arguments");
    }
    return fp;
}

// Does not return, as each case raises, which is why no case needs a break. An unlisted code is
// put into the text, as in "File error 7." if 7 is not listed.
void ioErrorMsg(int code) {
    switch (code) {
    case ioERR_OPEN: raise(Msg::FileOpenError);
    case ioERR_WRITE: raise(Msg::FileWriteError);
    case ioERR_READ: raise(Msg::FileReadError);
    default: raise(Msg::UnknownFileError, code);
    }
}

/* ========================================================= display, data */

namespace {
bool g_displayFigures = true;
}  // namespace

bool svDisplayFigures() { return g_displayFigures; }
void svSetDisplayFigures(bool on) { g_displayFigures = on; }

#ifndef KD_DATA_DIR
// Used only when the build defines no folder; being relative, it is resolved against the current
// directory.
#define KD_DATA_DIR "share/kd"
#endif
const char *svDataFolder() { return KD_DATA_DIR; }

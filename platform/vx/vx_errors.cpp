/* vx_errors.cpp — host errors and warnings: formatting, the last error and
 * warning, warning switches by identifier, argument-count checks.
 *
 * Divisions: formatting; errors; warnings; argument checks and command
 * registration.
 */
#include <cstdio>
#include <string>
#include <unordered_map>

#include "ut.h"
#include "vx.h"
#include "vx/vx_internal.h"
#include "vx/vx_messages.h"

/* ============================================================ formatting */

namespace {

std::string vformat(const char *fmt, va_list ap) {
    if (!fmt) return {};
    va_list again;
    // The first vsnprintf uses up ap, so a second pass needs its own copy, taken beforehand.
    va_copy(again, ap);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string out;
    if (n < 0) {
        out = fmt; /* a broken format shows as itself */
    } else if (static_cast<size_t>(n) < sizeof small) {
        // Up to 511 characters fit beside the terminator, and n is the full length the text needs.
        // A 600-character message takes the branch below, which sizes the string to 600 and
        // formats again, the terminator landing on the string's own.
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    }
    va_end(again);
    return out;
}

// One instance serves the whole layer. The last-message getters return pointers into these
// strings, so a caller must copy the text before another error or warning replaces it.
struct ErrorState {
    std::string lastErrId, lastErrMsg;
    std::string lastWarnId, lastWarnMsg;
    bool allWarningsOn = true;
    std::unordered_map<std::string, bool> warningSwitches;
    std::FILE *warningStream = nullptr;
    // Tells a stream never chosen, which means stderr, from one deliberately set to null, which
    // silences printing.
    bool warningStreamSet = false;
    vxRegisterInternalFcnsFcn registerFcns = nullptr;
};

ErrorState &state() {
    static ErrorState *s = new ErrorState; /* outlives every static destructor */
    return *s;
}

}  // namespace

/* ================================================================ errors */

void vxVErrMsgIdAndTxt(const char *id, const char *fmt, va_list ap) {
    // Formatting comes before the state is touched, because the arguments may point into the last
    // error's own text, as when a caller wraps vxGetLastErrMsg() in a longer message.
    std::string msg = vformat(fmt, ap);
    ErrorState &s = state();
    s.lastErrId = id ? id : "";
    s.lastErrMsg = msg;
    // Leaves by exception, carrying the same id and text that were just recorded, so a catcher and
    // the last-error getters agree.
    throw HostError(s.lastErrId, std::move(msg));
}

void vxErrMsgIdAndTxt(const char *id, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vxVErrMsgIdAndTxt(id, fmt, ap);
}

// The empty id also replaces the one recorded by an earlier error.
void vxErrMsgTxt(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vxVErrMsgIdAndTxt("", fmt, ap);
}

// The cases have no break: each relies on raise not returning. Codes without a case of their own
// are passed on as the message's argument.
void vxErrMsg(int code) {
    switch (code) {
    case vxERR_OUT_OF_MEMORY: vxi::raise(vxi::Msg::OutOfMemory);
    case 15: vxi::raise(vxi::Msg::UnknownOption);
    case 28: vxi::raise(vxi::Msg::NonFinite);
    default: vxi::raise(vxi::Msg::NumberedError, code);
    }
}

void vxThrowException() {
    // Throws whatever is recorded at this moment, so text put in place by vxSetLastErrIdAndMsg is
    // what the catcher receives.
    ErrorState &s = state();
    throw HostError(s.lastErrId, s.lastErrMsg);
}

const char *vxGetLastErrMsg() { return state().lastErrMsg.c_str(); }
const char *vxGetLastErrId() { return state().lastErrId.c_str(); }

void vxSetLastErrIdAndMsg(const char *id, const char *msg) {
    ErrorState &s = state();
    s.lastErrId = id ? id : "";
    s.lastErrMsg = msg ? msg : "";
}

namespace {

/* Apart from the rest, so that a trap's save and restore are one load and
 * one store. */
constinit int g_errorMode = 0;

}  // namespace

int vxGetErrorMode() { return g_errorMode; }

// Hands back the old mode so that the caller can restore it with a second call.
int vxSetErrorMode(int mode) {
    int previous = g_errorMode;
    g_errorMode = mode;
    return previous;
}

/* ========================================================= error display */

namespace {

vxErrorDisplayFcn g_errorDisplay = nullptr;

}  // namespace

void vxSetErrorDisplay(vxErrorDisplayFcn display) { g_errorDisplay = display; }

void vxDisplayError(const char *id, const char *message) {
    if (!message) message = "";
    // An installed display replaces the stderr output entirely and receives empty strings in place
    // of nulls. Setting it to null brings the stderr output back.
    if (g_errorDisplay) {
        g_errorDisplay(id ? id : "", message);
        return;
    }
    // Pending ordinary output is pushed out first, so that the error appears after the text that
    // preceded it.
    std::fflush(stdout);
    if (id && *id)
        std::fprintf(stderr, "error: %s (%s)\n", message, id);
    else
        std::fprintf(stderr, "error: %s\n", message);
    std::fflush(stderr);
}

/* ============================================================== warnings */

namespace {

void warn(const char *id, const char *fmt, va_list ap) {
    // A disabled warning is neither formatted nor recorded, so the last warning stays as it was.
    if (!vxIsWarningEnabled(id)) return;
    std::string msg = vformat(fmt, ap);
    ErrorState &s = state();
    s.lastWarnId = id ? id : "";
    s.lastWarnMsg = msg;
    std::FILE *out = s.warningStreamSet ? s.warningStream : stderr;
    // With a null stream the warning has still been recorded above; only the printing is skipped.
    if (out) {
        std::fprintf(out, "Warning: %s\n", msg.c_str());
        std::fflush(out);
    }
}

}  // namespace

void vxWarningMsgTxt(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // Without an id no single switch can apply, so only the "all" setting decides.
    warn(nullptr, fmt, ap);
    va_end(ap);
}

void vxWarningMsgIdAndTxt(const char *id, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    warn(id, fmt, ap);
    va_end(ap);
}

const char *vxGetLastWarnMsg() { return state().lastWarnMsg.c_str(); }
const char *vxGetLastWarnId() { return state().lastWarnId.c_str(); }

void vxSetLastWarning(const char *id, const char *msg) {
    ErrorState &s = state();
    s.lastWarnId = id ? id : "";
    s.lastWarnMsg = msg ? msg : "";
}

/* "all" sets the default and forgets the switches of single identifiers, so
 * that "off all" then "on X" leaves only X on. */
void vxSetWarningEnabled(const char *id, bool on) {
    ErrorState &s = state();
    // A missing id is ignored rather than taken as "all".
    if (!id || !*id) return;
    if (utStrcmpi(id, "all") == 0) {
        s.allWarningsOn = on;
        s.warningSwitches.clear();
        return;
    }
    s.warningSwitches[id] = on;
}

// A switch set for this very id wins over the default. With "all" on and "a:b" off, "a:b" gives
// false and "a:c" gives true.
bool vxIsWarningEnabled(const char *id) {
    ErrorState &s = state();
    if (id && *id) {
        auto it = s.warningSwitches.find(id);
        if (it != s.warningSwitches.end()) return it->second;
    }
    return s.allWarningsOn;
}

// The stream is borrowed and isn't closed here. Once this has been called, going back to stderr
// means passing stderr explicitly.
void vxSetWarningStream(std::FILE *stream) {
    state().warningStream = stream;
    state().warningStreamSet = true;
}

/* ===================================== argument checks and registration */

void vxCheckNumArgs(int nlhs, int maxlhs, int nrhs, int minrhs, int maxrhs) {
    // Both input limits are inclusive: with minrhs 1 and maxrhs 2, 0 and 3 raise while 1 and 2
    // pass. Inputs are checked first, so a call wrong on both sides reports its inputs.
    if (nrhs < minrhs) vxi::raise(vxi::Msg::NotEnoughInputs);
    if (nrhs > maxrhs) vxi::raise(vxi::Msg::TooManyInputs);
    if (nlhs > maxlhs) vxi::raise(vxi::Msg::TooManyOutputs);
}

// The pointer leads into the array's own name, so it lasts no longer than the array or its next
// vxSetName.
const char *vxGetName(const vxArray *a) { return a ? a->name.c_str() : ""; }

void vxSetName(vxArray *a, const char *name) {
    if (a) a->name = name ? name : "";
}

vxRegisterInternalFcnsFcn vxGetRegisterInternalFcnsFcn() { return state().registerFcns; }
void vxSetRegisterInternalFcnsFcn(vxRegisterInternalFcnsFcn fcn) { state().registerFcns = fcn; }

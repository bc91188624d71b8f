/* builtins_system.cpp — errors and warnings, evaluation, time, and the
 * host's feature switches.
 *
 * Divisions: errors and warnings; evaluation; time; features.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "interp.h"
#include "lang/builtins.h"
#include "lang/format.h"
#include "lang/messages.h"
#include "sv.h"

namespace kdlang {

/* ================================================== errors and warnings */

void bi_error(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    if (c.nargin() == 1 && vxIsStruct(a)) {
        if (vxGetNumberOfElements(a) != 1) badArgument(c, "the error structure must be a single structure.");
        // Reads one field as text. A missing field counts as empty, and so does an empty value,
        // unless it is a cell or a structure, which is refused as not being text.
        auto text = [&](const char *field) {
            int k = vxGetFieldNumber(a, field);
            Value v = k >= 0 ? fieldValue(a, 0, k) : makeString("");
            if (vxIsEmpty(v.get()) && !vxIsCell(v.get()) && !vxIsStruct(v.get())) return std::string();
            if (!isString(v.get()))
                badArgument(c, std::string("the field ") + field + " of the error structure must be text.");
            return stringOf(v.get());
        };
        std::string msg = text("message");
        // A structure with an empty message raises nothing, so passing on a cleared error has no
        // effect.
        if (msg.empty()) return;
        // The message goes through "%s" so that percent signs in it are not read as conversions.
        // The flow relies on this call not returning, since the code below would read the
        // structure as text.
        vxErrMsgIdAndTxt(text("identifier").c_str(), "%s", msg.c_str());
    }
    std::string first = stringAt(c, 0, "the message");
    if (c.nargin() == 1) {
        /* one argument is the message as written: no formatting */
        if (first.empty()) return;
        vxErrMsgIdAndTxt("", "%s", first.c_str());
    }
    // With several arguments, the first is either an identifier or already the format.
    // formattedMessage therefore starts at argument 1 or 0.
    bool hasId = looksLikeIdentifier(first);
    std::string msg = formattedMessage(c, hasId ? 1 : 0);
    vxErrMsgIdAndTxt(hasId ? first.c_str() : "", "%s", msg.c_str());
}

void bi_warning(BuiltinCall &c) {
    std::string first = stringAt(c, 0, "the message");
    // These two words are always taken as switches, so neither can be the text of a warning.
    // Without an identifier the switch applies to "all".
    if (first == "on" || first == "off") {
        std::string id = c.nargin() > 1 ? stringAt(c, 1, "the identifier") : "all";
        if (c.nargin() > 2) langError(LangMsg::TooManyInputs);
        vxSetWarningEnabled(id.c_str(), first == "on");
        return;
    }
    // As in bi_error, a lone argument is shown as written and an empty one does nothing.
    if (c.nargin() == 1) {
        if (!first.empty()) vxWarningMsgIdAndTxt("", "%s", first.c_str());
        return;
    }
    bool hasId = looksLikeIdentifier(first);
    std::string msg = formattedMessage(c, hasId ? 1 : 0);
    vxWarningMsgIdAndTxt(hasId ? first.c_str() : "", "%s", msg.c_str());
}

void bi_lasterr(BuiltinCall &c) {
    const char *msg = vxGetLastErrMsg();
    const char *id = vxGetLastErrId();
    // Both old values are copied before the setter runs, so a call that sets a new message still
    // returns the previous one. A null pointer becomes an empty string.
    Value m = makeString(msg ? msg : ""), i = makeString(id ? id : "");
    if (c.nargin() > 0) {
        std::string newMsg = stringAt(c, 0, "the message");
        // Leaving out the identifier stores an empty one with the new message instead of keeping
        // the old identifier.
        std::string newId = c.nargin() > 1 ? stringAt(c, 1, "the identifier") : "";
        vxSetLastErrIdAndMsg(newId.c_str(), newMsg.c_str());
    }
    c.out.push_back(std::move(m));
    if (c.nargout > 1) c.out.push_back(std::move(i));
}

void bi_lastwarn(BuiltinCall &c) {
    const char *msg = vxGetLastWarnMsg();
    const char *id = vxGetLastWarnId();
    // Copied before the setter for the same reason as in bi_lasterr: the outputs are the state
    // before this call.
    Value m = makeString(msg ? msg : ""), i = makeString(id ? id : "");
    if (c.nargin() > 0) {
        std::string newMsg = stringAt(c, 0, "the message");
        std::string newId = c.nargin() > 1 ? stringAt(c, 1, "the identifier") : "";
        vxSetLastWarning(newId.c_str(), newMsg.c_str());
    }
    c.out.push_back(std::move(m));
    if (c.nargout > 1) c.out.push_back(std::move(i));
}

void bi_assert(BuiltinCall &c) {
    const vxArray *cond = c.arg(0);
    // Char arrays pass isNumericLike, so they need their own test to be refused.
    if (!isNumericLike(cond) || vxIsChar(cond)) badArgument(c, "the condition must be logical or numeric.");
    // An empty condition fails. Otherwise every element must be nonzero and not NaN, and the loop
    // stops at the first that is not.
    bool ok = vxGetNumberOfElements(cond) > 0;
    for (size_t i = 0, n = vxGetNumberOfElements(cond); ok && i < n; ++i) {
        double v = elementAsDouble(cond, i);
        ok = v != 0 && !std::isnan(v);
    }
    if (ok) return;
    if (c.nargin() == 1) langError(LangMsg::AssertFailed);
    std::string first = stringAt(c, 1, "the message");
    // An identifier is recognised only when something follows it. With two arguments the second is
    // the message even if it looks like an identifier.
    bool hasId = c.nargin() > 2 && looksLikeIdentifier(first);
    std::string msg = formattedMessage(c, hasId ? 2 : 1);
    vxErrMsgIdAndTxt(hasId ? first.c_str() : "", "%s", msg.c_str());
}

/* ============================================================ evaluation */

void bi_eval(BuiltinCall &c) {
    std::string code = stringAt(c, 0, "the code");
    // When outputs are wanted the text is evaluated as an expression that yields values; otherwise
    // it runs as statements.
    auto run = [&](const std::string &text) {
        if (c.nargout > 0)
            c.out = c.shell.evalExpression(text, c.nargout);
        else
            c.shell.evalCode(text, "eval");
    };
    if (c.nargin() == 1) {
        run(code);
        return;
    }
    // The catch code is read before the first text runs, so a bad second argument is reported
    // without running anything.
    std::string fallback = stringAt(c, 1, "the catch code");
    try {
        run(code);
    } catch (const ShellExit &) {
        // An exit request travels as an exception. It must pass through, or the catch-all below
        // would run the catch code instead of ending the session.
        throw;
    } catch (...) {
        HostError e = currentHostError();
        // The error is recorded before the catch code runs so that lasterr can report it there.
        vxSetLastErrIdAndMsg(e.identifier().c_str(), e.message().c_str());
        // Drops outputs left by the failed run. An error in the fallback itself is not caught here
        // and goes to the caller.
        c.out.clear();
        run(fallback);
    }
}

/* exit and quit: the session ends with the status given (0 by default). */
void bi_exit(BuiltinCall &c) {
    int status = 0;
    if (c.nargin() == 1) {
        double v = scalarAt(c, 0, "the exit status");
        // The test comes before the cast to int, so NaN, infinities, fractions and values outside
        // the range never reach it.
        if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v > 255)
            badArgument(c, "the exit status must be a whole number from 0 to 255.");
        status = static_cast<int>(v);
    }
    c.shell.requestExit(status);
}

void bi_feval(BuiltinCall &c) {
    // The first input is what to call; the rest become its arguments, and the caller's output
    // count is handed on.
    Values rest(c.in.begin() + 1, c.in.end());
    c.out = c.shell.callValue(c.in[0], rest, c.nargout);
}

/* ================================================================== time */

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is changed. Its starting point is
// unspecified, so only the difference of two readings has a meaning.
uint64_t nowMicros() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

// The shared timer: each tic overwrites it, and toc reads it when no identifier is given.
uint64_t g_ticStart = 0;
// Tells whether tic has run, so that no value of g_ticStart has to mean "not started".
bool g_ticked = false;

}  // namespace

void bi_pause(BuiltinCall &c) {
    double seconds = 0;
    if (c.nargin() == 1) {
        seconds = scalarAt(c, 0, "the time");
        if (std::isnan(seconds) || seconds < 0) badArgument(c, "the time must be a non-negative number of seconds.");
    }
    /* Past a few decades the wait is as good as endless: only an interrupt
     * ends it. */
    const bool endless = !(seconds < 1e9);
    // An endless wait passes 0 here because converting infinity to the clock's integer ticks would
    // overflow.
    auto until = Clock::now() +
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(endless ? 0.0 : seconds));
    // Events and interrupts are handled before the time is checked, so even a pause of 0 seconds
    // handles them once.
    for (;;) {
        inProcessPendingEvents();
        c.shell.checkInterrupt();
        auto now = Clock::now();
        if (!endless && now >= until) return;
        // The deadline moves ahead in every round and is never reached.
        if (endless) until = now + std::chrono::milliseconds(10);
        Clock::duration left = until - now;
        // Sleeping at most 10 ms at a time keeps the interrupt check frequent. A pause of 25 ms
        // sleeps for about 10, 10 and 5 ms.
        Clock::duration slice = std::min<Clock::duration>(left, std::chrono::milliseconds(10));
        std::this_thread::sleep_for(slice);
    }
}

void bi_tic(BuiltinCall &c) {
    g_ticStart = nowMicros();
    g_ticked = true;
    // The identifier is the start time itself. Asking for it still restarts the shared timer.
    if (c.nargout > 0) {
        Value id = makeNumeric(vxUINT64_CLASS, {1, 1});
        *static_cast<uint64_t *>(vxGetData(id.edit())) = g_ticStart;
        c.out.push_back(std::move(id));
    }
}

void bi_toc(BuiltinCall &c) {
    uint64_t start = g_ticStart;
    if (c.nargin() == 1) {
        const vxArray *id = c.arg(0);
        // Class and size are checked before the data is read as one uint64_t.
        if (vxGetClassID(id) != vxUINT64_CLASS || vxGetNumberOfElements(id) != 1)
            badArgument(c, "the timer identifier must be a value returned by tic.");
        start = *static_cast<const uint64_t *>(vxGetData(id));
    } else if (!g_ticked) {
        langError(LangMsg::TocFirst);
    }
    uint64_t now = nowMicros();
    // A start later than now gives 0; the unsigned subtraction would otherwise wrap to a huge
    // number. A difference of 1500000 microseconds gives 1.5 seconds.
    double elapsed = now > start ? static_cast<double>(now - start) * 1e-6 : 0.0;
    if (c.nargout > 0) {
        c.out.push_back(makeScalar(elapsed));
        return;
    }
    char buf[64];
    // Even the largest 64-bit microsecond count has 14 digits before the point when given in
    // seconds, so the line fits in 64 bytes.
    snprintf(buf, sizeof buf, "Elapsed time is %.6f seconds.\n", elapsed);
    c.shell.write(buf);
}

/* ============================================================== features */

void bi_feature(BuiltinCall &c) {
    std::string name = stringAt(c, 0, "the feature name");
    if (c.nargin() == 2) {
        double v = scalarAt(c, 1, "the feature value");
        if (!std::isfinite(v) || v != std::floor(v)) badArgument(c, "the feature value must be a whole number.");
        // Casting a double outside the range of int is undefined, so the value is clamped first:
        // 3e9 becomes 2147483647.
        v = std::fmax(std::fmin(v, 2147483647.0), -2147483648.0);
        // Setting a feature yields its previous value, which is returned only on request.
        int previous = svSetFeature(name.c_str(), static_cast<int>(v));
        if (c.nargout > 0) c.out.push_back(makeScalar(previous));
        return;
    }
    int slots = std::max(c.nargout, 1);
    std::vector<vxArray *> res(static_cast<size_t>(slots), nullptr);
    /* a statement feature(name) shows the value as ans, so ask for one output */
    svQueryFeature(name.c_str(), slots, res.data());
    for (vxArray *r : res) {
        // The slots start as null, so the first one still null ends the outputs, and fewer values
        // than requested may come back.
        if (!r) break;
        c.out.push_back(Value::share(r));
    }
}

}  // namespace kdlang

/* core_messages.h — every message text of the object system core.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raise them with kdError / kdWarning so
 * that every caller reports a message the same way.
 */
#pragma once

#include "vx.h"

enum class CoreMsg : int {
    /* handles */
    HandleNegative,
    HandleTooLarge,
    HandlesExhausted,
    HandlesReused,
    IntegerHandlesFull,
    /* objects */
    RootMayNotBeDeleted,
    TooManyObjectsWhileDeleting,
    MethodNotSet,
    ClassFunctionsNotSet,
    RootOnlyOne,
    RootHandleAssignment,
    /* start-up */
    BuiltinRegistrationFailed,
    Count
};

struct CoreMessage {
    const char *identifier;
    const char *text;
};

const CoreMessage &coreMessage(CoreMsg m);

/* Host error / warning with a message's identifier and its text formatted
 * with the arguments; every subsystem's table raises through these. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void raiseMessage(const CoreMessage &msg, Args... args) {
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void warnMessage(const CoreMessage &msg, Args... args) {
    vxWarningMsgIdAndTxt(msg.identifier, msg.text, args...);
}
/* The same warning shown without its identifier. */
template <typename... Args>
inline void warnMessageText(const CoreMessage &msg, Args... args) {
    vxWarningMsgTxt(msg.text, args...);
}
#pragma GCC diagnostic pop

template <typename... Args>
[[noreturn]] inline void kdError(CoreMsg m, Args... args) {
    raiseMessage(coreMessage(m), args...);
}
template <typename... Args>
inline void kdWarning(CoreMsg m, Args... args) {
    warnMessage(coreMessage(m), args...);
}

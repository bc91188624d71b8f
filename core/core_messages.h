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
    CommandNotAvailable,
    Count
};

struct CoreMessage {
    const char *identifier;
    const char *text;
};

const CoreMessage &coreMessage(CoreMsg m);

/* Host error / warning with the message's identifier and its text formatted
 * with the arguments. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args>
[[noreturn]] inline void kdError(CoreMsg m, Args... args) {
    const CoreMessage &msg = coreMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void kdWarning(CoreMsg m, Args... args) {
    const CoreMessage &msg = coreMessage(m);
    vxWarningMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop

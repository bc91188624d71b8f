/* core_messages.cpp — the message table of the object system core. */
#include "core/core_messages.h"


namespace {

// Holds the core's message rows and finds one by using the CoreMsg value as the index, so rows
// must stand in enum order. kdError and kdWarning pass the text on as a format: arguments must
// match its placeholders.
constexpr CoreMessage kMessages[] = {
    /* HandleNegative */ {"", "Handle value may not be negative"},
    /* HandleTooLarge */ {"", "Handle value %d exceeds maximum allowable value of %d"},
    /* HandlesExhausted */ {"", "Handle allocation failed: too many handles in use"},
    /* HandlesReused */ {"", "Out of handles which have never been used before, handles will now be reused."},
    /* IntegerHandlesFull */ {"", "Integer handle array is now full - no more handles available"},
    /* RootMayNotBeDeleted */ {"", "Root object may not be deleted"},
    /* TooManyObjectsWhileDeleting */
    {"", "Too many objects created while deleting %s children;\nremoving DeleteFcn of all descendants to prevent infinite loop"},
    /* MethodNotSet */ {"", "%s fcn not set for %s object"},
    /* ClassFunctionsNotSet */ {"", "functions not set for %s objects"},
    /* RootOnlyOne */ {"", "There can BE only ONE root object"},
    /* RootHandleAssignment */ {"", "Root handle assignment failed"},
    /* BuiltinRegistrationFailed */ {"", "KD Built-in Function Registration Failed"},
};
// This checks the number of rows, 12 on both sides, not their order; keep that by hand.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(CoreMsg::Count),
              "kMessages must have one row per CoreMsg");

}  // namespace

// The index is not checked: m must be below Count, which is one past the last row.
const CoreMessage &coreMessage(CoreMsg m) { return kMessages[static_cast<int>(m)]; }


/* bridge_messages.cpp — the bridge's message table (ORDER BridgeMsg). */
#include "bridge/bridge_messages.h"

namespace {

// Gives each bridge message its text by position: the enumerator's value is the row number, so
// CompanionFileNotOpened, the fourth enumerator with value 3, takes the fourth row. A row with %s
// is a printf-style format, and its conversions must match the arguments its callers pass;
// BeanObjectsExist needs two strings.
constexpr const char *kBridgeMessages[] = {
    /* ClassCannotBeInstantiated */ "%s class can not be instantiated",
    /* ObjectGone */ "Invalid object handle",
    /* TooManyHolds */ "Too many holds on one object",
    /* CompanionFileNotOpened */ "Could not open %s for writing",
    /* TooManyStoredValues */ "Maximum number of matrices added to saved Kodavine M-file",
    /* ParentArraySize */ "Size of parent array must agree with size of structure array",
    /* InvalidParentHandle */ "Invalid parent handle",
    /* UnrecognizedObjectType */ "Unrecognized object type: %s",
    /* OutOfMemory */ "Out of memory. Type HELP MEMORY for your options",
    /* TwoElementVector */ "Value must be a two-element vector",
    /* ExpectedJavaObject */ "Expected a java object",
    /* NoBeanClass */ "No Kodavine class '%s' registered - use hregister",
    /* UnableToCreate */ "Unable to create %s object",
    /* UnknownClassKind */ "Don't know how to create a %s class",
    /* AlreadyRegistered */ "The class '%s' is already registered",
    /* ClassNameInUse */ "The '%s' classs name is already in use",
    /* UnableToRegisterBean */ "Unable to register bean %s",
    /* NoBeanProperties */ "Unable to get bean properties for %s",
    /* BuiltInClass */ "Can not remove the built-in class '%s'",
    /* BeanObjectsExist */ "Can not remove the '%s' class because '%s' objects exist",
    /* GrandfatheredJavaProp */ "grandfathered java prop needs a message.",
    /* CallbackClassMissing */ "native SendEventToVormelNativeMethod not registered. Class not found",
    /* NoGetCallbackData */ "Cannot find getCallbackData method",
    /* NoAddCallback */ "Cannot find addCallback method",
    /* NoRemoveCallback */ "Cannot find removeCallback method",
    /* CallbackDataMissing */ "Class CallbackData not found",
    /* NoBeanIndexField */ "Cannot find beanIndex field",
    /* NoCallbackIndexField */ "Cannot find callbackIndex field",
    /* NoEventDataField */ "Cannot find eventData field",
    /* NameMustBeString */ "Class name must be a string",
    /* NameMustBeIdentifier */ "Class name must start with a letter and hold only letters, digits and underscores",
};
// Count stands last and so equals the number of messages, 31 here; adding a row or an enumerator
// alone stops the build. Only the number is compared: two swapped rows still compile and give each
// other's text.
static_assert(sizeof kBridgeMessages / sizeof kBridgeMessages[0] == static_cast<int>(BridgeMsg::Count),
              "kBridgeMessages must have one row per BridgeMsg");

}  // namespace

// The index is not checked, so m must be a real message; Count would read one past the last row.
// The result is a string literal, which callers must not free, and its %s is still unfilled.
const char *bridgeMessageText(BridgeMsg m) { return kBridgeMessages[static_cast<int>(m)]; }

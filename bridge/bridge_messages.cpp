/* bridge_messages.cpp — the bridge's message table (ORDER BridgeMsg). */
#include "bridge/bridge_messages.h"

namespace {

constexpr const char *kBridgeMessages[] = {
    /* ClassCannotBeInstantiated */ "%s class can not be instantiated",
    /* ObjectGone */ "Invalid object handle",
    /* TooManyHolds */ "Too many holds on one object",
    /* CompanionFileNotOpened */ "Could not open %s for writing",
    /* TooManyStoredValues */ "Maximum number of matrices added to saved Kodavine M-file",
};
static_assert(sizeof kBridgeMessages / sizeof kBridgeMessages[0] == static_cast<int>(BridgeMsg::Count),
              "kBridgeMessages must have one row per BridgeMsg");

}  // namespace

const char *bridgeMessageText(BridgeMsg m) { return kBridgeMessages[static_cast<int>(m)]; }

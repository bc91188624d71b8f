/* bridge_messages.h — the messages of the object-model bridge, one row
 * each, spelt as users see them. */
#pragma once

enum class BridgeMsg : int {
    ClassCannotBeInstantiated, /* class name */
    ObjectGone,
    TooManyHolds,
    /* the figure writer */
    CompanionFileNotOpened,    /* the companion file's path */
    TooManyStoredValues,
    Count
};

const char *bridgeMessageText(BridgeMsg m);

/* axes_messages.cpp — the message table of the axes class. */
#include "axes/axes_messages.h"

namespace {

constexpr CoreMessage kMessages[] = {
    /* NotATextChild */ {"", "%s must be an existing text child of axes"},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(AxesMsg::Count),
              "kMessages must have one row per AxesMsg");

}  // namespace

const CoreMessage &axesMessage(AxesMsg m) { return kMessages[static_cast<int>(m)]; }

/* axes_messages.h — the messages of the axes class, spelt as users see
 * them; raise them with axesError. */
#pragma once

#include "core/core_messages.h"

enum class AxesMsg : int {
    /* labels */
    NotATextChild, /* the property name */
    Count
};

const CoreMessage &axesMessage(AxesMsg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void axesError(AxesMsg m, Args... args) {
    const CoreMessage &msg = axesMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop

/* unavailable_commands.cpp — gateways of commands this build does not
 * provide yet.  Each is registered with the host like any other and answers
 * with a clear error naming the command; a gateway moves out of this file
 * when its subsystem implements it. */
#include "core/command_handlers.h"
#include "core/core_messages.h"

#define KD_UNAVAILABLE(fn, name) \
    KD_GATEWAY(fn) {             \
        (void)nlhs;              \
        (void)plhs;              \
        (void)nrhs;              \
        (void)prhs;              \
        kdError(CoreMsg::CommandNotAvailable, name); \
    }

KD_UNAVAILABLE(kdUipushtool, "uipushtool")
KD_UNAVAILABLE(kdUitoggletool, "uitoggletool")
KD_UNAVAILABLE(kdUitoolbar, "uitoolbar")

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

KD_UNAVAILABLE(kdUigetfile, "uigetfile")
KD_UNAVAILABLE(kdUiputfile, "uiputfile")
KD_UNAVAILABLE(kdUigetdir, "uigetdir")
KD_UNAVAILABLE(kdMovie, "movie")
KD_UNAVAILABLE(kdUisetcolor, "uisetcolor")
KD_UNAVAILABLE(kdUisetfont, "uisetfont")
KD_UNAVAILABLE(kdTrmginput, "trmginput")
KD_UNAVAILABLE(kdDragrect, "dragrect")
KD_UNAVAILABLE(kdHittest, "hittest")
KD_UNAVAILABLE(kdRbbox, "rbbox")
KD_UNAVAILABLE(kdGsGetButtonmotion, "gs_get_buttonmotion")
KD_UNAVAILABLE(kdWaitforbuttonpress, "waitforbuttonpress")
KD_UNAVAILABLE(kdSelectmoveresize, "selectmoveresize")
KD_UNAVAILABLE(kdUicontrol, "uicontrol")
KD_UNAVAILABLE(kdUipushtool, "uipushtool")
KD_UNAVAILABLE(kdUitoggletool, "uitoggletool")
KD_UNAVAILABLE(kdUitoolbar, "uitoolbar")

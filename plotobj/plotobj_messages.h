/* plotobj_messages.h — every message text of the plot objects and their
 * commands, one row per message with its host identifier (empty for plain
 * messages).  Raise them with plotError so that each leaves the same way. */
#pragma once

#include "vx.h"

enum class PlotMsg : int {
    /* contourc */
    ContourXYLengths,
    ContourXLength,
    ContourYLength,
    ContourNegativeLevels,
    ContourLevelsNotFinite,
    ContourNot2D,
    ContourNoFiniteValues,
    Count
};

struct PlotMessage {
    const char *identifier;
    const char *text;
};

const PlotMessage &plotMessage(PlotMsg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args>
[[noreturn]] inline void plotError(PlotMsg m, Args... args) {
    const PlotMessage &msg = plotMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop

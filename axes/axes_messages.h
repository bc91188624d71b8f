/* axes_messages.h — every message text of the axes, one row each, spelt
 * as users see it.  Raise them with axesError and axesWarning. */
#pragma once

#include "core/core_messages.h"

enum class AxesMsg : int {
    /* the axes command */
    InvalidAxesHandle,
    MustHaveFigureParent,
    /* converters */
    ColorOrderEmpty,
    ViewNumeric,
    ViewTwoElements,
    XFormShape,
    UpVectorShape,
    AspectNumeric,
    AspectThreeElements,
    AspectPositive,
    /* layout warnings */
    LimitsTooLarge,
    CameraTargetEqualsPosition,
    UpVectorAligned,
    NegativeDataIgnored,
    RangeTooSmall,
    MissingConstraining,
    NotThreeColumns,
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
template <typename... Args>
inline void axesWarning(AxesMsg m, Args... args) {
    const CoreMessage &msg = axesMessage(m);
    vxWarningMsgTxt(msg.text, args...);
}
#pragma GCC diagnostic pop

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
    /* labels */
    NotATextChild, /* the property name */
    Count
};

const CoreMessage &axesMessage(AxesMsg m);

template <typename... Args>
[[noreturn]] inline void axesError(AxesMsg m, Args... args) {
    raiseMessage(axesMessage(m), args...);
}
template <typename... Args>
inline void axesWarning(AxesMsg m, Args... args) {
    warnMessageText(axesMessage(m), args...);
}

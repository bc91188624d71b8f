/* plotobj_messages.h — the messages of the plot objects and their
 * commands, spelt as users see them; raise them with plotError and
 * plotWarning. */
#pragma once

#include "core/core_messages.h"

enum class PlotMsg : int {
    /* text */
    InvalidXOrY,
    InvalidZ,
    StringExpected,
    XYSameLength,
    XYZSameLength,
    EachStringNeedsCoordinates,
    NonfunctionalFontStrikeThrough, /* class, property */
    NonfunctionalFontUnderline,     /* class, property */
    /* contourc */
    ContourXYLengths,
    ContourXLength,
    ContourYLength,
    ContourNegativeLevels,
    ContourLevelsNotFinite,
    ContourNot2D,
    ContourNoFiniteValues,
    /* line */
    LineLengths2D,
    LineLengths3D,
    /* plot commands */
    UnknownFunctionNumber,
    MoreThan2Dims,
    ColorLinetypeArg,
    CMustBeMxN,
    VectorsSameLength,
    LengthOfCVector,
    LengthOfC,
    SizeOfC,
    ImaginaryIgnored2D,
    ImaginaryIgnored3D,
    NewplotNoAxes,
    ParentDestroyed,
    BadValueFor,
    NotEnoughInputs,
    CharacterData,
    SizesMustAgree,
    Count
};

const CoreMessage &plotMessage(PlotMsg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void plotError(PlotMsg m, Args... args) {
    const CoreMessage &msg = plotMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void plotWarning(PlotMsg m, Args... args) {
    const CoreMessage &msg = plotMessage(m);
    vxWarningMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop

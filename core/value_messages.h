/* value_messages.h — the messages of the value conversions and the
 * property converters.
 *
 * One row per message, spelt as users see it.  They are plain host errors
 * and warnings without an identifier; raise them with valueError and
 * valueWarning so every converter reports the same way.
 */
#pragma once

#include "core/core_messages.h"

enum class ValueMsg : int {
    /* numbers and shapes */
    MustBeNumeric,
    MustBeAScalar,
    MustBeScalar,
    TwoElementVector,
    TwoOrThreeElementVector,
    IncreasingNonNaN,
    FourElementVector,
    ColumnOrRowVector,
    RowVector,
    TwoColumns,
    /* colours */
    ColorThreeElements,
    ColorOutOfRange,
    /* string lists */
    CellMayOnlyContain,
    CellNeitherStringNorNumber,
    InvalidCellArrayOfStrings,
    /* handles */
    MustBeAHandle,
    InvalidObjectHandle,
    InvalidHandle,
    /* converters */
    AlphaRange,
    MustBeAString,
    SingleLineString,
    SingleCharacter,
    WidthHeightPositive,
    FiniteNonNaN,
    ThreeElementNumeric,
    ValuesMustBeFinite,
    NonNegativeInteger,
    ValueMustBeFinite,
    FinitePositive,
    FiniteNonNegative,
    ZeroToOne,
    MonotonicallyIncreasing,
    DoubleOrFloat,
    MarkerThroughLineStyle,
    /* possible values */
    CallbackValues,
    Count
};

const CoreMessage &valueMessage(ValueMsg m);

template <typename... Args>
[[noreturn]] inline void valueError(ValueMsg m, Args... args) {
    raiseMessage(valueMessage(m), args...);
}
template <typename... Args>
inline void valueWarning(ValueMsg m, Args... args) {
    warnMessage(valueMessage(m), args...);
}

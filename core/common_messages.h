/* common_messages.h — the messages of the common properties, the tree rules
 * and the generic property commands.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raised through cmError / cmWarning.
 */
#pragma once

#include "core/core_messages.h"

enum class CommonMsg : int {
    /* argument parsing */
    InvalidPairArguments,
    BadPairs,
    CellSizeMismatch,
    ValueCellRows,
    ValueCellColumns,
    EmptyNameCell,
    /* set, get, reset */
    SetVector,
    SetInfoScalar,
    InvalidHandle,
    InvalidPropertyName,
    GetVectorNoOutput,
    ObjectsNotSameType,
    ResetInvalidArgument,
    /* common properties */
    ChildrenPermutation,
    NotAUicontextmenu,
    UicontextmenuFigure,
    DestroyHookStomped,
    WriteHookStomped,
    Count
};

const CoreMessage &commonMessage(CommonMsg m);

template <typename... Args>
[[noreturn]] inline void cmError(CommonMsg m, Args... args) {
    raiseMessage(commonMessage(m), args...);
}
template <typename... Args>
inline void cmWarning(CommonMsg m, Args... args) {
    warnMessage(commonMessage(m), args...);
}

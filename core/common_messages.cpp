/* common_messages.cpp — the message table of the common properties, the
 * tree rules and the generic property commands. */
#include "core/common_messages.h"

namespace {

constexpr CoreMessage kMessages[] = {
    /* InvalidPairArguments */ {"", "Invalid parameter/value pair arguments"},
    /* BadPairs */ {"", "Bad param/value pairs"},
    /* CellSizeMismatch */ {"", "Size mismatch in Param Cell / Value Cell pair"},
    /* ValueCellRows */ {"", "Value cell array handle dimension must match handle vector length"},
    /* ValueCellColumns */ {"", "Value cell array must have one value for each property specified"},
    /* EmptyNameCell */ {"", "Empty cells not allowed in cell array of parameter names"},
    /* SetVector */ {"", "Vector of handles not permitted for set(h)"},
    /* SetInfoScalar */ {"", "Handle must be a scalar when using set to retrieve information"},
    /* InvalidHandle */ {"", "Invalid handle"},
    /* InvalidPropertyName */ {"", "Invalid property name"},
    /* GetVectorNoOutput */ {"", "Vector of handles not permitted for get(H) with no left hand side"},
    /* ObjectsNotSameType */ {"", "Objects must all be of same type"},
    /* ResetInvalidArgument */ {"", "Invalid argument -- please use a valid object handle"},
    /* ChildrenPermutation */ {"", "Children may only be set to a permutation of itself"},
    /* NotAUicontextmenu */ {"", "Handle must be a uicontextmenu"},
    /* UicontextmenuFigure */ {"", "An object and its uicontextmenu must be in the same figure"},
    /* DestroyHookStomped */ {"", "Someone else's GObject DestroyCallback just got stomped"},
    /* WriteHookStomped */ {"", "Someone else's GObject WriteCallback just got stomped"},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(CommonMsg::Count),
              "kMessages must have one row per CommonMsg");

}  // namespace

const CoreMessage &commonMessage(CommonMsg m) { return kMessages[static_cast<int>(m)]; }

/* axes_messages.cpp — the message table of the axes. */
#include "axes/axes_messages.h"

namespace {

// Rows are found by position, so their order must be that of AxesMsg. ViewNumeric, for example,
// has the value 3 and is the fourth row. A row's placeholders fix the arguments its caller must
// pass: the Aspect rows take one string, the property name, and MissingConstraining takes two
// integers.
constexpr CoreMessage kMessages[] = {
    /* InvalidAxesHandle */ {"", "Invalid axes handle"},
    /* MustHaveFigureParent */ {"", "Axis must have a figure parent to be made current"},
    /* ColorOrderEmpty */ {"", "ColorOrder must contain at least one color"},
    /* ViewNumeric */ {"", "View [azimuth elevation] must be numeric"},
    /* ViewTwoElements */ {"", "View [azimuth elevation] must be a two element vector"},
    /* XFormShape */ {"", "A 4x4 matrix is required for the XForm property"},
    /* UpVectorShape */ {"", "3 element numeric vector required"},
    /* AspectNumeric */ {"", "%s must be numeric"},
    /* AspectThreeElements */ {"", "%s must be a 3 element numeric vector"},
    /* AspectPositive */ {"", "%s vaules must be finite and greater than zero"},
    /* LimitsTooLarge */ {"", "Axes limits too large.  Not rendering..."},
    /* CameraTargetEqualsPosition */ {"", "Camera Target and Camera Position are equal... not rendering\n"},
    /* UpVectorAligned */ {"", "Camera UpVector is aligned with the Camera Direction vector... not rendering\n"},
    /* NegativeDataIgnored */ {"", "Negative data ignored"},
    /* RangeTooSmall */
    {"", "Requested axes limit range too small; rendering with minimum range allowed by machine precision"},
    /* MissingConstraining */ {"", "Missing constraining (%d) or unconstraining (%d) data"},
    /* NotThreeColumns */ {"", "gs_normalized3Dmatrix_to_pixel:  Was not passed a three-column vector as required"},
};
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == static_cast<size_t>(AxesMsg::Count),
              "one row per AxesMsg (ORDER AxesMsg)");

}  // namespace

// The enumerator's value is the row index, used without a range check. Count only marks the end of
// the enum and must not be passed. The result refers to the static table, so a caller can keep it.
const CoreMessage &axesMessage(AxesMsg m) { return kMessages[static_cast<int>(m)]; }

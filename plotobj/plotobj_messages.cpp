/* plotobj_messages.cpp — the message table of the plot objects. */
#include "plotobj/plotobj_messages.h"

namespace {

constexpr CoreMessage kMessages[] = {
    /* InvalidXOrY */ {"", "Invalid X or Y argument"},
    /* InvalidZ */ {"", "Invalid Z argument"},
    /* StringExpected */ {"", "String argument expected after 2 or 3 numeric arguments"},
    /* XYSameLength */ {"", "X and Y must be the same length"},
    /* XYZSameLength */ {"", "X, Y, and Z must be the same length"},
    /* EachStringNeedsCoordinates */ {"", "Each string specified must have a corresponding set of coordinates"},
    /* NonfunctionalFontStrikeThrough */
    {"VORMEL:Kodavine:NonfunctionalProperty:FontStrikeThrough",
     "%s %s is non-functional, and will be removed in a future release."},
    /* NonfunctionalFontUnderline */
    {"VORMEL:Kodavine:NonfunctionalProperty:FontUnderline",
     "%s %s is non-functional, and will be removed in a future release."},
    /* ContourXYLengths */ {"", "Lengths of X and Y must match number of cols and rows in Z, respectively"},
    /* ContourXLength */ {"", "Length of X must match number of cols in Z"},
    /* ContourYLength */ {"", "Length of Y must match number of rows in Z"},
    /* ContourNegativeLevels */ {"", "number of contour levels must be >= 0"},
    /* ContourLevelsNotFinite */ {"", "Contour levels must be finite"},
    /* ContourNot2D */ {"", "Contour data must have 2 dimensions"},
    /* ContourNoFiniteValues */ {"", "Input matrix contains no finite values - unable to calculate contours"},
};
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == static_cast<size_t>(PlotMsg::Count),
              "one message per PlotMsg");

}  // namespace

const CoreMessage &plotMessage(PlotMsg m) { return kMessages[static_cast<int>(m)]; }

/* plotobj_messages.cpp — the message table of the plot objects. */
#include "plotobj/plotobj_messages.h"

namespace {

/* ORDER PlotMsg */
constexpr PlotMessage kMessages[] = {
    /* ContourXYLengths */ {"", "Lengths of X and Y must match number of cols and rows in Z, respectively"},
    /* ContourXLength */ {"", "Length of X must match number of cols in Z"},
    /* ContourYLength */ {"", "Length of Y must match number of rows in Z"},
    /* ContourNegativeLevels */ {"", "number of contour levels must be >= 0"},
    /* ContourLevelsNotFinite */ {"", "Contour levels must be finite"},
    /* ContourNot2D */ {"", "Contour data must have 2 dimensions"},
    /* ContourNoFiniteValues */ {"", "Input matrix contains no finite values - unable to calculate contours"},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(PlotMsg::Count),
              "kMessages must have one row per PlotMsg");

}  // namespace

const PlotMessage &plotMessage(PlotMsg m) { return kMessages[static_cast<int>(m)]; }

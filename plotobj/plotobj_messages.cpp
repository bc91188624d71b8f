/* plotobj_messages.cpp — the message table of the plot objects. */
#include "plotobj/plotobj_messages.h"

namespace {

// A message is found by position: the numeric value of a PlotMsg is the row index, so InvalidZ (1)
// reads the second row. The names in the block comments are for the reader and play no part in the
// lookup. The first string of a row is its identifier, filled in for the two font rows and empty
// in the others; the second is the text, printf-style. Its %s and %d take the arguments handed to
// plotError or plotWarning in order, so changing a placeholder here means changing the calls that
// raise that message too.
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
    /* LineLengths2D */ {"", "line XData length (%d) and YData length (%d) must be equal"},
    /* LineLengths3D */ {"", "line XData length (%d), YData length (%d),\nand ZData length (%d) must be equal"},
    /* UnknownFunctionNumber */
    {"", "Internal error in gsPlotFcn (should be an assertion):\nUnknown function number in gsPlotFcn"},
    /* MoreThan2Dims */ {"", "Data may not have more than 2 dimensions"},
    /* ColorLinetypeArg */ {"", "Error in color/linetype argument"},
    /* CMustBeMxN */ {"", "C must be [MxN] or [MxNx3]"},
    /* VectorsSameLength */ {"", "Vectors must be the same length"},
    /* LengthOfCVector */ {"", "Length of C vector must match number of columns of X Y [Z] data"},
    /* LengthOfC */ {"", "Length of C must match number of vertices per patch"},
    /* SizeOfC */ {"", "Size of C must match sizes of X Y [Z]"},
    /* ImaginaryIgnored2D */ {"", "Imaginary parts of complex X and/or Y arguments ignored"},
    /* ImaginaryIgnored3D */ {"", "Imaginary parts of complex X, Y, and/or Z arguments ignored"},
    /* NewplotNoAxes */ {"", "newplot did not return axis handle"},
    /* ParentDestroyed */ {"", "Parent axes destroyed during %s creation"},
    /* BadValueFor */ {"", "Bad value for"},
    /* The host's own argument checks (its numbered errors 2, 9 and 13). */
    /* NotEnoughInputs */ {"", "Not enough input arguments."},
    /* CharacterData */ {"", "Data must be numeric, not character arrays."},
    /* SizesMustAgree */ {"", "Vectors must be the same lengths."},
};
// The comparison sees the number of rows and nothing else: two rows in exchanged order would pass
// it and each code would then show the other's text. A new code therefore needs its row at the
// same place as in the enumeration, not merely somewhere in the table.
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == static_cast<size_t>(PlotMsg::Count),
              "one message per PlotMsg");

}  // namespace

// The index is not checked, so a caller must pass a real message; Count is the number of codes and
// not one of them. The reference points into a constant table and stays good for the whole run.
const CoreMessage &plotMessage(PlotMsg m) { return kMessages[static_cast<int>(m)]; }

/* value_messages.cpp — the message table of the value conversions and the
 * property converters. */
#include "core/value_messages.h"

namespace {

// Turns a ValueMsg into the text users see, through a table looked up by position. valueMessage
// uses the enumerator's number as the row index, and the valueError and valueWarning templates
// hand that row and their arguments on to raiseMessage and warnMessage. Rows must therefore stand
// in the order of the enum: MustBeAScalar is enumerator 1 and has to be the second row. The name
// in front of each row is only a comment, which the compiler does not compare with the enum.
// CellNeitherStringNorNumber is the one row with a placeholder, so raising it takes one int
// argument.
constexpr CoreMessage kMessages[] = {
    /* MustBeNumeric */ {"", "Value must be numeric"},
    /* MustBeAScalar */ {"", "Value must be a scalar"},
    /* MustBeScalar */ {"", "Value must be scalar"},
    /* TwoElementVector */ {"", "Value must be a 2 element vector"},
    /* TwoOrThreeElementVector */ {"", "Value must be a 2 or 3 element vector"},
    /* IncreasingNonNaN */ {"", "Values must be increasing and non-NaN"},
    /* FourElementVector */ {"", "Value must be a 4 element vector"},
    /* ColumnOrRowVector */ {"", "Value must be a column or row vector"},
    /* RowVector */ {"", "Value must be a row vector"},
    /* TwoColumns */ {"", "Value must have 2 columns"},
    /* ColorThreeElements */ {"", "Color value must be a 3 element numeric vector"},
    /* ColorOutOfRange */ {"", "Color value contains NaN, or element out of range 0.0 <= value <= 1.0"},
    /* CellMayOnlyContain */ {"", "Cell array of strings may only contain string and numeric matrices"},
    /* CellNeitherStringNorNumber */ {"", "Cell (%d) contains neither a string or a number"},
    /* InvalidCellArrayOfStrings */ {"", "Invalid cell array of strings"},
    /* MustBeAHandle */ {"", "Value must be a handle"},
    /* InvalidObjectHandle */ {"", "Invalid object handle"},
    /* InvalidHandle */ {"", "Invalid handle"},
    /* AlphaRange */ {"", "Alpha value must be between 0.0 and 1.0"},
    /* MustBeAString */ {"", "Value must be a string"},
    /* SingleLineString */ {"", "Value must be a single-line string"},
    /* SingleCharacter */ {"", "String value must either be a single character or ''"},
    /* WidthHeightPositive */ {"", "Width and height must be > 0"},
    /* FiniteNonNaN */ {"", "Values must be finite and non-NaN"},
    /* ThreeElementNumeric */ {"", "Value must be a 3 element numeric vector"},
    /* ValuesMustBeFinite */ {"", "Values must be finite"},
    /* NonNegativeInteger */ {"", "Property value must be an integer >= 0"},
    /* ValueMustBeFinite */ {"", "Value must be finite"},
    /* FinitePositive */ {"", "Value must be finite and greater than zero"},
    /* FiniteNonNegative */ {"", "Value must be finite and greater than or equal to zero"},
    /* ZeroToOne */ {"", "Value must be between zero and one inclusive"},
    /* MonotonicallyIncreasing */ {"", "Values must be monotonically increasing"},
    /* DoubleOrFloat */ {"", "Value must be double or float"},
    /* MarkerThroughLineStyle */
    {"", "Setting marker type based on 'LineStyle' property\n"
         "         'Marker' and 'LineStyle' have been made separate properties\n"
         "         Use 'Marker' property to remove this warning"},
    /* CallbackValues */ {"", "string -or- function handle -or- cell array"},
};
// Count is the last enumerator, so its number equals the number of messages as long as it stays
// last. This catches a row added or removed on one side only; two swapped rows still compile and
// give each other's text.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(ValueMsg::Count),
              "kMessages must have one row per ValueMsg");

}  // namespace

// The reference points into the constant table and stays valid for the whole run. The index is not
// checked, so m must be a real message, below Count.
const CoreMessage &valueMessage(ValueMsg m) { return kMessages[static_cast<int>(m)]; }

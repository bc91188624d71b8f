/* vx_messages.cpp — the array layer's message table. */
#include "vx/vx_messages.h"

namespace vxi {

namespace {
/* ORDER Msg */
constexpr Message kMessages[] = {
    {"VORMEL:nomem", "Out of memory. Type HELP MEMORY for your options"},
    {"VORMEL:minrhs", "Not enough input arguments."},
    {"VORMEL:maxrhs", "Too many input arguments."},
    {"VORMEL:maxlhs", "Too many output arguments."},
    {"VORMEL:unknownOption", "Unknown command option."},
    {"VORMEL:nonFinite", "Values must be finite."},
    {"VORMEL:error", "Error %d."},
    {"VORMEL:invalidConversion", "Conversion to %s from %s is not possible."},
    {"VORMEL:nologicalnan", "NaN's cannot be converted to logicals."},
    {"VORMEL:invalidConversion", "Complex values cannot be converted to %s."},
    {"VORMEL:badsubscript", "Index exceeds array bounds."},
    {"VORMEL:wrongClass", "%s needs a %s array."},
    {"VORMEL:DuplicateFieldName", "Duplicate field name \"%s\"."},
    {"VORMEL:InvalidFieldName", "Invalid field name."},
    {"VORMEL:UndefinedClass", "Undefined class '%s'."},
};
// Catches a Msg added without its row, or the reverse, when this is compiled. It compares only the
// counts, now 15 and 15, so two rows in the wrong order still pass and must be checked by eye.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(Msg::Count),
              "kMessages must have one row per Msg");
}  // namespace

// The enumerator is the row number: Msg::WrongClass is 11 and picks the twelfth row. Count is no
// message and must not be passed.
const Message &message(Msg m) { return kMessages[static_cast<int>(m)]; }

}  // namespace vxi

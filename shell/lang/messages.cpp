/* messages.cpp — the message table of the host language.
 *
 * Rows are in LangMsg order (checked below); the identifier is what
 * `catch err` reads as err.identifier.
 */
#include "lang/messages.h"

#include <cstdarg>
#include <cstdio>

#include "vx.h"

namespace kdlang {

namespace {

// Pairs each LangMsg with an identifier and a printf format, and raises them as host errors. A
// caller passes langError a LangMsg and the values for its format; langError finds the row through
// langMessage, formats the text into a local buffer and hands it to vxErrMsgIdAndTxt with the
// identifier. The enum value is the row index, which two compile-time checks keep true, so a new
// message needs its enum entry and its row at the same position. Several rows share an identifier,
// so code that tells errors apart by identifier cannot separate those.
constexpr LangMessage kMessages[] = {
    /* syntax */
    {LangMsg::ParseError, "VORMEL:parse", "Parse error in %s, line %d: %s"},
    {LangMsg::UnterminatedString, "VORMEL:parse",
     "Parse error in %s, line %d: String is not terminated properly."},
    {LangMsg::DoubleQuoted, "VORMEL:parse",
     "Parse error in %s, line %d: Double-quoted strings are not supported; use single quotes."},
    /* names and calls */
    {LangMsg::UndefinedFunction, "VORMEL:UndefinedFunction", "Undefined function or variable '%s'."},
    {LangMsg::UndefinedOutput, "VORMEL:UndefinedFunction",
     "Undefined function or variable '%s' (it may be an output that was never set)."},
    {LangMsg::TooManyInputs, "VORMEL:maxrhs", "Too many input arguments."},
    {LangMsg::NotEnoughInputs, "VORMEL:minrhs", "Not enough input arguments."},
    {LangMsg::TooManyOutputs, "VORMEL:maxlhs", "Too many output arguments."},
    {LangMsg::UnassignedOutput, "VORMEL:unassignedOutputs",
     "Output argument \"%s\" (and maybe others) not assigned during call to \"%s\"."},
    {LangMsg::NoValue, "VORMEL:noValue", "'%s' does not return a value here."},
    {LangMsg::RecursionLimit, "VORMEL:recursionLimit",
     "Maximum recursion limit of %d reached."},
    {LangMsg::StepLimit, "VORMEL:stepLimit", "The step budget of %llu statements was used up."},
    {LangMsg::InsufficientOutputs, "VORMEL:needMoreRhsOutputs",
     "Insufficient number of outputs from right hand side of equal sign to satisfy assignment."},
    {LangMsg::NotAFunction, "VORMEL:notAFunction", "Expected a function handle or a function name."},
    {LangMsg::CommandOutputMissing, "VORMEL:unassignedOutputs",
     "One or more output arguments not assigned during call to \"%s\"."},
    {LangMsg::LogicalScalar, "VORMEL:nonLogicalScalar",
     "Operands to the || and && operators must be convertible to logical scalar values."},
    {LangMsg::BadFunctionName, "VORMEL:badFunctionName", "Invalid function name '%s'."},
    {LangMsg::ScriptAsFunction, "VORMEL:scriptAsFunction",
     "'%s' is a script, not a function (%s): a function file must begin with 'function'."},
    /* indexing and assignment */
    {LangMsg::BadSubscript, "VORMEL:badsubscript",
     "Subscript indices must either be real positive integers or logicals."},
    {LangMsg::IndexOutOfBounds, "VORMEL:badsubscript", "Index exceeds matrix dimensions."},
    {LangMsg::EndOutsideIndex, "VORMEL:endOutsideIndex",
     "'end' can only be used inside an index of an array."},
    {LangMsg::CellFromNonCell, "VORMEL:cellRefFromNonCell",
     "Cell contents reference from a non-cell array object."},
    {LangMsg::FieldOfNonStruct, "VORMEL:nonStrucReference",
     "Attempt to reference field of non-structure array."},
    {LangMsg::NoSuchField, "VORMEL:nonExistentField", "Reference to non-existent field '%s'."},
    {LangMsg::BadFieldName, "VORMEL:badFieldName", "Invalid field name '%s'."},
    {LangMsg::AssignCount, "VORMEL:subsassignnumelmismatch",
     "In an assignment  A(I) = B, the number of elements in B and I must be the same."},
    {LangMsg::AmbiguousGrow, "VORMEL:subsassigndimmismatch",
     "Attempt to grow array along ambiguous dimension."},
    {LangMsg::NullAssign, "VORMEL:subsdeldimmismatch",
     "A null assignment can have only one non-colon index."},
    {LangMsg::ConvertClass, "VORMEL:invalidConversion", "Conversion to %s from %s is not possible."},
    {LangMsg::CellAssignNonCell, "VORMEL:cellAssToNonCell",
     "Cell contents assignment to a non-cell array object."},
    {LangMsg::FieldAssignNonStruct, "VORMEL:fieldAssignNonStruct",
     "Field assignment to a non-structure array object."},
    {LangMsg::ScalarStructNeeded, "VORMEL:scalarStructRequired",
     "Scalar structure required for this assignment."},
    {LangMsg::CsListAssign, "VORMEL:csListAssign",
     "Expected one output from a curly brace or dot indexing expression, but there were %d results."},
    {LangMsg::BadLhs, "VORMEL:badLhs", "The left-hand side of this assignment is not valid."},
    {LangMsg::IndexFunctionHandle, "VORMEL:badFunctionHandleIndex",
     "Function handles cannot be indexed with {} or '.'."},
    /* operators */
    {LangMsg::SizeMismatch, "VORMEL:dimagree", "Matrix dimensions must agree."},
    {LangMsg::InnerDims, "VORMEL:innerdim", "Inner matrix dimensions must agree."},
    {LangMsg::ConcatDims, "VORMEL:catenate:dimensionMismatch",
     "Dimensions of arrays being concatenated are not consistent."},
    {LangMsg::ConcatClass, "VORMEL:catenate:classMismatch",
     "Arrays of class %s and %s cannot be concatenated."},
    {LangMsg::StructFieldsDiffer, "VORMEL:catenate:structFieldBad",
     "Field names of the structures being concatenated must match."},
    {LangMsg::HandleArray, "VORMEL:handleArray",
     "Nonscalar arrays of function handles are not allowed; use cell arrays instead."},
    {LangMsg::NdTranspose, "VORMEL:transpose:ndArray", "Transpose on ND array is not defined."},
    {LangMsg::BadOperand, "VORMEL:UndefinedFunction",
     "Undefined operator '%s' for input arguments of type '%s'."},
    {LangMsg::IntegerMix, "VORMEL:mixedClasses",
     "Integers can only be combined with integers of the same class, or scalar doubles."},
    {LangMsg::NonScalarDivide, "VORMEL:nonScalarDivide",
     "Matrix division is only available with a scalar divisor here."},
    {LangMsg::NonSquarePower, "VORMEL:square", "Inputs must be a scalar and a square matrix."},
    {LangMsg::ComplexUnsupported, "VORMEL:complexUnsupported",
     "Complex values are not supported by %s."},
    {LangMsg::ConditionNotScalar, "VORMEL:nonLogicalCondition",
     "Conversion to logical from %s is not possible."},
    {LangMsg::NanToLogical, "VORMEL:nologicalnan", "NaN's cannot be converted to logicals."},
    /* arrays and functions */
    {LangMsg::TooLarge, "VORMEL:array:SizeLimitExceeded",
     "Requested array exceeds the maximum array size."},
    {LangMsg::BadSize, "VORMEL:badSize", "%s: size inputs must be finite real integers."},
    {LangMsg::BadArgument, "VORMEL:invalidInput", "%s: %s"},
    {LangMsg::BadReshape, "VORMEL:getReshapeDims:notSameNumel",
     "To RESHAPE the number of elements must not change."},
    {LangMsg::BadFileId, "VORMEL:badfid", "Invalid file identifier."},
    {LangMsg::FileOpen, "VORMEL:fileOpen", "Unable to open file \"%s\" for writing."},
    {LangMsg::FileRead, "VORMEL:fileOpen", "Unable to open file \"%s\"."},
    {LangMsg::FileIsFolder, "VORMEL:fileOpen", "Unable to run \"%s\": it is a folder, not a script file."},
    {LangMsg::TocFirst, "VORMEL:toc:callTicFirst",
     "You must call TIC without an output argument before calling TOC without an input argument."},
    {LangMsg::NoShell, "VORMEL:noInterpreter", "No host shell is running."},
    {LangMsg::ImageWrite, "VORMEL:imwrite", "imwrite: %s"},
    {LangMsg::AssertFailed, "VORMEL:assertion:failed", "Assertion failed."},
};

// The array takes its size from the rows written, so a forgotten row would just make it shorter.
// If the last one were left out, the order check alone would still pass and langMessage would read
// past the end; comparing with Count stops the build instead.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(LangMsg::Count),
              "kMessages must have one row per LangMsg");

// Evaluated by the compiler, so it costs nothing at run time. UnterminatedString is 1 and
// DoubleQuoted is 2; with their rows swapped, row 1 would hold the value 2 and the result would be
// false.
constexpr bool rowsInOrder() {
    for (size_t i = 0; i < sizeof kMessages / sizeof kMessages[0]; ++i)
        if (static_cast<size_t>(kMessages[i].msg) != i) return false;
    return true;
}
// Without this a misplaced row would compile and raise the wrong text, and langError would then
// read its arguments by the wrong format.
static_assert(rowsInOrder(), "kMessages rows must follow the order of LangMsg");

}  // namespace

// Indexes without a range check: m must be a real message, since Count would be one past the last
// row. The reference points into constant static storage and stays valid for the whole run.
const LangMessage &langMessage(LangMsg m) { return kMessages[static_cast<int>(m)]; }

// The arguments must match the row's format in number, order and type, and the compiler cannot
// check this because the format is picked at run time. ParseError takes a C string, an int and a C
// string; StepLimit takes an unsigned long long. A std::string has to be passed through c_str().
void langError(LangMsg m, ...) {
    const LangMessage &row = langMessage(m);
    // Longer messages are cut to 1023 characters plus the terminator. Being on the stack, the
    // buffer needs no release when the raise leaves this function.
    char text[1024];
    va_list ap;
    va_start(ap, m);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    vsnprintf(text, sizeof text, row.text, ap);
#pragma GCC diagnostic pop
    // Has to come before the raise, because control does not return here afterwards.
    va_end(ap);
    // The finished text goes through "%s" so that a percent sign in it, say from a file name, is
    // not taken as a format again. langError is declared noreturn, so it relies on this call not
    // coming back.
    vxErrMsgIdAndTxt(row.identifier, "%s", text);
}

}  // namespace kdlang

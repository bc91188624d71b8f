/* messages.h — every error text of the host language, with its identifier.
 *
 * One row per message in messages.cpp, in the order of LangMsg; the texts
 * are printf formats.  langError formats one and raises it as a host error.
 */
#pragma once

namespace kdlang {

enum class LangMsg : int {
    /* syntax */
    ParseError,
    UnterminatedString,
    DoubleQuoted,
    /* names and calls */
    UndefinedFunction,
    UndefinedOutput,
    TooManyInputs,
    NotEnoughInputs,
    TooManyOutputs,
    UnassignedOutput,
    NoValue,
    RecursionLimit,
    StepLimit,
    InsufficientOutputs,
    NotAFunction,
    CommandOutputMissing,
    LogicalScalar,
    BadFunctionName,
    ScriptAsFunction,
    /* indexing and assignment */
    BadSubscript,
    IndexOutOfBounds,
    EndOutsideIndex,
    CellFromNonCell,
    FieldOfNonStruct,
    NoSuchField,
    BadFieldName,
    AssignCount,
    AmbiguousGrow,
    NullAssign,
    ConvertClass,
    CellAssignNonCell,
    FieldAssignNonStruct,
    ScalarStructNeeded,
    CsListAssign,
    BadLhs,
    IndexFunctionHandle,
    /* operators */
    SizeMismatch,
    InnerDims,
    ConcatDims,
    ConcatClass,
    StructFieldsDiffer,
    HandleArray,
    NdTranspose,
    BadOperand,
    IntegerMix,
    NonScalarDivide,
    NonSquarePower,
    ComplexUnsupported,
    ConditionNotScalar,
    NanToLogical,
    /* arrays and functions */
    TooLarge,
    BadSize,
    BadArgument,
    BadReshape,
    BadFileId,
    FileOpen,
    FileRead,
    FileIsFolder,
    TocFirst,
    NoShell,
    ImageWrite,
    AssertFailed,
    /* keep last */
    Count,
};

struct LangMessage {
    LangMsg msg;
    const char *identifier;
    const char *text;
};

const LangMessage &langMessage(LangMsg m);

/* Formats the message's text and raises it; never returns. */
[[noreturn]] void langError(LangMsg m, ...);

}  // namespace kdlang

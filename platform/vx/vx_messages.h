/* vx_messages.h — every error text of the array layer, with its identifier.
 * Raise them with vxi::raise so that every message leaves the same way.
 */
#pragma once

#include "vx.h"

namespace vxi {

enum class Msg : int {
    OutOfMemory,
    NotEnoughInputs,
    TooManyInputs,
    TooManyOutputs,
    UnknownOption,
    NonFinite,
    NumberedError,
    ConversionImpossible,
    NaNToLogical,
    ComplexToClass,
    IndexOutOfRange,
    WrongClass,
    DuplicateField,
    InvalidFieldName,
    UnknownObjectClass,
    Count
};

struct Message {
    const char *identifier;
    const char *text;
};

const Message &message(Msg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void raise(Msg m, Args... args) {
    const Message &msg = message(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop

}  // namespace vxi

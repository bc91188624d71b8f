/* ut_own_messages.h — the utility library's own message texts, with their
 * identifiers: one row each.
 */
#pragma once

namespace utx {

enum class Msg : int {
    Interrupt,
    MessageTableMissing,
    MessageTableMalformed,
    MessageFacilityTaken,
    MessageTableNoMemory,
    MessageContextError,
    UnknownMessage,
    Count
};

struct Message {
    const char *identifier;
    const char *text;
};

const Message &message(Msg m);

}  // namespace utx

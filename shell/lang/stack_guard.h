/* stack_guard.h — keeps deep recursion (nested calls, deeply nested
 * expressions) from running off the end of the thread's stack: past the
 * reserve it raises the recursion error instead.
 */
#pragma once

#include <cstddef>

namespace kdlang {

/* Bytes of stack left below the caller's frame on this thread. */
size_t stackRemaining();
/* Raises the recursion-limit error when the reserve is reached. */
void checkStack();

}  // namespace kdlang

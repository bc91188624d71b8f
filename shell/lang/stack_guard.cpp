/* stack_guard.cpp — the stack reserve check.
 *
 * The thread's stack bounds are read once per thread; the check itself is
 * one subtraction.  Frame addresses come from the compiler, so the check
 * sees the real stack even when the sanitizers move locals elsewhere.
 */
#include "lang/stack_guard.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

#include "interp.h"
#include "lang/messages.h"

namespace kdlang {

namespace {

struct StackBounds {
    uintptr_t low = 0; /* lowest usable address; 0 when unknown */
    size_t size = 0;
};

StackBounds readBounds() {
    StackBounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void *addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        b.low = reinterpret_cast<uintptr_t>(addr);
        b.size = size;
    }
    pthread_attr_destroy(&attr);
    return b;
}

const StackBounds &bounds() {
    thread_local StackBounds b = readBounds();
    return b;
}

}  // namespace

size_t stackRemaining() {
    const StackBounds &b = bounds();
    if (!b.low) return SIZE_MAX;
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here > b.low ? here - b.low : 0;
}

void checkStack() {
    const StackBounds &b = bounds();
    /* room for the deepest stretch between two checks: a built-in or a
     * library command and what it calls */
    size_t reserve = std::clamp<size_t>(b.size / 8, size_t(256) << 10, size_t(8) << 20);
    reserve = std::min(reserve, b.size / 2);
    if (stackRemaining() < reserve) langError(LangMsg::RecursionLimit, inGetMaxFrameCount());
}

}  // namespace kdlang

/* ut_interrupts.cpp — the user's interrupt: pending until acted on, acted
 * on only while enabled.  The shell's signal handler sets it, so the
 * pending flag is an atomic that a handler may write.
 */
#include <atomic>

#include "ut.h"
#include "ut/ut_own_messages.h"
#include "vx.h"

namespace {
std::atomic<bool> g_pending{false};
bool g_enabled = true;
bool g_handled = false;

void recordInterrupt() {
    const utx::Message &m = utx::message(utx::Msg::Interrupt);
    vxSetLastErrIdAndMsg(m.identifier, m.text);
}
}  // namespace

bool utSetInterruptEnabled(bool on) {
    bool previous = g_enabled;
    g_enabled = on;
    return previous;
}

void utRestoreInterruptEnabled(bool previous) { g_enabled = previous; }
bool utIsInterruptEnabled() { return g_enabled; }
bool utIsInterruptPending() { return g_pending.load(); }
void utSetInterruptPending(bool pending) { g_pending.store(pending); }

void utLongjmpIfInterruptPending() {
    if (!g_enabled || !g_pending.exchange(false)) return;
    recordInterrupt();
    vxThrowException();
}

bool utHandlePendingInterrupt() {
    if (!g_enabled || !g_pending.exchange(false)) return false;
    recordInterrupt();
    g_handled = true;
    return true;
}

void utSetInterruptHandled(bool handled) { g_handled = handled; }
bool utWasInterruptHandled() { return g_handled; }

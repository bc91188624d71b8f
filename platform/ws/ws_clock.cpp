/* ws_clock.cpp — the window system's monotonic clock and its sleep, which
 * tests may replace with a clock of their own. */
#include <chrono>
#include <cmath>
#include <thread>

#include "ws.h"

namespace {

double systemNow() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void systemSleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

WSClock g_clock{systemNow, systemSleep};

}  // namespace

WSClock ws_SetClock(WSClock clock) {
    WSClock previous = g_clock;
    g_clock.now = clock.now ? clock.now : systemNow;
    g_clock.sleep = clock.sleep ? clock.sleep : systemSleep;
    return previous;
}

double ws_ClockSeconds() { return g_clock.now(); }

void ws_ClockSleep(double seconds) {
    if (!(seconds > 0)) return;
    /* a day at most, so that a huge request cannot overflow the duration */
    g_clock.sleep(std::fmin(seconds, 86400.0));
}

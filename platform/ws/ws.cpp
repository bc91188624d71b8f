/* ws.cpp — screen settings and the event queue of the window system. */
#include "ws.h"

#include <deque>
#include <vector>

#include "vx.h"

namespace {

struct QueuedEvent {
    void (*handler)(void *);
    void *data;
};

struct UserEvent {
    void (*handler)(void *);
    void *data;
};

std::deque<QueuedEvent> g_queue;
std::vector<UserEvent> g_userEvents;
double g_pixelsPerPoint = 96.0 / 72.0;

}  // namespace

WSScreenSettings &ws_ScreenSettings() {
    static WSScreenSettings settings;
    return settings;
}

int ws_ScreenWidth() { return ws_ScreenSettings().width; }
int ws_ScreenHeight() { return ws_ScreenSettings().height; }
double ws_DefaultScreenPixelsPerInch() { return ws_ScreenSettings().pixelsPerInch; }
void ws_SetScreenPixelsPerPoint(double ppp) { g_pixelsPerPoint = ppp; }
double ws_GetScreenPixelsPerPoint() { return g_pixelsPerPoint; }

int ws_CreateUserEvent(void (*handler)(void *), void *data) {
    g_userEvents.push_back({handler, data});
    return static_cast<int>(g_userEvents.size()) - 1;
}

void ws_PostUserEvent(int event) {
    if (event < 0 || static_cast<size_t>(event) >= g_userEvents.size()) return;
    const UserEvent &e = g_userEvents[static_cast<size_t>(event)];
    ws_PostEvent(e.handler, e.data);
}

void ws_PostEvent(void (*handler)(void *), void *data) { g_queue.push_back({handler, data}); }

size_t ws_PendingEventCount() { return g_queue.size(); }

int ws_ProcessPendingEvents(int max) {
    int ran = 0;
    int limit = max < 0 ? kWSEventBound : max;
    while (!g_queue.empty() && ran < limit) {
        QueuedEvent e = g_queue.front();
        g_queue.pop_front();
        ++ran;
        if (e.handler) e.handler(e.data);
    }
    if (max < 0 && !g_queue.empty())
        vxErrMsgIdAndTxt("VORMEL:Kodavine:EventBound",
                         "Event processing stopped after %d events: events keep posting events", ran);
    return ran;
}

/* wm_events.cpp — which windows are alive (so that an event posted to a
 * window destroyed meanwhile goes nowhere), and the settings the renderer
 * choice reads of a window. */
#include <unordered_set>

#include "wm.h"
#include "ws.h"

namespace {

std::unordered_set<WindowPtr> &alive() {
    static std::unordered_set<WindowPtr> windows;
    return windows;
}

std::unordered_set<WindowPtr> &offscreen() {
    static std::unordered_set<WindowPtr> windows;
    return windows;
}

}  // namespace

/* Called by wr_Create and wr_Destroy. */
void wmWindowBorn(WindowPtr w) { alive().insert(w); }
void wmWindowDied(WindowPtr w) {
    alive().erase(w);
    offscreen().erase(w);
    ws_DiscardWindowEvents(w);
}

bool wm_IsWindowAlive(WindowPtr w) { return w && alive().count(w) > 0; }

int wm_GetZPolyMin(WindowPtr) { return ws_ScreenSettings().zPolygonMinimum; }

void wm_EnableOffscreenDrawing(WindowPtr w, int on) {
    if (!wm_IsWindowAlive(w)) return;
    if (on)
        offscreen().insert(w);
    else
        offscreen().erase(w);
}

bool wm_IsOffscreenDrawingEnabled(WindowPtr w) { return offscreen().count(w) > 0; }

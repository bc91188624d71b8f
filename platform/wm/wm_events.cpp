/* wm_events.cpp — window events: the event record's accessors, the seven
 * handlers of each window, which windows are alive, and expose pending. */
#include <unordered_map>
#include <unordered_set>

#include "wm.h"
#include "ws.h"

namespace {

struct WindowHandlers {
    WMWindowFcn expose = nullptr;
    WMWindowFcn resize = nullptr;
    WMEventFcn keyDown = nullptr;
    WMEventFcn buttonDown = nullptr;
    WMEventFcn motion = nullptr;
    WMEventFcn buttonUp = nullptr;
    WMCloseFcn close = nullptr;
    bool exposePending = false;
    bool exposePosted = false;
};

std::unordered_set<WindowPtr> &alive() {
    static std::unordered_set<WindowPtr> windows;
    return windows;
}

std::unordered_map<WindowPtr, WindowHandlers> &handlers() {
    static std::unordered_map<WindowPtr, WindowHandlers> table;
    return table;
}

WindowHandlers *handlersOf(WindowPtr w) { return wm_IsWindowAlive(w) ? &handlers()[w] : nullptr; }

}  // namespace

/* Called by wr_Create and wr_Destroy. */
void wmWindowBorn(WindowPtr w) { alive().insert(w); }
std::unordered_set<WindowPtr> &offscreen();
void wmWindowDied(WindowPtr w) {
    alive().erase(w);
    offscreen().erase(w);
    handlers().erase(w);
    ws_DiscardWindowEvents(w);
}

bool wm_IsWindowAlive(WindowPtr w) { return w && alive().count(w) > 0; }

/* ------------------------------------------------------------- accessors */

int get_event_type(EventPtr e) { return e ? e->type : 0; }
Point get_event_point(EventPtr e) { return e ? e->point : Point{0, 0}; }
uint8_t get_event_char(EventPtr e) { return e ? e->character : 0; }
uint16_t get_event_modifier_keys(EventPtr e) { return e ? e->modifiers : 0; }
uint32_t get_event_keycode(EventPtr e) { return e ? e->keycode : 0; }
int wm_get_event_select_type(EventPtr e) { return e ? e->selectType : 1; }
bool get_event_shift_key(EventPtr e) { return e && (e->modifiers & kWMShift); }
double get_event_time(EventPtr e) { return e ? e->time : 0; }
EventPtr wm_copy_event(EventPtr e) { return e ? new WMEvent(*e) : nullptr; }
void wm_free_event(EventPtr e) { delete e; }

/* -------------------------------------------------------------- handlers */

void swm_ExposeFcn(WindowPtr w, WMWindowFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->expose = f;
}
void swm_ResizeFcn(WindowPtr w, WMWindowFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->resize = f;
}
void swm_KeydownFcn(WindowPtr w, WMEventFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->keyDown = f;
}
void swm_ButtondownFcn(WindowPtr w, WMEventFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->buttonDown = f;
}
void swm_ButtonmotionFcn(WindowPtr w, WMEventFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->motion = f;
}
void swm_ButtonupFcn(WindowPtr w, WMEventFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->buttonUp = f;
}
void swm_CloseWindow(WindowPtr w, WMCloseFcn f) {
    if (WindowHandlers *h = handlersOf(w)) h->close = f;
}

bool wm_DispatchEvent(WindowPtr w, EventPtr e) {
    WindowHandlers *h = handlersOf(w);
    if (!h || !e) return false;
    switch (e->type) {
    case kWMEventExpose: {
        /* An invalidation while the handler runs posts a new expose and
         * keeps the window pending for it. */
        h->exposePosted = false;
        WMWindowFcn f = h->expose;
        if (f) f(w);
        if (WindowHandlers *after = handlersOf(w); after && !after->exposePosted) after->exposePending = false;
        return true;
    }
    case kWMEventResize:
        if (h->resize) h->resize(w);
        return true;
    case kWMEventKeyDown:
        if (h->keyDown) h->keyDown(w, e);
        return true;
    case kWMEventButtonDown:
        if (h->buttonDown) h->buttonDown(w, e);
        return true;
    case kWMEventButtonUp:
        if (h->buttonUp) h->buttonUp(w, e);
        return true;
    case kWMEventMotion:
        if (h->motion) h->motion(w, e);
        return true;
    case kWMEventClose: return h->close ? h->close(w) : false;
    default: return false;
    }
}

/* ---------------------------------------------------------- expose pending */

void wm_SetExposePending(WindowPtr w, int on) {
    WindowHandlers *h = handlersOf(w);
    if (!h) return;
    if (!on) {
        h->exposePending = false;
        return;
    }
    h->exposePending = true;
    if (!h->exposePosted) {
        h->exposePosted = true;
        WMEvent e{};
        e.type = kWMEventExpose;
        ws_PostWindowEvent(w, &e);
    }
}

bool wm_IsExposePending(WindowPtr w) {
    WindowHandlers *h = handlersOf(w);
    return h && h->exposePending;
}

/* ------------------------------------------------------------ settings */

std::unordered_set<WindowPtr> &offscreen() {
    static std::unordered_set<WindowPtr> windows;
    return windows;
}

int wm_GetZPolyMin(WindowPtr) { return ws_ScreenSettings().zPolygonMinimum; }

void wm_EnableOffscreenDrawing(WindowPtr w, int on) {
    if (!wm_IsWindowAlive(w)) return;
    if (on)
        offscreen().insert(w);
    else
        offscreen().erase(w);
}

bool wm_IsOffscreenDrawingEnabled(WindowPtr w) { return offscreen().count(w) > 0; }

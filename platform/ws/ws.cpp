/* ws.cpp — screen settings, where windows are and where the pointer is,
 * and the event queue of the window system. */
#include "ws.h"

#include <algorithm>
#include <cstdint>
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

void ws_GetScreenRect(Rect *out) {
    if (out) guiSetRect(out, 0, 0, ws_ScreenWidth(), ws_ScreenHeight());
}

int ioGetNumWindowRows() { return std::max(1, ws_ScreenSettings().commandRows); }
int ioGetNumWindowColumns() { return std::max(1, ws_ScreenSettings().commandColumns); }

/* --------------------------------------------------- windows and pointer */

namespace {

struct PlacedWindow {
    WindowPtr window;
    Rect rect;
};
std::vector<PlacedWindow> g_placed; /* bottom first: the last is on top */
int g_pointerH = 0, g_pointerV = 0;

std::vector<PlacedWindow>::iterator placed(WindowPtr w) {
    return std::find_if(g_placed.begin(), g_placed.end(), [w](const PlacedWindow &p) { return p.window == w; });
}

/* The top-left corner of a window on the screen. */
void origin_of(WindowPtr w, int *h, int *v) {
    auto it = placed(w);
    *h = it == g_placed.end() ? 0 : it->rect.left;
    *v = it == g_placed.end() ? 0 : it->rect.top;
}

int16_t saturate16(long long x) {
    return static_cast<int16_t>(std::clamp<long long>(x, INT16_MIN, INT16_MAX));
}

}  // namespace

void ws_PlaceWindow(WindowPtr w, const Rect *screenRect) {
    if (!w || !screenRect) return;
    auto it = placed(w);
    if (it != g_placed.end()) g_placed.erase(it);
    g_placed.push_back({w, *screenRect});
}

void ws_RaiseWindow(WindowPtr w) {
    auto it = placed(w);
    if (it == g_placed.end()) return;
    PlacedWindow p = *it;
    g_placed.erase(it);
    g_placed.push_back(p);
}

void ws_RemoveWindow(WindowPtr w) {
    auto it = placed(w);
    if (it != g_placed.end()) g_placed.erase(it);
}

bool ws_GetWindowScreenRect(WindowPtr w, Rect *out) {
    auto it = placed(w);
    if (it == g_placed.end()) return false;
    if (out) *out = it->rect;
    return true;
}

WindowPtr ws_FindWindow(Point p) {
    for (auto it = g_placed.rbegin(); it != g_placed.rend(); ++it) {
        const Rect &r = it->rect;
        if (p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom) return it->window;
    }
    return nullptr;
}

void ws_FindPointer(WindowPtr relativeTo, Point *out) {
    if (!out) return;
    int h0, v0;
    origin_of(relativeTo, &h0, &v0);
    out->h = saturate16(static_cast<long long>(g_pointerH) - h0);
    out->v = saturate16(static_cast<long long>(g_pointerV) - v0);
}

void ws_WarpPointer(WindowPtr relativeTo, Point where) {
    int h0, v0;
    origin_of(relativeTo, &h0, &v0);
    g_pointerH = static_cast<int>(std::clamp<long long>(static_cast<long long>(h0) + where.h, INT32_MIN, INT32_MAX));
    g_pointerV = static_cast<int>(std::clamp<long long>(static_cast<long long>(v0) + where.v, INT32_MIN, INT32_MAX));
}

void ws_GetPointerScreenPosition(int *h, int *v) {
    if (h) *h = g_pointerH;
    if (v) *v = g_pointerV;
}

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

/* ============================================== accessors of window events */

int get_event_type(const WMEvent *e) { return e ? e->type : 0; }
Point get_event_point(const WMEvent *e) { return e ? e->point : Point{0, 0}; }
int get_event_char(const WMEvent *e) { return e ? e->character : 0; }
double get_event_time(const WMEvent *e) { return e ? e->time : 0.0; }
bool get_event_shift_key(const WMEvent *e) { return e && (e->modifiers & 2u); }
int get_event_select_type(const WMEvent *e) { return e ? e->selectType : 0; }
unsigned get_event_modifier_keys(const WMEvent *e) { return e ? e->modifiers : 0u; }
int get_event_keycode(const WMEvent *e) { return e ? e->keycode : -1; }
WMEvent *copy_event(const WMEvent *e) { return wm_copy_event(e); }

void ws_UpdateTextEditProperties(WindowPtr) {}

/* ws.cpp — screen settings, where windows are and where the pointer is,
 * and the event queue of the window system. */
#include "ws.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "vx.h"
#include "wm/wm_internal.h"
#include "ws/ws_internal.h"

using wsx::QueuedEvent;

namespace {

// Keeps the screen settings, the stack of placed windows, the pointer and the single event queue.
// Posted functions and window events share that queue in order of arrival; the processing calls
// take each one out, then hand it to runEvent, which calls the function or dispatches to the
// window. Window positions come from g_placed, which also serves hit testing and the conversions
// between window and screen points. The same file holds the scripted answers, one queue for each
// kind of dialog or loop.
struct UserEvent {
    void (*handler)(void *);
    void *data;
};

std::deque<QueuedEvent> g_queue;
std::vector<UserEvent> g_userEvents;
// 96 pixels per inch over 72 points per inch, about 1.33 pixels to a point, until a caller sets
// another ratio.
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

// A setting of 0 or less still reports one row, so callers can divide by the result.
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
    // A window that is not placed, or null, has its origin at 0, 0, so the conversions then treat
    // window points as screen points.
    auto it = placed(w);
    *h = it == g_placed.end() ? 0 : it->rect.left;
    *v = it == g_placed.end() ? 0 : it->rect.top;
}

// Point holds 16-bit coordinates, so callers add or subtract in long long and clamp here: 40000
// becomes 32767 instead of wrapping to a negative number.
int16_t saturate16(long long x) {
    return static_cast<int16_t>(std::clamp<long long>(x, INT16_MIN, INT16_MAX));
}

}  // namespace

void ws_PlaceWindow(WindowPtr w, const Rect *screenRect) {
    if (!w || !screenRect) return;
    auto it = placed(w);
    // Dropping the old entry keeps one entry per window, and the push below puts a window that is
    // placed again on top.
    if (it != g_placed.end()) g_placed.erase(it);
    g_placed.push_back({w, *screenRect});
}

void ws_RaiseWindow(WindowPtr w) {
    auto it = placed(w);
    if (it == g_placed.end()) return;
    // Copied first, because the erase invalidates the iterator.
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
    // Walks from the end, so where windows overlap the topmost one wins.
    for (auto it = g_placed.rbegin(); it != g_placed.rend(); ++it) {
        const Rect &r = it->rect;
        // Right and bottom edges are outside: a window from 0 to 100 holds h 99 but not 100, so
        // neighbours sharing an edge never both claim a point.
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
    /* Like a real pointer it stays on the screen, so what is read back is
     * where it went. */
    g_pointerH = static_cast<int>(std::clamp<long long>(static_cast<long long>(h0) + where.h, 0, ws_ScreenWidth() - 1));
    // The last row is the height minus one: on a screen 600 high, a warp to row 700 ends at 599.
    g_pointerV = static_cast<int>(std::clamp<long long>(static_cast<long long>(v0) + where.v, 0, ws_ScreenHeight() - 1));
}

void ws_GetPointerScreenPosition(int *h, int *v) {
    if (h) *h = g_pointerH;
    if (v) *v = g_pointerV;
}

int ws_CreateUserEvent(void (*handler)(void *), void *data) {
    g_userEvents.push_back({handler, data});
    // The handle is the index in g_userEvents. Entries are only ever appended, so a handle stays
    // valid once given out.
    return static_cast<int>(g_userEvents.size()) - 1;
}

void ws_PostUserEvent(int event) {
    if (event < 0 || static_cast<size_t>(event) >= g_userEvents.size()) return;
    const UserEvent &e = g_userEvents[static_cast<size_t>(event)];
    ws_PostEvent(e.handler, e.data);
}

// The entry's window stays null, which is how runEvent tells a posted function from a window
// event.
void ws_PostEvent(void (*handler)(void *), void *data) { g_queue.push_back({handler, data}); }

namespace {

WSProcessPrologue g_prologue = nullptr;
bool g_pointerEventRan = false;
Point g_pointerEventPoint{0, 0};

bool isPointerEvent(int type) {
    return type == kWMEventButtonDown || type == kWMEventButtonUp || type == kWMEventMotion;
}

void runEvent(QueuedEvent &e) {
    if (!e.window) {
        if (e.handler) e.handler(e.data);
        return;
    }
    // The window may have died while its event waited in the queue; such an event is dropped.
    if (!wm_IsWindowAlive(e.window)) return;
    // Noted before dispatch, so a handler that starts a modal loop finds this event's point in
    // lastPointerEventPoint.
    if (isPointerEvent(e.event.type)) wsx::notePointerEvent(e.event.point);
    const bool expose = e.event.type == kWMEventExpose;
    // wmExposeWillRun can turn an expose down; wmExposeDidRun is called only for one that was
    // dispatched.
    if (expose && !wmExposeWillRun(e.window)) return;
    wm_DispatchEvent(e.window, &e.event);
    if (expose) wmExposeDidRun(e.window);
}

double clockSeconds() {
    // The origin is fixed by the first call, so times are seconds since then and do not follow
    // changes to the wall clock.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::deque<QueuedEvent> &wsx::queue() { return g_queue; }
void wsx::runQueuedEvent(QueuedEvent &e) { runEvent(e); }
void wsx::runPrologue() {
    if (g_prologue) g_prologue();
}
void wsx::notePointerEvent(Point screen) {
    g_pointerEventRan = true;
    g_pointerEventPoint = screen;
}
Point wsx::lastPointerEventPoint() {
    if (g_pointerEventRan) return g_pointerEventPoint;
    int h, v;
    ws_GetPointerScreenPosition(&h, &v);
    // Point takes v before h.
    return Point{saturate16(v), saturate16(h)};
}

void ws_PostWindowEvent(WindowPtr w, const WMEvent *e) {
    if (!w || !e) return;
    QueuedEvent q{nullptr, nullptr, w, *e};
    // The queued copy gets its own time stamp; whatever time the caller put in the event is
    // ignored.
    q.event.time = clockSeconds();
    g_queue.push_back(q);
}

void ws_DiscardWindowEvents(WindowPtr w) {
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [w](const QueuedEvent &e) { return e.window == w; }),
                  g_queue.end());
}

WSProcessPrologue ws_SetProcessPrologue(WSProcessPrologue f) {
    WSProcessPrologue previous = g_prologue;
    g_prologue = f;
    // Handing back the earlier prologue lets a caller put it back later.
    return previous;
}

int ws_ProcessExposeEvents(WindowPtr w) {
    if (g_prologue) g_prologue();
    int ran = 0;
    for (;;) {
        // Each round searches from the front again, because a handler may have posted or removed
        // events. Other events keep their places and order.
        auto it = std::find_if(g_queue.begin(), g_queue.end(), [w](const QueuedEvent &e) {
            return e.window == w && e.event.type == kWMEventExpose;
        });
        if (it == g_queue.end()) return ran;
        // The event is copied out and erased before it runs, since its handler may change the
        // queue and invalidate the iterator.
        QueuedEvent e = *it;
        g_queue.erase(it);
        runEvent(e);
        // Without this bound, an expose handler that posts another expose for the same window
        // would keep the loop going for ever.
        if (++ran >= kWSEventBound)
            vxErrMsgIdAndTxt("VORMEL:Kodavine:EventBound",
                             "Event processing stopped after %d events: events keep posting events", ran);
    }
}

void ws_GlobalToLocal(WindowPtr w, Point *p) {
    if (!p) return;
    int h0, v0;
    origin_of(w, &h0, &v0);
    // With the window's left edge at 100, a screen h of 120 becomes 20; ws_LocalToGlobal adds the
    // 100 back.
    p->h = saturate16(static_cast<long long>(p->h) - h0);
    p->v = saturate16(static_cast<long long>(p->v) - v0);
}

void ws_LocalToGlobal(WindowPtr w, Point *p) {
    if (!p) return;
    int h0, v0;
    origin_of(w, &h0, &v0);
    p->h = saturate16(static_cast<long long>(p->h) + h0);
    p->v = saturate16(static_cast<long long>(p->v) + v0);
}

/* ---------------------------------------------- scripted modal answers */

namespace {
std::map<std::string, std::deque<vxArray *>> &answers() {
    static std::map<std::string, std::deque<vxArray *>> queues;
    return queues;
}
}  // namespace

void ws_PushAnswer(const char *kind, const vxArray *answer) {
    if (!kind || !answer) return;
    // The queue owns this shared copy until ws_PopAnswer hands it out or ws_ClearAnswers destroys
    // it; the caller keeps its own array.
    answers()[kind].push_back(vxCreateSharedCopyNotOnArrayList(answer));
}

vxArray *ws_PopAnswer(const char *kind) {
    if (!kind) return nullptr;
    auto it = answers().find(kind);
    if (it == answers().end() || it->second.empty()) return nullptr;
    // Ownership passes to the caller, who must destroy the array. Answers of one kind come out in
    // the order they were pushed.
    vxArray *a = it->second.front();
    it->second.pop_front();
    return a;
}

void ws_ClearAnswers() {
    for (auto &[kind, queue] : answers())
        for (vxArray *a : queue) vxDestroyArray(a);
    answers().clear();
}

size_t ws_PendingEventCount() { return g_queue.size(); }

int ws_ProcessPendingEvents(int max) {
    // A call with max 0 runs nothing at all, not even the prologue.
    if (g_prologue && max != 0) g_prologue();
    int ran = 0;
    // A negative max means run until the queue is empty, within kWSEventBound. With five events
    // waiting, a max of 3 runs three, leaves two and raises no error.
    int limit = max < 0 ? kWSEventBound : max;
    while (!g_queue.empty() && ran < limit) {
        // Taken off the queue before it runs, so a handler that processes events itself does not
        // meet the same event again.
        QueuedEvent e = g_queue.front();
        g_queue.pop_front();
        ++ran;
        runEvent(e);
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
// Null gives -1 here, whereas the other value accessors fall back to zero or false.
int get_event_keycode(const WMEvent *e) { return e ? e->keycode : -1; }
WMEvent *copy_event(const WMEvent *e) { return wm_copy_event(e); }


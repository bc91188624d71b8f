/* ws_loops.cpp — the modal loops of the window system, headless: outlines
 * dragged, the rubber-band box, the pointer followed until release, and the
 * wait for a key or button press.  The script plays the user through its
 * answers and the events it posted; a script that has nothing more to say
 * is a user pressing Ctrl-C, so that no loop waits for ever. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "ws/ws_internal.h"

namespace {

std::vector<Rect> g_dragRects;

int16_t saturate16(long long x) { return static_cast<int16_t>(std::clamp<long long>(x, INT16_MIN, INT16_MAX)); }

/* A window point from an answer [x y] (bottom-up, x from 1) in the pixels
 * of w, or of the screen without a window; false for anything else. */
bool answerPoint(const vxArray *a, WindowPtr w, Point *local) {
    if (!a || !vxIsNumeric(a) || vxIsComplex(a) || vxGetNumberOfElements(a) != 2) return false;
    vxArray *d = vxMustBeFullDouble(a);
    const double x = vxGetPr(d)[0], y = vxGetPr(d)[1];
    if (d != a) vxDestroyArray(d);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    Rect drawable{0, 0, ws_ScreenHeight(), ws_ScreenWidth()};
    if (w) wm_GetDrawableRect(w, &drawable);
    const double h = std::clamp(x - 1, -32768.0, 32767.0), v = std::clamp(drawable.bottom - y, -32768.0, 32767.0);
    *local = Point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
    return true;
}

void cancel() { utSetInterruptPending(true); }

/* The next release of the button, on the screen: a scripted answer of the
 * kind, else the queue's first button-up (the motions before it go too). */
bool nextRelease(const char *kind, WindowPtr w, Point *screen) {
    if (vxArray *a = ws_PopAnswer(kind)) {
        Point p{};
        const bool ok = answerPoint(a, w, &p);
        vxDestroyArray(a);
        if (!ok) {
            cancel();
            return false;
        }
        if (w) ws_LocalToGlobal(w, &p);
        *screen = p;
    } else {
        auto &q = wsx::queue();
        auto it = q.begin();
        while (it != q.end() && !(it->window && it->event.type == kWMEventButtonUp)) {
            if (it->window && it->event.type == kWMEventMotion)
                it = q.erase(it);
            else
                ++it;
        }
        if (it == q.end()) {
            cancel();
            return false;
        }
        *screen = it->event.point;
        q.erase(it);
    }
    ws_WarpPointer(nullptr, *screen);
    wsx::notePointerEvent(*screen);
    return true;
}

/* A displacement in whole steps; steps of a pixel or less move freely. */
int inSteps(int d, double step) {
    if (!(step > 1.0) || !std::isfinite(step)) return d;
    const double k = std::nearbyint(d / step);
    return static_cast<int>(std::clamp(k * step, -65536.0, 65536.0));
}

/* Of a and b, the one farther from x: the side of the box that moves. */
int32_t farther(int32_t x, int32_t a, int32_t b) { return std::llabs(1LL * x - a) >= std::llabs(1LL * x - b) ? a : b; }

}  // namespace

void add_rect_to_drag(const Rect *r) {
    if (r) g_dragRects.push_back(*r);
}

void drag_rects(WindowPtr w, Point *point, double xstep, double ystep, WindowPtr *endWindow) {
    g_dragRects.clear();
    WindowPtr end = w;
    Point start = point ? *point : Point{0, 0};
    ws_LocalToGlobal(w, &start);
    Point release{};
    if (nextRelease("drag", w, &release)) {
        Point at{saturate16(start.v + inSteps(release.v - start.v, ystep)),
                 saturate16(start.h + inSteps(release.h - start.h, xstep))};
        end = ws_FindWindow(at);
        if (end) ws_GlobalToLocal(end, &at);
        if (point) *point = at;
    }
    if (endWindow) *endWindow = end;
}

void rubber_band_box(WindowPtr w, Rect *box, Point fixed, const Point *second, double xstep, double ystep,
                     double aspect) {
    (void)aspect; /* kept by a real window system's box; the library asks for none */
    if (!box) return;
    Point from = wsx::lastPointerEventPoint();
    ws_GlobalToLocal(w, &from);
    Point release{};
    if (!nextRelease("rubberband", w, &release)) return;
    ws_GlobalToLocal(w, &release);
    const int dh = inSteps(release.h - from.h, xstep), dv = inSteps(release.v - from.v, ystep);
    if (!dh && !dv) return;
    /* the moving corner, and which of its coordinates move */
    int32_t h = farther(fixed.h, box->left, box->right), v = farther(fixed.v, box->top, box->bottom);
    int32_t h0 = fixed.h, v0 = fixed.v;
    bool moveH = true, moveV = true;
    if (second && second->h == fixed.h && second->v != fixed.v) { /* a vertical edge holds */
        moveV = false;
        v = second->v;
    } else if (second && second->v == fixed.v && second->h != fixed.h) { /* a horizontal edge holds */
        moveH = false;
        h = second->h;
    }
    if (moveH) h += dh;
    if (moveV) v += dv;
    guiSetRect(box, std::min(h0, h), std::min(v0, v), std::max(h0, h), std::max(v0, v));
}

void no_dynamics() {
    Point release{};
    nextRelease("drag", get_current_Window(), &release);
}

WMEvent *ws_WaitForKeyOrButtonpress() {
    wsx::runPrologue();
    auto &q = wsx::queue();
    for (int ran = 0; !q.empty();) {
        wsx::QueuedEvent e = q.front();
        q.pop_front();
        const int type = e.window ? e.event.type : kWMEventNone;
        if ((type == kWMEventKey || type == kWMEventButtonDown) && wm_IsWindowAlive(e.window)) {
            if (type == kWMEventButtonDown) {
                ws_WarpPointer(nullptr, e.event.point);
                wsx::notePointerEvent(e.event.point);
            }
            return wm_copy_event(&e.event);
        }
        wsx::runQueuedEvent(e);
        if (++ran >= kWSEventBound)
            vxErrMsgIdAndTxt("VORMEL:Kodavine:EventBound",
                             "Event processing stopped after %d events: events keep posting events", ran);
    }
    cancel();
    return nullptr;
}

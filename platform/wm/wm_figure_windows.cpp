/* wm_figure_windows.cpp — the native part of figure windows: place and
 * size, title, pointer, styles, resize processing, expose state and
 * palette installs, window events and the window's method record.
 *
 * Divisions: events; the method record; the native part; geometry; the
 * rest of the window's state.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wm.h"
#include "wm_internal.h"
#include "ws.h"

// Keeps what a figure window has besides its drawing: a native record hung on w->native and a
// table of callbacks hung on w->methods. Setters store into the record and getters read it back,
// both tolerating a null window or one with no record. Input arrives through wm_DispatchEvent,
// which picks a callback by event type. Exposes run a cycle: wm_SetExposePending marks the window
// and posts one event, wmExposeWillRun takes that event off the books before drawing, and
// wmExposeDidRun ends the pending state unless another expose was posted meanwhile.
struct WMNativeWindow {
    Rect rect{0, 0, 0, 0}; /* the drawable area on the screen */
    int positionMode = 0;
    // Counts accepted wm_SetWindowRect calls, including those that leave the rectangle as it was.
    int moves = 0;
    std::string title;
    int cursor = 0;
    int customCursors = 0;
    // Empty until the first wm_CreateCustomCursor, 256 values from then on.
    std::vector<double> cursorPattern;
    double hotSpot[2] = {1, 1};
    int resize = 1;
    int backingStore = 1;
    int style = 0;
    int fixedMenuBar = 0;
    std::string menuCommand; /* the last wm_UIMenuFcn request */
    // While nonzero, wm_ResizeFcn does not count.
    int skipResize = 0;
    int resizeCalls = 0;
    bool exposePending = false;
    bool exposePosted = false; /* the expose event of the pending state is in the queue */
    bool printing = false;
    int installs = 0;
    bool hasBackground = false;
    double background[3] = {0, 0, 0};
    // Borrowed, and compared by address in wm_IsColortableInstalled; the record does not free it.
    ColortablePtr installed = nullptr;
};

// Callbacks of a window, filled in through the swm_ setters, which need a non-null record. A null
// entry means the event is not handled, and wm_DispatchEvent then answers false.
struct WMMethods {
    int (*eventType)(const WMEvent *) = nullptr;
    Point (*eventPoint)(const WMEvent *) = nullptr;
    int (*eventChar)(const WMEvent *) = nullptr;
    double (*eventTime)(const WMEvent *) = nullptr;
    bool (*eventShift)(const WMEvent *) = nullptr;
    int (*eventSelectType)(const WMEvent *) = nullptr;
    WMEvent *(*copyEvent)(const WMEvent *) = nullptr;
    WMWindowFcn expose = nullptr;
    WMWindowFcn resize = nullptr;
    WMEventFcn keyDown = nullptr;
    WMEventFcn buttonDown = nullptr;
    WMEventFcn motion = nullptr;
    WMEventFcn buttonUp = nullptr;
    WMCloseFcn close = nullptr;
};

/* ================================================================= events */

WMEvent *wm_copy_event(const WMEvent *e) { return e ? new WMEvent(*e) : nullptr; }
// Releases what wm_copy_event allocated; null is allowed.
void wm_free_event(WMEvent *e) { delete e; }

/* ======================================================= the method record */

WMMethods *wm_Create() { return new WMMethods; }
// Does not know which windows still point at the record, so detach it first with swr_winMethods(w,
// nullptr).
void wm_Destroy(WMMethods *m) { delete m; }
// Stores the pointer only: the record replaced is not freed, and its creator still owes it a
// wm_Destroy.
void swr_winMethods(WindowPtr w, WMMethods *m) {
    if (w) w->methods = m;
}
WMMethods *gwr_winMethods(WindowPtr w) { return w ? w->methods : nullptr; }

void swm_get_event_type(WMMethods *m, int (*f)(const WMEvent *)) { m->eventType = f; }
void swm_get_event_point(WMMethods *m, Point (*f)(const WMEvent *)) { m->eventPoint = f; }
void swm_get_event_char(WMMethods *m, int (*f)(const WMEvent *)) { m->eventChar = f; }
void swm_get_event_time(WMMethods *m, double (*f)(const WMEvent *)) { m->eventTime = f; }
void swm_get_event_shift_key(WMMethods *m, bool (*f)(const WMEvent *)) { m->eventShift = f; }
void swm_get_event_select_type(WMMethods *m, int (*f)(const WMEvent *)) { m->eventSelectType = f; }
void swm_copy_event(WMMethods *m, WMEvent *(*f)(const WMEvent *)) { m->copyEvent = f; }
void swm_ExposeFcn(WMMethods *m, WMWindowFcn f) { m->expose = f; }
void swm_ResizeFcn(WMMethods *m, WMWindowFcn f) { m->resize = f; }
void swm_KeydownFcn(WMMethods *m, WMEventFcn f) { m->keyDown = f; }
void swm_ButtondownFcn(WMMethods *m, WMEventFcn f) { m->buttonDown = f; }
void swm_ButtonmotionFcn(WMMethods *m, WMEventFcn f) { m->motion = f; }
void swm_ButtonupFcn(WMMethods *m, WMEventFcn f) { m->buttonUp = f; }
void swm_CloseWindow(WMMethods *m, WMCloseFcn f) { m->close = f; }

// True means a callback took the event. The event is only lent to the callback, and the caller
// still owns it afterwards.
bool wm_DispatchEvent(WindowPtr w, WMEvent *e) {
    WMMethods *m = gwr_winMethods(w);
    if (!m || !e) return false;
    auto withEvent = [&](WMEventFcn f) {
        if (!f) return false;
        f(w, e);
        return true;
    };
    switch (e->type) {
        case kWMEventKey: return withEvent(m->keyDown);
        case kWMEventButtonDown: return withEvent(m->buttonDown);
        case kWMEventMotion: return withEvent(m->motion);
        case kWMEventButtonUp: return withEvent(m->buttonUp);
        case kWMEventExpose:
            if (!m->expose) return false;
            m->expose(w);
            return true;
        case kWMEventResize:
            if (!m->resize) return false;
            m->resize(w);
            return true;
        // Unlike the other types, the callback's own answer is returned, so false means either
        // that there is no close callback or that it said no.
        case kWMEventClose: return m->close && m->close(w);
        default: return false;
    }
}

// The window's own copy callback goes first, so that events can be duplicated its way; without one
// the plain copy is used, which turns null into null.
WMEvent *wm_CopyWindowEvent(WindowPtr w, const WMEvent *e) {
    WMMethods *m = gwr_winMethods(w);
    return m && m->copyEvent ? m->copyEvent(e) : wm_copy_event(e);
}

/* ========================================================= the native part */

WMNativeWindow *create_common_window(WindowPtr w) { return w ? new WMNativeWindow : nullptr; }

// The window owns its record: a different one already there is deleted, while setting the same
// pointer again leaves it alone. Passing null drops the record without the ws_RemoveWindow call
// that wmFreeNative makes.
void swr_winSysData(WindowPtr w, WMNativeWindow *n) {
    if (!w) return;
    if (w->native && w->native != n) delete w->native;
    w->native = n;
}

WMNativeWindow *gwr_winSysData(WindowPtr w) { return w ? w->native : nullptr; }

void wmFreeNative(WindowPtr w) {
    if (!w || !w->native) return;
    // Comes before the delete, so that the window is withdrawn while its record still exists.
    // Clearing the pointer afterwards makes a second call return at once.
    ws_RemoveWindow(w);
    delete w->native;
    w->native = nullptr;
}

/* The colour table it showed belongs to the window's owner, who frees it
 * after this. */
void wm_DestroyWindow(WindowPtr w) {
    if (!w) return;
    wm_HideWindow(w);
    wmFreeNative(w);
    // Only a borrowed table is let go. Clearing the pointer keeps the drawing state from reaching
    // memory the owner is about to free; a table the drawing owns stays attached.
    if (WMWindowDrawing *d = w->drawing; d && !d->ownsColortable) {
        d->colortable = nullptr;
        d->ownsColortable = true;
    }
}

/* ================================================================ geometry */

void wmPlaceShown(WindowPtr w) {
    // A hidden window is not placed; its new rectangle just waits in the record.
    if (w && w->native && w->visible) ws_PlaceWindow(w, &w->native->rect);
}

void wm_GetWindowRect(WindowPtr w, Rect *out) {
    if (!out) return;
    *out = w && w->native ? w->native->rect : Rect{0, 0, 0, 0};
}

// Grows the drawable area by the frame: kWMFrameTop above, kWMFrameSide on the other three sides.
// wm_SetWindowOuterRect takes off the same amounts, so the two must change together.
void wm_GetWindowOuterRect(WindowPtr w, Rect *out) {
    if (!out) return;
    if (!w || !w->native) {
        *out = Rect{0, 0, 0, 0};
        return;
    }
    const Rect &r = w->native->rect;
    *out = Rect{r.top - kWMFrameTop, r.left - kWMFrameSide, r.bottom + kWMFrameSide, r.right + kWMFrameSide};
}

void wm_SetWindowRect(WindowPtr w, const Rect *r) {
    if (!w || !w->native || !r) return;
    WMNativeWindow *n = w->native;
    Rect fixed = *r;
    // An inverted rectangle collapses to an empty one at its left or top edge: left 100 and right
    // 60 become left 100 and right 100, width 0.
    fixed.right = std::max(fixed.right, fixed.left);
    fixed.bottom = std::max(fixed.bottom, fixed.top);
    // Has to be worked out before n->rect is overwritten below.
    const bool resized = fixed.right - fixed.left != n->rect.right - n->rect.left ||
                         fixed.bottom - fixed.top != n->rect.bottom - n->rect.top;
    n->rect = fixed;
    ++n->moves;
    int width = 0, height = 0;
    wm_GetWindowPixels(w, &width, &height);
    // The drawable's real size is checked too, since it can differ from the rectangle even when
    // the rectangle kept its size. Placing comes last, once the drawable fits.
    if (resized || width != fixed.right - fixed.left || height != fixed.bottom - fixed.top)
        wm_SetDrawableSize(w, fixed.right - fixed.left, fixed.bottom - fixed.top);
    wmPlaceShown(w);
}

void wm_SetWindowOuterRect(WindowPtr w, const Rect *r) {
    if (!r) return;
    // An outer rectangle smaller than the frame gives an inverted inner one, which
    // wm_SetWindowRect then collapses to zero size.
    Rect inner{r->top + kWMFrameTop, r->left + kWMFrameSide, r->bottom - kWMFrameSide, r->right - kWMFrameSide};
    wm_SetWindowRect(w, &inner);
}

void wm_SetPositionMode(WindowPtr w, int mode) {
    if (w && w->native) w->native->positionMode = mode;
}
int wm_GetPositionMode(WindowPtr w) { return w && w->native ? w->native->positionMode : 0; }
int wm_GetMoveCount(WindowPtr w) { return w && w->native ? w->native->moves : 0; }

/* ====================================================== the window's state */

void wm_SetWindowTitle(WindowPtr w, const char *title) {
    if (w && w->native) w->native->title = title ? title : "";
}
// The pointer looks into the record, so it holds only until the title is next set or the record is
// freed.
const char *wm_GetWindowTitle(WindowPtr w) { return w && w->native ? w->native->title.c_str() : ""; }

void wm_ChangeCursor(WindowPtr w, int shape) {
    if (w && w->native) w->native->cursor = shape;
}
int wm_GetCursor(WindowPtr w) { return w && w->native ? w->native->cursor : 0; }

void wm_CreateCustomCursor(WindowPtr w, const double *pattern, const double hotSpot[2]) {
    if (!w || !w->native) return;
    WMNativeWindow *n = w->native;
    ++n->customCursors;
    // A given pattern must hold 256 doubles, as that many are read whatever the caller has.
    // Without one, the pattern becomes 256 NaNs.
    if (pattern) n->cursorPattern.assign(pattern, pattern + 256);
    else n->cursorPattern.assign(256, NAN);
    n->hotSpot[0] = hotSpot ? hotSpot[0] : 1;
    n->hotSpot[1] = hotSpot ? hotSpot[1] : 1;
}
int wm_GetCustomCursorCount(WindowPtr w) { return w && w->native ? w->native->customCursors : 0; }
const double *wm_GetCustomCursorPattern(WindowPtr w) {
    return w && w->native && !w->native->cursorPattern.empty() ? w->native->cursorPattern.data() : nullptr;
}
// A window with no record reports 0, 0, whereas a fresh record reports its default of 1, 1.
void wm_GetCustomCursorHotSpot(WindowPtr w, double out[2]) {
    if (!out) return;
    out[0] = w && w->native ? w->native->hotSpot[0] : 0;
    out[1] = w && w->native ? w->native->hotSpot[1] : 0;
}

// Makes a setter and getter for one int field. The value is stored as given, not reduced to 0 or
// 1. The getter answers 0 without a record, even for resize and backingStore, which start at 1 in
// a fresh one.
#define KD_WM_SWITCH(setter, getter, field)            \
    void setter(WindowPtr w, int on) {                 \
        if (w && w->native) w->native->field = on;     \
    }                                                  \
    int getter(WindowPtr w) { return w && w->native ? w->native->field : 0; }
KD_WM_SWITCH(wm_SetWindowResize, wm_GetWindowResize, resize)
KD_WM_SWITCH(wm_SetWindowBackingStore, wm_GetWindowBackingStore, backingStore)
KD_WM_SWITCH(wm_SetWindowStyle, wm_GetWindowStyle, style)
KD_WM_SWITCH(wm_SetFixedMenuBar, wm_GetFixedMenuBar, fixedMenuBar)
#undef KD_WM_SWITCH

void wm_UIMenuFcn(WindowPtr w, const char *command) {
    if (w && w->native) w->native->menuCommand = command ? command : "";
}
const char *wm_GetUIMenuFcn(WindowPtr w) { return w && w->native ? w->native->menuCommand.c_str() : ""; }

// Returns the previous setting so that callers can nest: keep the result of wm_SkipResize(w, 1),
// do the work, then pass the kept value back.
int wm_SkipResize(WindowPtr w, int on) {
    if (!w || !w->native) return 0;
    int previous = w->native->skipResize;
    w->native->skipResize = on;
    return previous;
}

void wm_ResizeFcn(WindowPtr w) {
    if (w && w->native && !w->native->skipResize) ++w->native->resizeCalls;
}
int wm_GetResizeCount(WindowPtr w) { return w && w->native ? w->native->resizeCalls : 0; }

bool wm_IsExposePending(WindowPtr w) { return w && w->native && w->native->exposePending; }
/* Turning it on posts the expose event that will draw the window, once. */
void wm_SetExposePending(WindowPtr w, bool pending) {
    // Turning it off leaves an event already posted in the queue and exposePosted set, so turning
    // it on again before that event runs adds no second one.
    if (!w || !w->native) return;
    w->native->exposePending = pending;
    if (pending) wmPostPendingExpose(w);
}
void wmPostPendingExpose(WindowPtr w) {
    // Two requests in a row post one event: the first sets exposePosted and the second stops here.
    if (!w || !w->native || !w->native->exposePending || w->native->exposePosted) return;
    w->native->exposePosted = true;
    WMEvent e{};
    e.type = kWMEventExpose;
    ws_PostWindowEvent(w, &e);
}
bool wmExposeWillRun(WindowPtr w) {
    if (!w || !w->native) return true;
    // Cleared before the drawing, so that a request made while drawing can post a fresh event. For
    // a hidden window the answer is false but exposePending stays on, so the expose can be posted
    // again later.
    w->native->exposePosted = false;
    return w->visible;
}
void wmExposeDidRun(WindowPtr w) {
    // The liveness test must come first: the expose callback may have destroyed the window, and
    // that test looks up the pointer without reading through it. If exposePosted is set again, a
    // new expose is waiting and the pending state must last until it runs.
    if (wm_IsWindowAlive(w) && w->native && !w->native->exposePosted) w->native->exposePending = false;
}
bool wm_GetPrintingFlag(WindowPtr w) { return w && w->native && w->native->printing; }
void wm_SetPrintingFlag(WindowPtr w, bool on) {
    if (w && w->native) w->native->printing = on;
}

void wm_InstallWindowColormap(WindowPtr w, ColortablePtr ct) {
    if (!w || !w->native) return;
    // Each call counts, even when the same table is installed again.
    ++w->native->installs;
    w->native->installed = ct;
}
int wm_GetColormapInstallCount(WindowPtr w) { return w && w->native ? w->native->installs : 0; }
// A null table is never reported as installed, even when nothing has been installed yet.
bool wm_IsColortableInstalled(WindowPtr w, ColortablePtr ct) {
    return w && w->native && ct && w->native->installed == ct;
}

void wm_SetBGColorPtr(WindowPtr w, ColorPtr c) {
    if (!w || !w->native) return;
    // A null colour switches the background off and zeroes the stored components.
    w->native->hasBackground = c != nullptr;
    for (int i = 0; i < 3; ++i) w->native->background[i] = c ? c->rgb[i] : 0;
}
bool wm_GetBGColor(WindowPtr w, double rgb[3]) {
    // On false, rgb is left untouched.
    if (!w || !w->native || !w->native->hasBackground) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = w->native->background[i];
    return true;
}

/* wm_windows.cpp — window records, geometry helpers and device font caches
 * of the headless window manager. */
#include <algorithm>
#include <new>

#include "ws.h"
#include "wm.h"
#include "wm_internal.h"

// Creates and destroys window records, holds their drawing settings and does rectangle arithmetic.
// wr_Create announces a new record through wmWindowBorn, and wr_Destroy frees what hangs from it
// and reports wmWindowDied before deleting it. A window's drawing record is made on first use by
// wmDrawing. The current window and the device font cache are plain globals that setters swap
// without freeing the old value.
struct WMFontCache {
    int realised = 0;
};

namespace {
WindowPtr g_current = nullptr;
WMFontCache *g_deviceFontCache = nullptr;
}  // namespace

// Rect lists its members as top, left, bottom, right, so the arguments are reordered here.
void guiSetRect(Rect *r, int left, int top, int right, int bottom) { *r = {top, left, bottom, right}; }

bool guiSectRect(const Rect *a, const Rect *b, Rect *out) {
    Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
           std::min(a->right, b->right)};
    // Rectangles that only touch do not meet: spans 0 to 10 and 10 to 20 give left 10 and right
    // 10, which is empty, so out becomes all zeros.
    bool empty = r.top >= r.bottom || r.left >= r.right;
    *out = empty ? Rect{0, 0, 0, 0} : r;
    return !empty;
}

void wmWindowBorn(WindowPtr w); /* wm_events.cpp */
void wmWindowDied(WindowPtr w);

WindowPtr wr_Create() {
    WindowPtr w = new WMWindow;
    wmWindowBorn(w);
    return w;
}

WMWindowDrawing *wmDrawing(WindowPtr w) {
    if (!w) return nullptr;
    if (!w->drawing) w->drawing = new WMWindowDrawing;
    return w->drawing;
}

void wr_Destroy(WindowPtr w) {
    // Cleared first so that get_current_Window does not return a deleted record.
    if (w == g_current) g_current = nullptr;
    if (!w) return;
    wmFreeNative(w);
    wmFreeDrawing(w->drawing);
    wmWindowDied(w);
    delete w;
}

void swr_ObjectClass(WindowPtr w, int objectClass) { w->objectClass = objectClass; }
int gwr_ObjectClass(WindowPtr w) { return w ? w->objectClass : 0; }
void swr_winClsData(WindowPtr w, void *data) { w->classData = data; }
void *gwr_winClsData(WindowPtr w) { return w ? w->classData : nullptr; }
void set_current_Window(WindowPtr w) { g_current = w; }
WindowPtr get_current_Window() { return g_current; }
void wm_ShowWindow(WindowPtr w) {
    if (!w) return;
    w->visible = true;
    wmPlaceShown(w);
    wmPostPendingExpose(w);
}
void wm_HideWindow(WindowPtr w) {
    if (!w) return;
    w->visible = false;
    if (w->native) ws_RemoveWindow(w);
}
bool wm_IsWindowVisible(WindowPtr w) { return w && w->visible; }
int wm_GetScreenDepth(WindowPtr) { return ws_ScreenSettings().depth; }

WMFontCache *uiCreateDeviceFontCache() { return new WMFontCache; }
void uiDestroyDeviceFontCache(WMFontCache *cache) { delete cache; }

WMFontCache *uiSetDeviceFontCache(WMFontCache *cache) {
    WMFontCache *previous = g_deviceFontCache;
    g_deviceFontCache = cache;
    return previous;
}

void wm_SetFontCache(WindowPtr w, WMFontCache *cache) {
    if (w) w->fontCache = cache;
}

void wm_SetDrawMode(WindowPtr w, int mode, ColorPtr background) {
    if (!w) return;
    w->drawMode = mode;
    // drawModeColor keeps its old value when background is null; this flag makes
    // wm_GetDrawModeColor return null then.
    w->hasDrawModeColor = background != nullptr;
    if (background) w->drawModeColor = *background;
    WMWindowDrawing *d = wmDrawing(w);
    d->xorMode = mode == 2;
    // The base colour is packed only for mode 2 with a background; otherwise it is 0.
    d->xorBase = d->xorMode && background ? wmPackColour(background->rgb) : 0;
}
int wm_GetDrawMode(WindowPtr w) { return w ? w->drawMode : 0; }
ColorPtr wm_GetDrawModeColor(WindowPtr w) { return w && w->hasDrawModeColor ? &w->drawModeColor : nullptr; }

void guiOffsetRect(Rect *r, int dx, int dy) {
    if (!r) return;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

/* figure_drawing.cpp — how a figure draws itself: the painter's Render
 * method and the z-buffer render method, the window's set-up and tear-down
 * around a draw, the walks over the children, the figure's effective
 * background colour, the pending update region, and the full-crosshair
 * pointer drawn in XOR over the figure.
 *
 * Divisions: colours and the update region; set-up and tear-down; the
 * painter's method; the z-buffer method; the full crosshair.
 */
#include "figure/figure_drawing.h"

#include <algorithm>
#include <cmath>

#include "axes/axes_services.h"
#include "bridge/proxies.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/root.h"
#include "axes/animated_drawing.h"
#include "figure/child_walk.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "ws.h"

/* ======================================================= colours, region */

namespace {

/* A colour value as a host array (1-by-3 intensities, or 'none'). */
bool colourOfValue(const vxArray *v, WMColor *out) {
    if (!v || !vxIsDouble(v) || vxGetNumberOfElements(v) != 3) return false;
    for (int c = 0; c < 3; ++c) out->rgb[c] = vxGetPr(v)[c];
    return true;
}

bool rootColour(const char *name, WMColor *out) {
    vxTemporaryScope scope;
    try {
        return colourOfValue(GO_Get(get_root_object(), name), out);
    } catch (const HostError &) {
        return false;
    }
}

}  // namespace

/* By value: nothing for the caller to free, nothing a later call changes. */
WMColor figure_GetColor(GObject *figure) {
    WMColor c{{0.8, 0.8, 0.8}};
    if (ColorPtr own = figure ? gf_BackgroundColorPtr(figure) : nullptr) return *own;
    if (rootColour("DefaultFigureColor", &c)) return c;
    rootColour("FactoryFigureColor", &c);
    return c;
}

/* ================================================ set-up and tear-down */

namespace {

/* Interrupts held off for a render; a pending one is acted on only when
 * the render ends normally. */
class RenderInterrupts {
public:
    RenderInterrupts() : previous_(utSetInterruptEnabled(false)) {}
    ~RenderInterrupts() {
        if (!done_) utRestoreInterruptEnabled(previous_);
    }
    void finish() {
        done_ = true;
        utRestoreInterruptEnabled(previous_);
        if (previous_) utLongjmpIfInterruptPending();
    }
    RenderInterrupts(const RenderInterrupts &) = delete;
    RenderInterrupts &operator=(const RenderInterrupts &) = delete;

private:
    bool previous_;
    bool done_ = false;
};

bool isContainerChild(GObject *c) {
    return utInstanceOf(hoGetClass(c), Bean_class) || zodIsProxyClassObject(c);
}

/* Menus, controls and toolbars are native parts of the window: nothing of
 * them is drawn into the figure. */
bool isNativeChild(GObject *c) {
    const int32_t cls = hoGetClass(c);
    return cls == UIMENU_object || cls == UICONTEXTMENU_object || cls == UICONTROL_object ||
           cls == UITOOLBAR_object || cls == UIPUSHTOOL_object || cls == UITOGGLETOOL_object;
}

/* A control's native control follows the redraw: checked (with its
 * warnings) and realised or taken away. */
bool nativeChildTurn(GObject *c) {
    if (hoGetClass(c) == UICONTROL_object) control_Redraw(c);
    return false;
}

}  // namespace

WMRegion *figure_RenderSetup(GObject *figure, Rect *rect) {
    WindowPtr w = gf_window(figure);
    wm_SetLineJoin(w, 1);
    wm_GetDrawableRect(w, rect);
    WMColor background = figure_GetColor(figure);
    wm_SetBGColorPtr(w, &background);
    WMRegion *pending = figure_PendingClipRegion(figure, true);
    figure_update_pointer(figure, nullptr);
    /* The window's own clip joins what is pending; without one the window
     * has no update region of its own, and all of it is drawn.  The region
     * in force before is given back by the tear-down (null: none). */
    const WMRegion *current = wm_GetClipRegion(w);
    if (current)
        wm_UnionRegions(pending, current);
    else
        wm_UnionRectRegion(pending, rect);
    WMRegion *saved = current ? new WMRegion(*current) : nullptr;
    wm_SetClipRegion(w, pending);
    wm_InstallWindowColormap(w, figure_get_ColortablePtr(figure));
    ws_SetCurrentAxis(0);
    UIW_SetAxisTotal(0);
    forEachChildBackward(figure, [](GObject *) { UIW_IncAxisTotal(); });
    return saved;
}

void figure_RenderTeardown(GObject *figure, WMRegion *saved) {
    WindowPtr w = gf_window(figure);
    ws_SetCurrentAxis(0);
    UIW_SetAxisTotal(0);
    figure_update_pointer(figure, nullptr);
    wm_SetClipRegion(w, saved);
    delete saved;
    figure_ClearClipRegion(figure);
}

bool figure_RenderChildren(GObject *object) {
    return forEachChildBackwardUntil(object, [](GObject *child) {
        if (isContainerChild(child)) return figure_RenderChildren(child);
        if (isNativeChild(child)) return nativeChildTurn(child);
        ws_SetCurrentAxis(ws_GetCurrentAxis() + 1);
        goRenderObject(child, 0, nullptr, nullptr);
        if (!ggo_selectionhandles(child)) GO_SetDirty(child, 0);
        return utIsInterruptPending();
    });
}

bool figure_ZbufferRenderChildren(GObject *object, RenderBuffer *device) {
    return forEachChildBackwardUntil(object, [device](GObject *child) {
        if (isContainerChild(child)) return figure_ZbufferRenderChildren(child, device);
        if (isNativeChild(child)) return nativeChildTurn(child);
        ws_SetCurrentAxis(ws_GetCurrentAxis() + 1);
        if (hoGetClass(child) == AXES_object) device->ClearDepth(device);
        goCallZbufferRender(child, nullptr, device);
        GO_SetDirty(child, 0);
        return utIsInterruptPending();
    });
}

/* ==================================================== the painter's method */

void figure_Render(GObject *figure, int, void *, void *device) {
    WindowPtr w = gf_window(figure);
    if (!w) return;
    RenderInterrupts interrupts;
    Rect rect;
    WMRegion *saved = figure_RenderSetup(figure, &rect);
    const bool doubleBuffer = get_figure_DoubleBuffer(figure) != 0;
    bool interrupted = false;
    try {
        if (doubleBuffer) wm_SetOffscreenDrawing(w, 1);
        Rect erase{rect.top, rect.left, rect.bottom + 1, rect.right + 1};
        wm_EraseRect(w, &erase);
        if (auto *rb = static_cast<RenderBuffer *>(device)) rb->Resize(rb, 0, 0);
        interrupted = figure_RenderChildren(figure);
        wm_SetClipRegion(w, figure_PendingClipRegion(figure, false));
        if (doubleBuffer) {
            wm_BlitOffscreenBuffer(w);
            wm_SetOffscreenDrawing(w, 0);
        }
        if (!interrupted) renderAnimatedKids(figure, 0, nullptr);
    } catch (...) {
        figure_RenderTeardown(figure, saved);
        throw;
    }
    figure_RenderTeardown(figure, saved);
    GO_SetDirty(figure, 0);
    interrupts.finish();
}

/* ===================================================== the z-buffer method */

void figure_ZbufferRender(GObject *figure, void *, void *devicePtr) {
    auto *device = static_cast<RenderBuffer *>(devicePtr);
    if (!device) figError(FigureMsg::RenderBufferMissing);
    WindowPtr w = gf_window(figure);
    if (!w) return;
    RenderInterrupts interrupts;
    Rect rect;
    WMRegion *saved = figure_RenderSetup(figure, &rect);
    try {
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        /* A window without area draws nothing; the device keeps its size. */
        if (width >= 1 && height >= 1) {
            device->Resize(device, width, height);
            if (device->width == width && device->height == height) {
                const WMColor background = figure_GetColor(figure);
                device->ClearColor(device, background.rgb);
                figure_ZbufferRenderChildren(figure, device);
                const int blit[4] = {rect.top, rect.left, rect.bottom, rect.right};
                device->Blit(device, blit);
                renderAnimatedKids(figure, 1, nullptr);
            } else {
                figWarning(FigureMsg::ZbufferNoMemory, width, height);
            }
        }
    } catch (...) {
        figure_RenderTeardown(figure, saved);
        throw;
    }
    figure_RenderTeardown(figure, saved);
    GO_SetDirty(figure, 0);
    interrupts.finish();
}

/* ====================================================== the full crosshair */

namespace {

constexpr int kPointerFullCrosshair = 18;

void drawCrosshairAt(GObject *figure, WindowPtr w, Point at) {
    const Rect p = gf_PixelPosition(figure);
    const int right = p.right - p.left, bottom = p.bottom - p.top;
    const int x = at.h, y = at.v;
    auto line = [w](int x0, int y0, int x1, int y1) {
        wm_MoveTo(w, static_cast<int16_t>(x0), static_cast<int16_t>(y0));
        wm_LineTo(w, static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    };
    wm_SetLineType(w, 0);
    line(0, y, x - 3, y);
    line(x + 3, y, right, y);
    line(x, 0, x, y - 3);
    line(x, y + 3, x, bottom);
}

bool pointerIsFullCrosshair(GObject *figure) { return goGetInt(figure, "Pointer") == kPointerFullCrosshair; }

}  // namespace

void figure_draw_full_pointer(GObject *figure) {
    WindowPtr w = gf_window(figure);
    ColorPtr xorColour = w ? gf_CrosshairXorColorPtr(figure) : nullptr;
    if (!xorColour || !pointerIsFullCrosshair(figure)) return;
    wm_SetDrawMode(w, 2, xorColour);
    wm_SetFGColorPtr(w, gf_CrosshairColorPtr(figure));
    drawCrosshairAt(figure, w, *gf_last_pointer_pos(figure));
    wm_SetDrawMode(w, 0, xorColour);
}

void figure_update_pointer(GObject *figure, const Point *point) {
    WindowPtr w = gf_window(figure);
    if (!w || !pointerIsFullCrosshair(figure)) return;
    /* the colour under the point */
    WMColor background = figure_GetColor(figure);
    if (point) {
        forEachChildUntil(figure, [&](GObject *c) {
            if (hoGetClass(c) != AXES_object) return false;
            const Rect &b = c->bounds;
            if (point->h < b.left || point->h >= b.right || point->v < b.top || point->v >= b.bottom) return false;
            if (ColorPtr axesColour = get_axis_color(c)) background = *axesColour;
            return true;
        });
    }
    UIW_InstallPalette(w);
    const WMRegion *clip = wm_GetClipRegion(w);
    WMRegion *saved = clip ? new WMRegion(*clip) : nullptr;
    wm_SetClipRegion(w, nullptr);
    if (ColorPtr oldXor = gf_CrosshairXorColorPtr(figure)) {
        const Point *last = gf_last_pointer_pos(figure);
        if (last && last->v >= 0) {
            wm_SetDrawMode(w, 2, oldXor);
            wm_SetFGColorPtr(w, gf_CrosshairColorPtr(figure));
            drawCrosshairAt(figure, w, *last);
        }
    }
    ColorPtr white = gf_WhiteColorPtr(figure), black = gf_BlackColorPtr(figure);
    const bool onWhite = white && std::equal(background.rgb, background.rgb + 3, white->rgb);
    ColorPtr colour = onWhite ? black : white;
    if (point) {
        sf_last_pointer_pos(figure, *point);
        wm_SetDrawMode(w, 2, &background);
        wm_SetFGColorPtr(w, colour);
        drawCrosshairAt(figure, w, *point);
    }
    wm_SetDrawMode(w, 0, nullptr);
    wm_SetClipRegion(w, saved);
    delete saved;
    sf_CrosshairColorPtr(figure, colour);
    sf_CrosshairXorColorPtr(figure, copy_ColorPtr(&background)); /* the record takes it over */
}

/* redraw.cpp — invalidation before a change, dirty marking after it, the
 * colours behind an object and whether it may be drawn at once.
 *
 * An object whose EraseMode is not normal is not redrawn through the
 * figure's update region: it is erased and drawn at once on its own, when
 * the figure can draw now; otherwise it falls back to the update region.
 *
 * Divisions: services; invalidation; dirty marking; colours.
 */
#include "core/redraw.h"

#include <algorithm>
#include <cmath>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "figure/figure_services.h"

/* =============================================================== services */

namespace {

// Starts zero-filled, so until goSetRedrawServices runs the wrappers below answer false or null,
// or do nothing.
RedrawServices g_services{};

constexpr int kEraseNormal = 0;
// With this mode GO_InvalObject draws nothing to erase the object but still uses up the pending
// erase.
constexpr int kEraseNone = 3;

bool expose_pending(WindowPtr w) { return g_services.exposePending && g_services.exposePending(w); }

void cause_expose(WindowPtr w) {
    if (g_services.causeExpose) g_services.causeExpose(w);
}

void render_animated(GObject *o) {
    if (g_services.renderAnimated) g_services.renderAnimated(o);
}

ColorPtr figure_color(GObject *figure) {
    return figure && g_services.figureColor ? g_services.figureColor(figure) : nullptr;
}

ColorPtr axes_color(GObject *axes) { return axes && g_services.axesColor ? g_services.axesColor(axes) : nullptr; }

}  // namespace

// The whole table is replaced: an entry left null in the new one does not inherit the old one. The
// previous table comes back by value, so a caller can install it again later.
RedrawServices goSetRedrawServices(const RedrawServices &services) {
    RedrawServices previous = g_services;
    g_services = services;
    return previous;
}

const RedrawServices &goRedrawServices() { return g_services; }

bool goContentsVisible(GObject *o) {
    GObject *axes = get_parent_axes(o);
    return !axes || !g_services.axesContentsVisible || g_services.axesContentsVisible(axes);
}

bool goCanDrawNow(GObject *o) {
    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w) return false;
    // The window becomes current before the remaining checks, so a false answer from them still
    // leaves the current window changed.
    set_current_Window(w);
    GObject *axes = get_parent_axes(o);
    if (axes && zodIsObjectBeingDeleted(axes)) return false;
    if (zodIsObjectBeingDeleted(figure)) return false;
    if (expose_pending(w)) return false;
    return GO_OkToRender(o, 1);
}

/* =========================================================== invalidation */

namespace {

/* The area the object covers on the figure, or false when it covers none. */
bool object_area(GObject *o, Rect *area) {
    *area = *ggo_bounds(o);
    GObject *axes = get_parent_axes(o);
    if (!axes) {
        // A selected axes with its highlight on covers the union of its bounds and its pixel
        // position. With left edges 50 and 40 the area starts at 40; with right edges 200 and 190
        // it ends at 200.
        if (hoGetClass(o) == AXES_object && ggo_selected(o) && ggo_selectionhighlight(o) &&
            g_services.axesPixelPosition) {
            if (const Rect *p = g_services.axesPixelPosition(o)) {
                area->top = std::min(area->top, p->top);
                area->left = std::min(area->left, p->left);
                area->bottom = std::max(area->bottom, p->bottom);
                area->right = std::max(area->right, p->right);
            }
        }
        return true;
    }
    // With clipping off the full bounds count, even where they reach outside the axes.
    if (!ggo_clipping(o)) return true;
    Rect clipped;
    // On false the area already holds the unclipped bounds, so the caller must not use it.
    if (!guiSectRect(ggo_bounds(o), ggo_bounds(axes), &clipped)) return false;
    int32_t cls = hoGetClass(o);
    if ((cls == LINE_object || cls == PATCH_object || cls == SURFACE_object) && g_services.pixelMargin) {
        // The margin is added after clipping, so markers and thick lines at the axes' edge may
        // spill over it. A margin of 3 turns a clipped span of 10 to 50 into 7 to 53.
        int m = g_services.pixelMargin(o);
        clipped.top -= m;
        clipped.left -= m;
        clipped.bottom += m;
        clipped.right += m;
    }
    *area = clipped;
    return true;
}

void invalidate_children(GObject *o) {
    ZOInterface *head = ggo_children(o);
    // The siblings form a ring through a head node that holds no child, so the walk ends on
    // reaching the head again.
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead(); c = zoiGetNextSibling(c))
        if (auto *child = static_cast<GObject *>(zoiGetObject(c))) GO_InvalObject(child);
}

}  // namespace

void GO_InvalObject(GObject *o) {
    // Returning here leaves out the descendants as well, since they are reached only through the
    // last line.
    if (hoGetClass(o) == UIMENU_object || !goContentsVisible(o)) return;
    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w) return;

    int mode = ggo_EraseMode(o);
    if (mode != kEraseNormal && !expose_pending(w)) {
        // An object with a special erase mode acts only while an erase is pending. The first one
        // to handle it clears the flag, so one request erases once. If drawing is impossible now,
        // the flag stays set and the update region is used instead.
        if (!g_kdFlags.erasePending) return;
        if (!ggo_visible(o)) {
            g_kdFlags.erasePending = 0;
            return;
        }
        if (goCanDrawNow(o)) {
            if (mode != kEraseNone) {
                ColorPtr background = goGetBackgroundColor(o);
                // The object is erased by drawing it again in its erase mode against the
                // background colour. The draw mode must go back to 0 afterwards, or later drawing
                // in this window would use the erase mode too.
                wm_SetDrawMode(w, mode, background);
                render_animated(o);
                wm_SetDrawMode(w, 0, background);
            }
            g_kdFlags.erasePending = 0;
            return;
        }
    }

    // The invalidated byte keeps an area from being added twice before goValidateDescendents
    // clears it. The expose is requested and the byte set even when object_area finds nothing to
    // add.
    if (ggo_visible(o) && !ggo_invalidated(o)) {
        Rect area;
        if (object_area(o, &area) && g_services.addClipRect) g_services.addClipRect(figure, &area);
        cause_expose(w);
        o->invalidated = 1;
    }
    // Children are visited even if this object was hidden or already invalidated, because each has
    // its own byte. A figure does not pass the call down.
    if (o != figure) invalidate_children(o);
}

void goValidateDescendents(GObject *o) {
    o->invalidated = 0;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead(); c = zoiGetNextSibling(c))
        if (auto *child = static_cast<GObject *>(zoiGetObject(c))) goValidateDescendents(child);
}

/* ========================================================== dirty marking */

void GO_SetDirty(GObject *o, int flag) {
    // Any non-zero flag marks this object, but only 1 goes on to the children; 0 clears this
    // object alone.
    if (flag)
        o->flags |= kFlagNeedsRedraw;
    else
        o->flags &= ~kFlagNeedsRedraw;

    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (ggo_visible(o) && flag && w && goContentsVisible(o)) {
        if (ggo_EraseMode(o) != kEraseNormal && !expose_pending(w)) {
            // Both this return and the one after drawing skip the children, so their redraw flags
            // stay as they were.
            if (!g_kdFlags.drawNow) return;
            if (goCanDrawNow(o)) {
                render_animated(o);
                return;
            }
            if (!ggo_visible(o)) return;
        }
        set_current_Window(w);
        cause_expose(w);
    }
    if (flag != 1) return;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead(); c = zoiGetNextSibling(c))
        if (auto *child = static_cast<GObject *>(zoiGetObject(c))) GO_SetDirty(child, 1);
}

/* ================================================================ colours */

ColorPtr goGetBackgroundColor(GObject *o) {
    int32_t cls = hoGetClass(o);
    if (cls == ROOT_object || cls == UIMENU_object) return nullptr;
    if (cls == FIGURE_object) return figure_color(o);
    GObject *figure = get_parent_figure(o);
    if (cls == AXES_object) {
        // An axes whose colour is null shows the figure through, so the figure's colour is the
        // answer.
        if (ColorPtr c = axes_color(o)) return c;
        return figure_color(figure);
    }
    if (cls == UICONTROL_object) return figure_color(figure);
    GObject *axes = get_parent_axes(o);
    // A hidden axes is passed over, since the figure is what lies behind the object then.
    if (axes && ggo_visible(axes))
        if (ColorPtr c = axes_color(axes)) return c;
    return figure_color(figure);
}

ColorPtr goGetContrastColor(GObject *o) {
    ColorPtr background = goGetBackgroundColor(o);
    double luminance = std::nan("");
    // Yellow (1, 1, 0) gives 0.9 and so black; blue (0, 0, 1) gives 0.1 and so white.
    if (const double *rgb = ColorRGB(background)) luminance = 0.3 * rgb[0] + 0.6 * rgb[1] + 0.1 * rgb[2];
    /* Not above 0.5, NaN included, stands against white. */
    return luminance > 0.5 ? g_services.black : g_services.white;
}

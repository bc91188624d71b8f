/* animated_drawing.cpp — drawing at once, on top of the window, the
 * objects whose EraseMode is none, xor or background, without a full
 * redraw; the sort mode of an axes' children; the painter's comparators.
 *
 * Divisions: comparators and the sort mode; one object; the walk.
 */
#include "axes/animated_drawing.h"

#include <algorithm>
#include <vector>

#include "axes/axes_render.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "figure/child_walk.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "render/painters.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"

/* ========================================== comparators and the sort mode */

int compare_depth_desc(const void *a, const void *b) {
    const double x = *static_cast<const double *>(a), y = *static_cast<const double *>(b);
    return x > y ? -1 : (x < y ? 1 : 0);
}

int compare_primitives(const PaintPrimitive *a, const PaintPrimitive *b) {
    if (a->key > b->key) return -1;
    if (a->key < b->key) return 1;
    return a->objectSlot > b->objectSlot ? -1 : (a->objectSlot < b->objectSlot ? 1 : 0);
}

// DrawMode 1 settles the answer before an object is looked at. Otherwise a two-dimensional axes of
// flat objects gives 0, a three-dimensional one gives at least 1, even for an empty list, and the
// first object with a real depth extent gives 2.
int axis_render_sort_mode(GObject *axes, GObject *const *objects, int n) {
    if (goGetInt(axes, "DrawMode") == 1) return 0; /* fast */
    bool needs = get_axis_dimension(axes) != 2;
    for (int k = 0; k < n; ++k) {
        GObject *o = objects[k];
        if (!needs) {
            if (ggo_flat2d(o)) continue;
            needs = true;
        }
        const int32_t cls = hoGetClass(o);
        const double *z = ggo_datalimits(o) + 4;
        // Text, images, flat objects and objects of constant z have no depth of their own to
        // split, so they do not ask for mode 2. Z limits of 0 to 0 go on with the loop; 0 to 3
        // return 2 at once.
        if (cls != TEXT_object && cls != IMAGE_object && !ggo_flat2d(o) && z[0] < z[1]) return 2;
    }
    return needs ? 1 : 0;
}

bool draw_animated_selection(GObject *object, bool addClip) {
    if (!ggo_selectionhandles(object) || !ggo_visible(object)) return false;
    return selection_handles_draw(object, addClip);
}

/* ============================================================== one object */

namespace {

// Upper limit of the primitives the object's transform may write. A line gets three per XData
// element, so 100 points give room for 300; without XData the room is 0.
int primitiveRoom(GObject *o) {
    if (hoGetClass(o) == LINE_object) {
        vxTemporaryScope scope;
        vxArray *x = GO_Get(o, "XData");
        return x ? 3 * static_cast<int>(vxGetNumberOfElements(x)) : 0;
    }
    // The result becomes an unsigned vector size in render_animated, so a negative count must turn
    // into 0 here.
    return std::max(0, ggo_nprims(o));
}

// Compares with the rectangle around the clip, not its exact shape, so a true may still end in
// nothing visible. No clip means no limit.
bool boundsMeet(GObject *o, const WMRegion *clip) {
    if (!clip) return true;
    Rect enclosing, cut;
    wm_RectEnclosingRegion(clip, &enclosing);
    return guiSectRect(&o->bounds, &enclosing, &cut);
}

}  // namespace

void render_animated(GObject *object, int erase) {
    GObject *axes = get_parent_axes(object);
    GObject *figure = axes ? get_parent_figure(axes) : nullptr;
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w || !get_axis_contentsvisible(axes)) return;
    UIW_BeginAnimate(w);
    // The mode is worked out for this object alone and replaces the one kept in the render data of
    // the axes.
    const int mode = axis_render_sort_mode(axes, &object, 1);
    if (AxisRenderData *ard = get_axis_ard(axes)) ard->sortMode = mode;

    const WMRegion *box = ggo_clipping(object) ? get_axis_smallboundsclip(axes) : nullptr;
    const WMRegion *current = wm_GetClipRegion(w);
    WMRegion *saved = nullptr;
    WMRegion *made = nullptr;
    // Without erase the drawing stays inside the window's present clip, cut by the axes box when
    // the object clips; with erase the box alone is the clip, or none for an object with Clipping
    // off.
    if (!erase) {
        made = current ? new WMRegion(*current) : nullptr;
        if (box) {
            saved = current ? new WMRegion(*current) : nullptr;
            if (made)
                wm_IntersectRegions(made, box);
            else
                made = new WMRegion(*box);
        }
    } else if (box) {
        made = new WMRegion(*box);
    }
    wm_SetClipRegion(w, made);
    UIW_InstallPalette(w);

    TransformResult *t = nullptr;
    try {
        if (mode == 2) {
            const int room = primitiveRoom(object);
            std::vector<PaintPrimitive> prims(static_cast<size_t>(room));
            TransformPrimitiveSink sink{prims.data(), room, 0};
            t = goCallTransform(object, transformSlot(0), &sink);
            if (boundsMeet(object, made)) {
                // A count outside the buffer is cut to it, so the sort and the loop stay within
                // the vector: room 300 and used 310 give 300.
                const int used = std::clamp(sink.used, 0, room);
                std::stable_sort(prims.begin(), prims.begin() + used,
                                 [](const PaintPrimitive &a, const PaintPrimitive &b) {
                                     return compare_primitives(&a, &b) < 0;
                                 });
                PaintSortObject item{object, t};
                painter_SortPrimitives(prims.data(), used, &item);
                const bool xorMode = ggo_EraseMode(object) == 2;
                if (xorMode) wm_SetDrawMode(w, 2, goGetBackgroundColor(object));
                if (erase) object->flags |= kFlagNeedsRedraw;
                for (int k = 0; k < used && !utIsInterruptPending(); ++k)
                    object->methods->render(object, prims[static_cast<size_t>(k)].part, t, nullptr);
                wm_SetDrawMode(w, 0, nullptr);
            }
        } else {
            // Modes 0 and 1 differ in the order among several objects; with one object both draw
            // it whole, as part -1, and need no primitive buffer.
            t = goCallTransform(object, transformSlot(-1), nullptr);
            if (erase) object->flags |= kFlagNeedsRedraw;
            if (boundsMeet(object, made)) goRenderObject(object, -1, t, nullptr);
        }
    } catch (...) {
        goFreeTransformResult(t);
        wm_SetClipRegion(w, saved ? saved : current);
        delete saved;
        delete made;
        UIW_EndAnimate(w);
        throw;
    }
    draw_animated_selection(object, false);
    goFreeTransformResult(t);
    object->flags &= ~kFlagNeedsRedraw;
    ws_FlushDriverQueue();
    if (saved || box) wm_SetClipRegion(w, saved);
    delete saved;
    delete made;
    UIW_EndAnimate(w);
}

void renderAnimatedObject(GObject *object) { render_animated(object, 1); }

/* ================================================================ the walk */

namespace {

// axesContext is the nearest axes at or above the child's parent, null outside an axes; with a
// null context nothing is animated and just selection handles may be drawn.
void animatedKids(GObject *object, GObject *axesContext, int mode) {
    forEachChildBackward(object, [&](GObject *child) {
        const int32_t cls = hoGetClass(child);
        // The return also skips the recursion, so nothing below a menu or toolbar is visited.
        if (cls == UIMENU_object || cls == UICONTEXTMENU_object || cls == UITOOLBAR_object) return;
        GObject *figure = get_parent_figure(child);
        WindowPtr w = figure ? gf_window(figure) : nullptr;
        const bool isAxes = cls == AXES_object;
        WMRegion *pending = nullptr;
        WMRegion *region = nullptr;
        if (isAxes) {
            // The figure's clip region is copied before the axes and its children are drawn and
            // put back after them, so what they change in it in between is dropped.
            if (const WMRegion *p = gf_ClipRegion(figure)) pending = new WMRegion(*p);
            const WMRegion *current = w ? wm_GetClipRegion(w) : nullptr;
            region = current ? new WMRegion(*current) : nullptr;
        }
        if (GO_OkToRender(child, 1)) {
            const bool needed = ggo_dirty(child);
            // Mode 1 asks for the erase draw even of a clean child; mode 0 asks for it just when
            // the child is dirty.
            const int erase = mode == 1 ? 1 : (needed ? 1 : 0);
            const int em = ggo_EraseMode(child);
            GObject *context = isAxes ? child : axesContext;
            if (context && ((mode == 0 && em == 2) || (mode == 1 && em != 0))) {
                render_animated(child, erase);
                if (needed) {
                    GO_SetDirty(child, 0);
                    if (w) wm_SetClipRegion(w, region);
                }
            } else if (draw_animated_selection(child, false)) {
                GO_SetDirty(child, 0);
            }
        }
        animatedKids(child, isAxes ? child : axesContext, mode);
        if (isAxes) {
            delete region;
            sf_ClipRegion(figure, pending); /* the figure takes it over */
        }
    });
}

}  // namespace

void renderAnimatedKids(GObject *object, int mode, const WMRegion *) {
    if (!object) return;
    animatedKids(object, hoGetClass(object) == AXES_object ? object : get_parent_axes(object), mode);
}

/* axes_render_painter.cpp — the axes' painter's Render method: decorations
 * with the window manager's primitives behind or in front of the children,
 * and the children as listed, sorted by depth, or primitive by primitive
 * in painter's order, clipped to what needs redrawing.
 *
 * Divisions: decorations; collecting the children; the listed order; the
 * depth order; the sorted order; the method.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "axes/animated_drawing.h"
#include "axes/axes_services.h"
#include "axes/axes_render.h"
#include "core/gobject_access.h"
#include "plotobj/plotobj_services.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "figure/child_walk.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "axes/tick_layout.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "ws.h"

namespace {

// Matches code 0 of the layer field; in 2-D it moves the decorations from before the children to
// after them.
constexpr int kLayerTop = 0;

// What the drawing helpers share for one render. The pointers are borrowed, and the dimension and
// line width are read once, so all decorations of a render agree on them.
struct PaintContext {
    GObject *axes;
    AxisRenderData *ard;
    WindowPtr w;
    bool twoD;
    double lineWidth;
};

// A tick has 16 integers, or eight points. Point 0 is the foot, 1 the tick's end, 2 and 3 the tick
// on the opposite side, 4 and 5 the bend and end of the grid line, and 6 the label anchor. The
// anchor of tick 2 starts at 2 * 16 + 12 = 44.
inline const int32_t *tickPoint(const int32_t *ticks, int k, int j) { return ticks + static_cast<size_t>(k) * 16 + 2 * j; }
// Coordinates are cut to whole pixels first, then brought to the 16 bits that the window manager's
// calls take.
inline int16_t px(double v) { return painters_Saturate16(static_cast<int>(v)); }

void moveTo(WindowPtr w, double x, double y) { wm_MoveTo(w, px(x), px(y)); }
void lineTo(WindowPtr w, double x, double y) { wm_LineTo(w, px(x), px(y)); }

ColorPtr axisColour(const PaintContext &c, int i) { return get_axis_axiscolor(c.axes, i); }

/* ============================================================ decorations */

void axes_fill_back_faces(const PaintContext &c) {
    ColorPtr colour = get_axis_color(c.axes);
    // A null colour stands for "none": the background stays unpainted and the stored face mask is
    // left as it was.
    if (!colour) return;
    wm_SetFGColorPtr(c.w, colour);
    const uint32_t mask = ard_compute_back_faces(c.ard);
    const bool perspective = get_axis_projection(c.axes) == 1;
    const double(*p)[3] = ard_corners(c.ard);
    for (int k = 0; k < 6; ++k) {
        const bool set = mask & (1u << k);
        // Orthographic projection paints the faces whose bit is set, perspective those whose bit
        // is clear. A mask of 4 paints only face 2, lower Z, in the first case and the other five
        // in the second.
        if (set == perspective) continue;
        int pts[10];
        int xs[5], ys[5];
        for (int j = 0; j < 4; ++j) {
            const int corner = kBoxFaces[k].corners[j];
            pts[2 * j] = xs[j] = static_cast<int>(p[corner][0]);
            pts[2 * j + 1] = ys[j] = static_cast<int>(p[corner][1]);
        }
        // The outline repeats its first corner to close itself, while the filled polygon is given
        // just the four corners.
        xs[4] = xs[0];
        ys[4] = ys[0];
        const WMPointList list{pts, 4};
        wm_PaintPoly(c.w, &list, 0, 0);
        wm_PolyLine(c.w, xs, ys, 5);
    }
}

/* Two of the four edges parallel to an axis: the far ones, or the near. */
void axes_draw_box_edges(const PaintContext &c, const int edges[8], bool far) {
    const double(*p)[3] = ard_corners(c.ard);
    struct Keyed {
        double key;
        int from, to;
    } e[4];
    // The depth of an edge's first corner stands for the whole edge.
    for (int k = 0; k < 4; ++k) e[k] = {p[edges[2 * k]][2], edges[2 * k], edges[2 * k + 1]};
    // Larger depths come first, so the first two edges are the far pair. First corners at depths
    // 9, 1, 1, 9 for X order the edges 0-4, 2-6, 1-5, 3-7, and the far call draws 0-4 and 2-6.
    // Equal depths keep table order, so the far and near calls always split the four edges without
    // overlap.
    std::stable_sort(e, e + 4, [](const Keyed &a, const Keyed &b) { return a.key > b.key; });
    for (int k = far ? 0 : 2; k < (far ? 2 : 4); ++k) {
        moveTo(c.w, p[e[k].from][0], p[e[k].from][1]);
        lineTo(c.w, p[e[k].to][0], p[e[k].to][1]);
    }
}

void axes_draw_grid(const PaintContext &c) {
    wm_SetLineType(c.w, get_axis_gridlinestyle(c.axes));
    const int16_t *inRange = GetARDNumTicksInRange(c.ard);
    int32_t **tickPixels = GetARDTickPixels(c.ard);
    const uint8_t *endOn = c.ard->axisEndOn;
    for (int i = 0; i < 3; ++i) {
        const int32_t *T = tickPixels[i];
        // An axis seen end on has its ticks on top of each other, so its grid is skipped like one
        // that is off or has no ticks.
        if (inRange[i] == 0 || !T || !get_axis_grid(c.axes, i) || endOn[i]) continue;
        wm_SetFGColorPtr(c.w, axisColour(c, i));
        for (int k = 0; k < inRange[i]; ++k) {
            const int32_t *foot = tickPoint(T, k, 0);
            if (!getARDonAxis(c.axes, i, foot[0], foot[1])) continue;
            // The line runs from the foot through the bend to the far end, crossing two faces of
            // the box.
            moveTo(c.w, foot[0], foot[1]);
            lineTo(c.w, tickPoint(T, k, 4)[0], tickPoint(T, k, 4)[1]);
            lineTo(c.w, tickPoint(T, k, 5)[0], tickPoint(T, k, 5)[1]);
        }
    }
}

// Called twice per render: with the grid for what lies at the back (grid, far box edges, main axis
// lines), without it for the near box edges alone. The grid goes first so that edges and axis
// lines cover its ends.
void axes_draw_box(const PaintContext &c, bool withGrid) {
    const uint8_t *endOn = c.ard->axisEndOn;
    if (withGrid) {
        // Two thirds of the line width, as for the minor grid: 1.5 points become 1.
        wm_SetLineWidth(c.w, c.lineWidth * 2.0 / 3.0);
        axes_draw_grid(c);
    }
    if (get_axis_box(c.axes)) {
        wm_SetLineType(c.w, 0);
        wm_SetLineWidth(c.w, c.lineWidth);
        for (int i = 0; i < 3; ++i) {
            if (endOn[i]) continue;
            wm_SetFGColorPtr(c.w, axisColour(c, i));
            // The flag doubles as the far or near choice, so both passes together draw all four
            // edges of an axis once.
            axes_draw_box_edges(c, kAxisBoxEdges[i], withGrid);
        }
    }
    if (withGrid) {
        // The solid style and full width are set again because with the box off the grid's
        // settings are still in force. The main axis lines do not depend on the box setting.
        wm_SetLineType(c.w, 0);
        wm_SetLineWidth(c.w, c.lineWidth);
        const double(*p)[3] = ard_corners(c.ard);
        for (int i = 0; i < 3; ++i) {
            if (endOn[i]) continue;
            wm_SetFGColorPtr(c.w, axisColour(c, i));
            int lo[3], hi[3];
            // Both ends start from the same intercepts and differ only along axis i. For X with
            // intercepts 1 on Y and 0 on Z, the ends are (0,1,0) and (1,1,0), corners 2 and 6.
            copyARDMainAxesIntercepts(c.ard, i, lo);
            copyARDMainAxesIntercepts(c.ard, i, hi);
            lo[i] = 0;
            hi[i] = 1;
            const int a = 4 * lo[0] + 2 * lo[1] + lo[2], b = 4 * hi[0] + 2 * hi[1] + hi[2];
            moveTo(c.w, p[a][0], p[a][1]);
            lineTo(c.w, p[b][0], p[b][1]);
        }
    }
}

void axes_draw_ticks(const PaintContext &c, int i) {
    const int n = GetARDNumTicksInRange(c.ard)[i];
    const int32_t *T = GetARDTickPixels(c.ard)[i];
    const int32_t *M = GetARDMinorTickPixels(c.ard)[i];
    // Without room the whole axis goes undecorated: ticks, labels, minor ticks, minor grid and
    // exponent label.
    if (n == 0 || !T || !axes_room_for_ticks(c.axes, c.ard, i, T, n)) return;
    const bool log = get_axis_scale(c.axes, i) == 1;
    const char *base = log ? axes_log_base(c.ard, i) : nullptr;
    ColorPtr colour = axisColour(c, i);
    wm_SetTextAlignment(c.w, 0, 3);
    wm_SetWindowFont(c.w, get_axis_font(c.axes));
    wm_SetFGColorPtr(c.w, colour);
    wm_SetLineWidth(c.w, c.lineWidth);
    const double *rgb = colour ? colour->rgb : nullptr;
    for (int k = 0; k < n; ++k) {
        // Three ticks bound four intervals: interval 0 is drawn here before the first tick, and 1
        // to 3 each follow their tick below. A tick that fails the on-axis test still gets the
        // interval after it.
        if (M && k == 0) {
            wm_SetFGColorPtr(c.w, colour);
            axes_draw_minor_ticks(c.ard, i, M, 0, nullptr, rgb, 1, 1);
        }
        const int32_t *foot = tickPoint(T, k, 0);
        if (getARDonAxis(c.axes, i, foot[0], foot[1])) {
            // Set for every tick, since the minor grid of the previous interval may have left its
            // own line style behind.
            wm_SetLineType(c.w, 0);
            moveTo(c.w, foot[0], foot[1]);
            lineTo(c.w, tickPoint(T, k, 1)[0], tickPoint(T, k, 1)[1]);
            if (c.twoD && get_axis_box(c.axes)) {
                moveTo(c.w, tickPoint(T, k, 2)[0], tickPoint(T, k, 2)[1]);
                lineTo(c.w, tickPoint(T, k, 3)[0], tickPoint(T, k, 3)[1]);
            }
            const char *text = axes_tick_label_text(c.axes, c.ard, i, k, false);
            const int32_t *anchor = tickPoint(T, k, 6);
            // The label text serves as the exponent here, raised over the base chosen for the
            // whole axis.
            if (log && axes_log_labels_are_powers(c.axes, c.ard, i)) {
                const int at[2] = {anchor[0], anchor[1]};
                axes_draw_power_label(c.axes, at, base, text, nullptr, rgb);
            } else {
                moveTo(c.w, anchor[0], anchor[1]);
                wm_DrawString(c.w, text);
            }
        }
        if (M) {
            wm_SetFGColorPtr(c.w, colour);
            axes_draw_minor_ticks(c.ard, i, M, k + 1, nullptr, rgb, 1, 1);
        }
    }
    // The common factor belongs to linear axes; a log axis shows its powers in the labels
    // themselves.
    if (!log) axes_draw_exponent_label(c.ard, i, nullptr, rgb);
}

void axes_draw_decorations(const PaintContext &c) {
    axes_draw_box(c, true);
    for (int i = 0; i < 3; ++i) axes_draw_ticks(c, i);
    // In 2-D the near edges belong with the rest. In 3-D they must wait until the children are
    // drawn, so that they cross in front of them.
    if (c.twoD) axes_draw_box(c, false);
    wm_SetLineType(c.w, 0);
}

void axes_draw_front_edges(const PaintContext &c) {
    if (!c.twoD) axes_draw_box(c, false);
}

/* ================================================== collecting the children */

int axes_count_drawables(GObject *o) {
    // Counts hidden objects too, so the result is an upper bound for the list that
    // axes_collect_drawables fills.
    int n = 0;
    forEachChild(o, [&n](GObject *c) {
        if (hasChildren(c)) n += axes_count_drawables(c);
        if (IsClassGraphicalComponent(hoGetClass(c))) ++n;
    });
    return n;
}

void axes_collect_drawables(GObject *o, std::vector<GObject *> &list, size_t capacity) {
    forEachChild(o, [&](GObject *c) {
        // Descending first puts an object's children ahead of it in the list. As the listed order
        // draws from the end, the parent is then drawn before its children.
        if (hasChildren(c)) axes_collect_drawables(c, list, capacity);
        // Objects that may not be rendered, or whose erase mode is 2, are left out here and so
        // take no part in sorting, drawing or clearing of dirty flags.
        if (list.size() < capacity && IsClassGraphicalComponent(hoGetClass(c)) && GO_OkToRender(c, 1) &&
            ggo_EraseMode(c) != 2)
            list.push_back(c);
    });
}

/* Adds a dirty object's area to the regions it draws under. */
void addDirtyArea(GObject *o, const Rect &plotBox, WMRegion *figureRegion, WMRegion *clippedRegion) {
    if (!ggo_dirty(o)) return;
    Rect r = o->bounds;
    // A clipped object adds only what lies inside the plot box, to both regions: one spanning 90
    // to 130 against a box ending at 100 adds 90 to 100. Outside the box it adds an empty
    // rectangle. An unclipped object adds its full bounds, to the figure's region alone.
    if (ggo_clipping(o)) {
        Rect cut;
        r = guiSectRect(&o->bounds, &plotBox, &cut) ? cut : Rect{0, 0, 0, 0};
        wm_UnionRectRegion(clippedRegion, &r);
    }
    wm_UnionRectRegion(figureRegion, &r);
}

// Compares with the rectangle around the region, so an object in a gap of the region still passes;
// the clip region then limits what is painted.
bool meets(const Rect &bounds, const WMRegion *region) {
    Rect enclosing, cut;
    wm_RectEnclosingRegion(region, &enclosing);
    return guiSectRect(&bounds, &enclosing, &cut);
}

/* ======================================================= the listed order */

bool axes_render_children_listed(const PaintContext &c, void *passThrough, const std::vector<GObject *> &list,
                                 WMRegion *figureRegion, WMRegion *clippedRegion) {
    const int count = static_cast<int>(list.size());
    UIW_SetRenderTotal(count - 1, 0);
    const Rect plotBox = *get_axis_smallbounds(c.axes);
    bool interrupted = false;
    // Runs from the end of the list, so entry 0 is painted last and lies on top. The depth sort
    // counts on this direction.
    for (int i = count - 1; i >= 0; --i) {
        if (interrupted || utIsInterruptPending()) return true;
        GObject *o = list[static_cast<size_t>(i)];
        // Slot -1 asks for no primitives; the object is drawn whole below, with part -1.
        TransformResult *t = goCallTransform(o, transformSlot(-1), nullptr);
        // Runs before the test, so that a dirty object can meet its own area. The regions grow
        // during the loop, which is why the clip region is set anew for each object drawn.
        addDirtyArea(o, plotBox, figureRegion, clippedRegion);
        const WMRegion *region = ggo_clipping(o) ? clippedRegion : figureRegion;
        UIW_SetRenderIncrement(i);
        if (meets(o->bounds, region)) {
            wm_SetClipRegion(c.w, region);
            goRenderObject(o, -1, t, passThrough);
        }
        // Only noted here, so that the transform result is freed before the next turn returns.
        interrupted = utIsInterruptPending();
        goFreeTransformResult(t);
    }
    return interrupted;
}

/* ========================================================= the depth order */

double object_depth_key(GObject *o) {
    // Text is placed by its own z and an image counts as lying at z = 0; other classes are placed
    // by their data limits.
    const int32_t cls = hoGetClass(o);
    if (cls == TEXT_object) return get_text_Position(o).z;
    if (cls == IMAGE_object) return 0;
    return ggo_datalimits(o)[4]; /* the lower z limit */
}

/* One key per entry, taken before the sort with the entry's place, and a
 * stable sort on a strict weak order: far objects end up last, equal keys
 * keep their listed order. */
void axes_sort_children_by_depth(GObject *axes, std::vector<GObject *> &list) {
    const double eyeZ = get_axis_cameraposition(axes)[2];
    const bool perspective = get_axis_projection(axes) == 1;
    // The list is drawn from its end, so the farthest object must come last. With the camera above
    // its target, z values 0, 5, 2 are sorted to 5, 2, 0 and drawn 0, 2, 5; from below in
    // orthographic projection the order is reversed.
    const bool descending = get_axis_cameratarget(axes)[2] < eyeZ || perspective;
    struct Entry {
        int group; /* in perspective: 1 in front of the eye, whose order runs the other way */
        double key;
        GObject *object;
    };
    std::vector<Entry> entries(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        double key = object_depth_key(list[k]);
        if (std::isnan(key)) key = 0; /* unknown limits: a key the order can compare */
        int group = 0;
        // Keys become distances from the eye's z. With the eye at 10, z values 4, 12, 15 give (0,
        // -6), (1, -2), (1, -5), which sort to 12, 15, 4 and are drawn 4, 15, 12: on each side of
        // the eye the nearer one comes later.
        if (perspective) {
            key -= eyeZ;
            if (key > 0) group = 1, key = -key;
        }
        entries[k] = {group, key, list[k]};
    }
    std::stable_sort(entries.begin(), entries.end(), [descending](const Entry &a, const Entry &b) {
        if (a.group != b.group) return descending ? a.group > b.group : a.group < b.group;
        return descending ? a.key > b.key : a.key < b.key;
    });
    for (size_t k = 0; k < list.size(); ++k) list[k] = entries[k].object;
}

/* ======================================================== the sorted order */

int primitiveRoom(GObject *o) {
    if (hoGetClass(o) == LINE_object) {
        vxTemporaryScope scope;
        // A line reserves three primitives per x value, so 100 points get room for 300. The array
        // is read while the temporary scope is still open.
        vxArray *x = GO_Get(o, "XData");
        return x ? 3 * static_cast<int>(vxGetNumberOfElements(x)) : 0;
    }
    // A negative count would become a huge number in the caller's unsigned sum, so it is raised to
    // 0.
    return std::max(0, ggo_nprims(o));
}

bool axes_render_children_sorted(const PaintContext &c, void *passThrough, const std::vector<GObject *> &list,
                                 WMRegion *figureRegion, WMRegion *clippedRegion) {
    size_t room = 0;
    for (GObject *o : list) room += static_cast<size_t>(primitiveRoom(o));
    std::vector<PaintSortObject> items(list.size(), PaintSortObject{nullptr, nullptr});
    // Sized once and not resized later, because each sink points straight into this array.
    std::vector<PaintPrimitive> prims(room);
    const Rect plotBox = *get_axis_smallbounds(c.axes);
    bool interrupted = false;
    int used = 0;
    // Counts the items that hold a transform result, so that freeAll releases just those after an
    // interruption or an exception.
    size_t transformed = 0;
    auto freeAll = [&] {
        for (size_t k = 0; k < transformed; ++k) goFreeTransformResult(static_cast<TransformResult *>(items[k].transformResult));
    };
    try {
        for (size_t i = 0; i < list.size(); ++i) {
            if (utIsInterruptPending()) {
                interrupted = true;
                break;
            }
            GObject *o = list[i];
            /* the Transform may write only what is left of the array */
            TransformPrimitiveSink sink{prims.data() + used, static_cast<int>(room) - used, 0};
            // The slot passed is the item's index, and the drawing loop uses it to get from a
            // primitive back to its object and transform result.
            items[i] = {o, goCallTransform(o, transformSlot(static_cast<int>(i)), &sink)};
            transformed = i + 1;
            // The reported count is held to the space offered: with room for 10 and 7 used, a
            // report of 5 advances by 3, to 10.
            used += std::clamp(sink.used, 0, sink.capacity);
            addDirtyArea(o, plotBox, figureRegion, clippedRegion);
        }
        if (!interrupted) {
            // Sorting starts once all objects are transformed, so both regions already hold every
            // dirty area before the first primitive is drawn. The stable sort supplies the
            // starting order for painter_SortPrimitives, which also gets the items.
            std::stable_sort(prims.begin(), prims.begin() + used, [](const PaintPrimitive &a, const PaintPrimitive &b) {
                return compare_primitives(&a, &b) < 0;
            });
            painter_SortPrimitives(prims.data(), used, items.data());
            UIW_SetRenderTotal(used - 1, 1);
            const WMRegion *last = nullptr;
            for (int k = 0; k < used; ++k) {
                if (utIsInterruptPending()) {
                    interrupted = true;
                    break;
                }
                const PaintPrimitive &p = prims[static_cast<size_t>(k)];
                // A record whose slot names no transformed object is skipped, which keeps the
                // lookups below in range.
                if (p.objectSlot < 0 || static_cast<size_t>(p.objectSlot) >= transformed) continue;
                GObject *o = items[static_cast<size_t>(p.objectSlot)].object;
                const WMRegion *region = ggo_clipping(o) ? clippedRegion : figureRegion;
                // The regions no longer change in this loop, so the clip is set only when drawing
                // switches between the two.
                if (region != last) {
                    wm_SetClipRegion(c.w, region);
                    last = region;
                }
                UIW_SetRenderIncrement(k);
                // The test uses the bounds of the whole object, though one part is drawn at a
                // time.
                if (meets(o->bounds, region))
                    goRenderObject(o, p.part, items[static_cast<size_t>(p.objectSlot)].transformResult, passThrough);
            }
        }
    } catch (...) {
        freeAll();
        throw;
    }
    freeAll();
    return interrupted;
}

/* Interrupts held off for the method; acted on only when it ends normally. */
class HeldInterrupts {
public:
    // While held, an interrupt does not break off the drawing by itself; the child loops poll for
    // it and stop where they can still free their results.
    HeldInterrupts() : previous_(utSetInterruptEnabled(false)) {}
    ~HeldInterrupts() {
        // Reached without finish only when the method is left early, as by an exception; the
        // setting is restored but no jump is made during unwinding.
        if (!done_) utRestoreInterruptEnabled(previous_);
    }
    void finish() {
        // Marked before anything else, so that the destructor does not restore a second time.
        done_ = true;
        utRestoreInterruptEnabled(previous_);
        // Jumps only if interrupts were enabled on entry; otherwise the pending one is left to the
        // caller that disabled them.
        if (previous_) utLongjmpIfInterruptPending();
    }
    HeldInterrupts(const HeldInterrupts &) = delete;
    HeldInterrupts &operator=(const HeldInterrupts &) = delete;

private:
    bool previous_;
    bool done_ = false;
};

}  // namespace

/* ============================================================= the method */

void axes_Render(GObject *axes, int, void *, void *passThrough) {
    AxisRenderData *ard = get_axis_ard(axes);
    if (!ard || !GetARDRenderable(ard)) return;
    GObject *figure = get_parent_figure(axes);
    WindowPtr w = gf_window(figure);
    if (!w) return;
    const int capacity = axes_count_drawables(axes);
    PaintContext c{axes, ard, w, get_axis_dimension(axes) == 2, get_axis_linewidth(axes)};
    HeldInterrupts interrupts;
    wm_SetWindowFont(w, get_axis_font(axes));
    // Must come before the pending region is fetched, so that a dirty axes has its whole area
    // redrawn.
    if (ggo_dirty(axes)) figure_AddClipRect(figure, &axes->bounds);
    WMRegion *figureRegion = figure_PendingClipRegion(figure, true);
    wm_SetClipRegion(w, figureRegion);
    wm_SetLineType(w, 0);
    wm_SetLineWidth(w, c.lineWidth);
    // Brings ticks and box corners up to date before the decorations and children use them.
    update_axis_render_data(axes);
    // This variable lies outside the axes, so each render sets it from its own projection before
    // the children are transformed and sorted.
    zbPerspective = get_axis_projection(axes);
    const bool layerTop = get_axis_layer(axes) == kLayerTop;
    const bool visible = ggo_visible(axes);
    if (visible) {
        axes_fill_back_faces(c);
        // 3-D axes and 2-D axes with the bottom layer get their decorations under the children.
        // The background faces come first in either case, or they would cover both.
        if (!c.twoD || !layerTop) axes_draw_decorations(c);
    }
    std::vector<GObject *> list;
    list.reserve(static_cast<size_t>(capacity));
    axes_collect_drawables(axes, list, static_cast<size_t>(capacity));
    const int mode = axis_render_sort_mode(axes, list.data(), static_cast<int>(list.size()));
    ard->sortMode = mode;
    WMRegion clipped{};
    if (const WMRegion *box = get_axis_smallboundsclip(axes)) wm_UnionRegions(&clipped, box);
    // Clipped children may draw only where the plot box's clip and the area to be redrawn overlap.
    wm_IntersectRegions(&clipped, figureRegion);
    bool interrupted = false;
    // Independent of the axes' own visibility: an invisible axes still draws its children, and
    // hidden contents leave the decorations in place.
    if (get_axis_contentsvisible(axes)) {
        if (mode == 1) axes_sort_children_by_depth(axes, list);
        // Mode 2 sorts single primitives; mode 1 has reordered the list just above and then shares
        // the listed drawing with the remaining modes.
        interrupted = mode == 2 ? axes_render_children_sorted(c, passThrough, list, figureRegion, &clipped)
                                : axes_render_children_listed(c, passThrough, list, figureRegion, &clipped);
        // Cleared only after drawing, because addDirtyArea reads the flags. With the contents
        // hidden they stay set.
        for (GObject *o : list) GO_SetDirty(o, 0);
    }
    if (!interrupted && visible) {
        // The children may have left the plot box clip in force, which would cut off labels
        // outside the box. After an interruption this closing part is skipped.
        wm_SetClipRegion(w, figureRegion);
        if (c.twoD && layerTop) axes_draw_decorations(c);
        axes_draw_front_edges(c);
    }
    wm_SetLineType(w, 0);
    wm_SetLineWidth(w, c.lineWidth);
    // Comes last because it may jump out of the method, and the window's line style and width must
    // be reset before that.
    interrupts.finish();
}

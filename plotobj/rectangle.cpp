/* rectangle.cpp — the rectangle class: a shape in data units with square,
 * rounded or elliptic corners, a face and an edge, drawn only while its
 * axes are seen from straight above.
 *
 * Divisions: shape maths; properties; methods; the class and command.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/set_get.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "plotobj/image_data.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_services.h"
#include "plotobj/rectangle_data.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "vx.h"

/* ============================================================ shape maths */

void rectangle_CornerSize(int W, int H, const NReals *curvature, int *cornerWidth, int *cornerHeight) {
    // cw and ch are corner radii in pixels; the results are full corner sizes, 2r + 1, so that
    // halving them as integers gives the radius back.
    int cw, ch;
    // Two curvatures act on their own sides: a 100 by 40 box with [0.5 0.5] gives radii 25 and 10,
    // hence sizes 51 and 21.
    if (curvature && curvature->count == 2) {
        cw = static_cast<int>(W * curvature->values[0] * 0.5);
        ch = static_cast<int>(H * curvature->values[1] * 0.5);
    } else {
        // One curvature gives equal radii in both directions, taken from the longer side but held
        // under a share of the shorter one. For 100 by 40 and 0.5 the first radius is 25, the
        // limit is 40 / 2.5 = 16, and both sizes become 33. At curvature 1 the limit is half the
        // shorter side; with no curvature the radius is 0 and the sizes are 1.
        const double c = curvature && curvature->count ? curvature->values[0] : 0.0;
        int r = std::max(static_cast<int>(W * c * 0.5), static_cast<int>(H * c * 0.5));
        const double limit = std::min(W, H) / (3.0 - c);
        if (!(r < limit)) r = static_cast<int>(limit);
        cw = ch = r;
    }
    *cornerWidth = 2 * cw + 1;
    *cornerHeight = 2 * ch + 1;
}

/* A single point per arc uses the angle 0 alone: no step is divided by n - 1. */
void rectangle_Outline(double left, double top, double right, double bottom, int rx, int ry, int n, double *xy) {
    // Both ends of the quarter turn are included: n = 3 gives 0, 45 and 90 degrees.
    const double step = n > 1 ? (M_PI / 2) / (n - 1) : 0.0;
    // k runs on through the four arcs, which together write 4n points, so xy needs room for 8n
    // doubles.
    int k = 0;
    // sx and sy choose the quadrant, and reverse walks the angles from 90 degrees down to 0.
    // Alternating it makes each arc end on the side where the next begins, so the straight sides
    // need no points of their own.
    auto arc = [&](double cx, double cy, int sx, int sy, bool reverse) {
        for (int i = 0; i < n; ++i) {
            const double a = (reverse ? n - 1 - i : i) * step;
            xy[2 * k] = cx + sx * std::cos(a) * rx;
            xy[2 * k + 1] = cy + sy * std::sin(a) * ry;
            ++k;
        }
    };
    /* top-left arc from its top down to its left, then bottom-left from its
     * left to its bottom, and so on round. */
    arc(left + rx, top + ry, -1, -1, true);
    arc(left + rx, bottom - ry, -1, 1, false);
    arc(right - rx, bottom - ry, 1, 1, true);
    arc(right - rx, top + ry, 1, -1, false);
}

/* ============================================================= properties */

namespace {

RectangleData *rect_data(GObject *o) { return static_cast<RectangleData *>(ggo_private(o)); }

// change and changed bracket each store in the setters: the first runs while the old values still
// stand, the second once the new ones are held. A setter that finds nothing new returns before
// either.
void change(GObject *o) { GO_InvalObject(o); }
void changed(GObject *o) { GO_SetDirty(o, 1); }

// The cell carries the held pointer itself; set_Curvature frees that record when a different value
// arrives, so it must not be kept across a set.
ValueCell get_Curvature(GObject *o, const PropertyRecord *) { return pointer_cell(rect_data(o)->curvature); }
void set_Curvature(GObject *o, ValueCell v, const PropertyRecord *) {
    RectangleData *d = rect_data(o);
    const auto *c = static_cast<const NReals *>(v.p);
    if (!c) return;
    if (d->curvature && equal_NReals_values(d->curvature, c)) return;
    change(o);
    NReals *copy = copy_NReals(c);
    free_NReals(d->curvature);
    d->curvature = copy;
    const double *x = c->values;
    // The flags choose the drawing path and are never both 1. [1 1] is an ellipse, [0 0] or a
    // single 0 has square corners, and the rest is rounded, with sizes worked out in
    // rectangle_Transform. A single 1 stays rounded: its corners are limited by the shorter side.
    if (c->count == 2 && x[0] > 0.999 && x[1] > 0.999) d->ellipseShape = 1, d->squareCorners = 0;
    else if ((c->count == 2 && x[0] < 0.001 && x[1] < 0.001) || (c->count == 1 && x[0] < 0.001))
        d->squareCorners = 1, d->ellipseShape = 0;
    else d->squareCorners = d->ellipseShape = 0;
    changed(o);
}
// The value is converted once on trial to test its count and range, and then again by conv_NReals,
// whose result is the one returned. The trial copy is freed by its unique_ptr.
KD_SET_CONVERTER(conv_Curvature) {
    std::unique_ptr<NReals, void (*)(NReals *)> v(Matrix_to_NReals(value), free_NReals);
    if (!v) return conv_NReals(value, o, rec, list, defaultName, enums); /* its own message */
    if (v->count != 1 && v->count != 2) return kConvertRejected;
    // Written as a negated test so that NaN, which fails both comparisons, is refused with the
    // numbers outside 0 to 1.
    for (int i = 0; i < v->count; ++i)
        if (!(v->values[i] >= 0.0 && v->values[i] <= 1.0)) plotError(PlotMsg::CurvatureRange);
    return conv_NReals(value, o, rec, list, defaultName, enums);
}

ValueCell get_Position(GObject *o, const PropertyRecord *) { return pointer_cell(rect_data(o)->position); }
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *r = static_cast<const RealRect *>(v.p);
    if (!r) return;
    RectangleData *d = rect_data(o);
    // The order is x, y, width, height. A NaN never equals itself, so a position holding one
    // counts as changed at every set.
    const double p[4] = {r->a, r->b, r->c, r->d};
    if (std::equal(p, p + 4, d->position)) return;
    change(o);
    std::copy(p, p + 4, d->position);
    double range[2], nearZero[2];
    // Width and height turn into far corners here: [1 2 3 4] gives x limits from 1 to 4 and y
    // limits from 2 to 6. The z limits are left as new_rectangle_object set them.
    const double xs[2] = {p[0], p[0] + p[2]}, ys[2] = {p[1], p[1] + p[3]};
    get_data_limits(xs, 2, range, nearZero);
    plot_SetLimits(o, 0, range[0], range[1], nearZero[0], nearZero[1]);
    get_data_limits(ys, 2, range, nearZero);
    plot_SetLimits(o, 1, range[0], range[1], nearZero[0], nearZero[1]);
    sgo_nprims(o, 1);
    // Called after both limit pairs are stored, so that the axes find the new extent and not the
    // old one.
    axis_child_changed(o);
    changed(o);
}

// One store for both colours, with the field given as a member pointer. Null stands for none: none
// over none changes nothing, while a change between none and a colour passes both early returns.
void store_color(GObject *o, ColorPtr RectangleData::*field, const void *value) {
    RectangleData *d = rect_data(o);
    auto c = static_cast<ColorPtr>(const_cast<void *>(value));
    if (d->*field == nullptr && c == nullptr) return;
    if (d->*field && c && equal_ColorPtr(d->*field, c)) return;
    change(o);
    ColorPtr copy = copy_ColorPtr(c);
    // The colour cell is given back while the old colour still exists, since the release needs it;
    // destroying it first would leave a dangling pointer here.
    plot_ReleaseColor(o, d->*field);
    destroy_ColorPtr(d->*field);
    d->*field = copy;
    plot_AllocColor(o, copy);
    changed(o);
}
ValueCell get_FaceColor(GObject *o, const PropertyRecord *) { return pointer_cell(rect_data(o)->faceColor); }
ValueCell get_EdgeColor(GObject *o, const PropertyRecord *) { return pointer_cell(rect_data(o)->edgeColor); }
void set_FaceColor(GObject *o, ValueCell v, const PropertyRecord *) { store_color(o, &RectangleData::faceColor, v.p); }
void set_EdgeColor(GObject *o, ValueCell v, const PropertyRecord *) { store_color(o, &RectangleData::edgeColor, v.p); }

ValueCell get_LineStyle(GObject *o, const PropertyRecord *) { return int_cell(rect_data(o)->lineStyle); }
void set_LineStyle(GObject *o, ValueCell v, const PropertyRecord *) {
    RectangleData *d = rect_data(o);
    if (d->lineStyle == v.i) return;
    change(o);
    d->lineStyle = v.i;
    changed(o);
}
ValueCell get_LineWidth(GObject *o, const PropertyRecord *) { return double_cell(rect_data(o)->lineWidth); }
// A width above 1 also widens the object's bounds, but that is worked out in rectangle_Transform
// and not here.
void set_LineWidth(GObject *o, ValueCell v, const PropertyRecord *) {
    RectangleData *d = rect_data(o);
    if (!plot_WidthChanged(d->lineWidth, v.d)) return;
    change(o);
    d->lineWidth = v.d;
    changed(o);
}

// The record starts zeroed, so assign_NReals finds no old values in it. Two zeros mean square
// corners, which is the state new_rectangle_object sets in the flags.
void init_Curvature(PropertyRecord *rec) {
    auto *r = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    const double zeros[2] = {0, 0};
    const NReals source{2, const_cast<double *>(zeros)};
    assign_NReals(r, &source);
    rec->defaultPointer = r;
}
void init_Position(PropertyRecord *rec) {
    auto *r = static_cast<RealRect *>(utMalloc(sizeof(RealRect)));
    *r = RealRect{0, 0, 1, 1};
    rec->defaultPointer = r;
}

// These arrays outlive build_records because the property list it returns points into them; they
// hold this class's own copies of the shared records.
PropertyRecord g_records[7];
PropertyRecord *g_recordPointers[7];

ClassPropertyList build_records() {
    PropertyRecord *r = g_records;
    r[0] = prop_WithConverters(prop_Record("Curvature", get_Curvature, set_Curvature, kPlotFullAccess, kVisPublic,
                                           kTypeNReals),
                               get_NReals_as_Matrix, conv_Curvature);
    r[0].initDefault = init_Curvature;
    r[1] = plot_EraseModeRecord();
    r[2] = prop_WithConverters(prop_Record("FaceColor", get_FaceColor, set_FaceColor, kPlotFullAccess, kVisPublic,
                                           kTypeColorOrNone, &g_plotNone),
                               get_ColorOrNone_as_Matrix, conv_ColorOrNone);
    r[3] = prop_WithConverters(prop_Record("EdgeColor", get_EdgeColor, set_EdgeColor, kPlotFullAccess, kVisPublic,
                                           kTypeColorOrNone, &g_plotNone),
                               get_ColorOrNone_as_Matrix, conv_ColorOrNone);
    r[3].initDefault = initDefault_Black;
    // The factory style 0 is the solid line, which draw_segment sends to the plain line call.
    r[4] = plot_EnumRecord("LineStyle", get_LineStyle, set_LineStyle, &g_plotLineStyle, 0);
    r[5] = plot_DoubleRecord("LineWidth", get_LineWidth, set_LineWidth, conv_PositiveDouble, 0.5);
    r[6] = prop_WithConverters(prop_Record("Position", get_Position, set_Position, kPlotFullAccess, kVisPublic,
                                           kTypeRealRect),
                               get_RealRect_as_Matrix, conv_WidthHeight);
    r[6].initDefault = init_Position;
    for (int k = 0; k < 7; ++k) g_recordPointers[k] = &g_records[k];
    return {7, g_recordPointers};
}

/* ================================================================ methods */

double pixels_per_point(GObject *o) {
    GObject *figure = get_parent_figure(o);
    return wm_PixelsPerPoint(figure ? gf_window(figure) : nullptr);
}

// Turns Position into two opposite pixel corners and refreshes what depends on them: the object's
// bounds and, for rounded shapes, the corner sizes. The renderers read those sizes from the
// object's record, so this has to run before them whenever the box or the curvature changes.
TransformResult *rectangle_Transform(GObject *o, void *slotArg, void *recordsArg) {
    RectangleData *d = rect_data(o);
    auto *result = static_cast<TransformResult *>(utCalloc(1, sizeof(TransformResult)));
    // Six doubles: x, y and depth of the corner at Position's x and y, then the same for the
    // opposite corner. The renderers, the hit test and rectangle_GetSubobjPoly rely on this
    // layout.
    auto *p = static_cast<double *>(utCalloc(6, sizeof(double)));
    result->first = p;
    const double xs[2] = {d->position[0], d->position[0] + d->position[2]};
    const double ys[2] = {d->position[1], d->position[1] + d->position[3]};
    gs_data3_to_pixel_array(xs, ys, nullptr, get_parent_axes(o), p, 2);
    double extent[4];
    real_points_extent(reinterpret_cast<const PixelRecord *>(p), extent, 2);
    // Room around the shape for selection marks and for the outer half of a thick edge. At 2
    // pixels per point a width of 3 adds 2 * 3 * 0.5 + 1 = 4, and a highlighted selection brings
    // the margin to 10.
    double m = (ggo_selected(o) && ggo_selectionhighlight(o)) ? 6 : 0;
    if (d->lineWidth > 1) m += pixels_per_point(o) * d->lineWidth * 0.5 + 1;
    // The extra 1 on the far sides is there because right and bottom are exclusive, as the hit
    // test below also treats them.
    if (m > 0) extent[0] -= m, extent[1] -= m, extent[2] += m + 1, extent[3] += m + 1;
    else extent[2] += 1, extent[3] += 1;
    Rect bounds;
    RealRect_to_Rect(&bounds, extent[0], extent[1], extent[2], extent[3]);
    sgo_bounds(o, &bounds);
    if (auto *records = plot_SinkRecords(recordsArg, 1))
        records[0] = PaintPrimitive{static_cast<int>(reinterpret_cast<intptr_t>(slotArg)), std::max(p[0], p[3]), 0};
    if (!d->squareCorners && !d->ellipseShape) {
        const int W = static_cast<int>(std::fabs(p[3] - p[0])), H = static_cast<int>(std::fabs(p[4] - p[1]));
        rectangle_CornerSize(W, H, d->curvature, &d->cornerWidth, &d->cornerHeight);
    }
    return result;
}

// The axes are asked about their view only for a visible object; seen at a slant, the rectangle is
// not drawn at all.
bool rectangle_OkToRender(GObject *o, int) { return ggo_visible(o) && image_AxesSeenFromAbove(get_parent_axes(o)); }

// Starts from the bounds left by the last transform and allows 3 pixels of slack on every side.
// The test is made on boxes, so the cut-away area outside a rounded corner still counts as a hit.
bool rectangle_ObjectInRect(GObject *o, const Rect *r) {
    RectangleData *d = rect_data(o);
    Rect grown = *ggo_bounds(o);
    grown.top -= 3, grown.left -= 3, grown.bottom += 3, grown.right += 3;
    GObject *axes = get_parent_axes(o);
    if (ggo_clipping(o) && axes) {
        const Rect plot = *get_axis_smallbounds(axes);
        if (!guiSectRect(&grown, &plot, &grown)) return false;
    }
    Rect query = *r, cut;
    // A click may come as an empty rectangle, which would meet nothing; it is widened to at least
    // one pixel each way.
    query.bottom = std::max(query.bottom, query.top + 1), query.right = std::max(query.right, query.left + 1);
    if (!guiSectRect(&query, &grown, &cut)) return false;
    // Without a face the middle is hollow, and a query with both corners in it misses. At 1 pixel
    // per point and width 1 the inset is 8 from the grown box, so the hollow begins 5 pixels
    // inside the bounds.
    if (!d->faceColor) {
        const int t = static_cast<int>(pixels_per_point(o) * d->lineWidth + 7.0);
        const Rect inner{grown.top + t, grown.left + t, grown.bottom - t, grown.right - t};
        auto inside = [&](int x, int y) { return x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom; };
        if (inside(r->left, r->top) && inside(r->right, r->bottom)) return false;
    }
    // Run again for the depth of the first corner, which becomes the hit depth. The null sink
    // means that no primitives are written, and the depth is read before the result is freed.
    TransformResult *tr = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
    sgo_hitz(o, static_cast<const double *>(tr->first)[2]);
    goFreeTransformResult(tr);
    return true;
}

// Style 0 needs no pattern; other styles index the pattern table directly. Callers keep style 4,
// none, away from here.
void draw_segment(RenderBuffer *rb, const double *a, const double *b, const double *rgb, int style, int w) {
    if (style == 0) rb->Line(rb, a, b, rgb, w);
    else rb->StyledLine(rb, a, b, &LineStylePatternTable[style], rgb, nullptr, w);
}

// Draws from the transform's two corners, face before edge. Square shapes use two triangles and
// four segments; others go through an outline of points, filled as a mask and then framed.
void rectangle_ZbufferRender(GObject *o, void *transformResult, void *device) {
    auto *rb = static_cast<RenderBuffer *>(device);
    RectangleData *d = rect_data(o);
    const auto *p = static_cast<const double *>(static_cast<TransformResult *>(transformResult)->first);
    const int w = static_cast<int>(pixels_per_point(o) * d->lineWidth);
    const double factor = rb->GetFaceOffsetFactor(rb), bias = rb->GetFaceOffsetBias(rb);
    rb->SetFaceOffsetFactor(rb, 0);
    rb->SetFaceOffsetBias(rb, 0);
    GObject *axes = get_parent_axes(o);
    RenderBufferSetClip(rb, ggo_clipping(o) && axes ? &get_axis_smallbounds(axes)->top : nullptr);
    // Puts the face offset back on every way out, including the early returns below. The clip set
    // just above is not restored.
    struct Restore {
        RenderBuffer *rb;
        double f, b;
        ~Restore() {
            rb->SetFaceOffsetFactor(rb, f);
            rb->SetFaceOffsetBias(rb, b);
        }
    } restore{rb, factor, bias};
    if (!d->faceColor && !d->edgeColor) return;
    const double *p0 = p, *p1 = p + 3;
    if (p0[0] == -32768.0 || p1[0] == -32768.0) return; /* a corner the axes cannot show */
    // Both are tested as pointers further down, so a colour of none has to come out of ColorRGB as
    // null.
    const double *face = ColorRGB(d->faceColor), *edge = ColorRGB(d->edgeColor);
    const double left = std::min(p0[0], p1[0]), right = std::max(p0[0], p1[0]);
    const double top = std::min(p0[1], p1[1]), bottom = std::max(p0[1], p1[1]);
    int rx = 0, ry = 0;
    // An ellipse takes half the box as its radii, so 101 pixels give 50. Rounded corners halve the
    // stored odd sizes, 33 giving back 16.
    if (d->ellipseShape) rx = static_cast<int>(right - left) / 2, ry = static_cast<int>(bottom - top) / 2;
    else if (!d->squareCorners) rx = d->cornerWidth / 2, ry = d->cornerHeight / 2;
    // About one point per pixel of the larger radius, at most 500 per arc. With both radii 0 there
    // is no arc to draw, and the shape falls back to straight corners.
    const int n = std::min(std::max(rx, ry), 500);
    if (d->squareCorners || n == 0) {
        // The two corners missing from the transform: each takes x from one given corner and y
        // from the other, and both use the first corner's depth. The triangles share the diagonal
        // from p0 to p1.
        const double c1[3] = {p0[0], p1[1], p0[2]}, c3[3] = {p1[0], p0[1], p0[2]};
        if (face) {
            rb->Triangle(rb, p0, p1, c1, face);
            rb->Triangle(rb, p0, p1, c3, face);
        }
        if (edge && d->lineStyle != 4) {
            draw_segment(rb, p0, c1, edge, d->lineStyle, w);
            draw_segment(rb, c1, p1, edge, d->lineStyle, w);
            draw_segment(rb, p1, c3, edge, d->lineStyle, w);
            draw_segment(rb, c3, p0, edge, d->lineStyle, w);
        }
        return;
    }
    std::vector<double> outline(8 * static_cast<size_t>(n));
    rectangle_Outline(left, top, right, bottom, rx, ry, n, outline.data());
    const int count = 4 * n;
    if (face) {
        std::vector<int> pts(2 * static_cast<size_t>(count));
        for (int i = 0; i < 2 * count; ++i) pts[i] = static_cast<int>(outline[i]);
        int rect[4];
        double *values = nullptr;
        uint8_t *mask = nullptr;
        const int *clip = RenderBufferGetClip(rb);
        /* Cut the outline to the device's clip so the mask stays inside. */
        PaintPolygon poly{};
        poly.count = count;
        poly.points = pts.data();
        poly.closed = 1;
        // Keeps the pointers that the vector owns as they were before clipping.
        // painters_FreeClippedPolygon gets both polygons, so it can tell the clipped arrays from
        // these.
        const PaintPolygon originals = poly;
        PaintTexWork work{};
        ClipPolygonToRect(&poly, &originals, clip, work);
        // When clipping leaves no points or no pixmap can be had, the face is left out and the
        // edge is still drawn.
        if (poly.count > 0 && AllocatePolygonPixmap(poly.points, poly.count, rect, &values, &mask)) {
            // FillInterpPoly takes a value for each vertex, but only the mask is used afterwards,
            // so zeros serve. They are sized from the clipped count, which may differ from the
            // outline's.
            std::vector<double> zeros(static_cast<size_t>(poly.count), 0.0);
            FillInterpPoly(poly.points, poly.count, zeros.data(), rect, values, mask);
            rb->PolygonMask(rb, rect, p0[2], mask, face);
            FreePolygonPixmap(values, mask);
        }
        painters_FreeClippedPolygon(&poly, &originals);
    }
    if (edge && d->lineStyle != 4) {
        for (int i = 0; i < count; ++i) {
            // The remainder joins the last point to the first and closes the outline: with 64
            // points, 63 goes to 0.
            const int j = (i + 1) % count;
            const double a[3] = {outline[2 * i], outline[2 * i + 1], 0}, b[3] = {outline[2 * j], outline[2 * j + 1], 0};
            draw_segment(rb, a, b, edge, d->lineStyle, w);
        }
    }
}

/* The painter's engine fills and frames the shape's outline with the
 * window manager's polygon and polyline: square corners as four points,
 * rounded corners and ellipses as the corner arcs of the z-buffer path. */
void rectangle_Render(GObject *o, int, void *transformResult, void *) {
    RectangleData *d = rect_data(o);
    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w || !transformResult) return;
    const auto *p = static_cast<const double *>(static_cast<TransformResult *>(transformResult)->first);
    const int top = static_cast<int>(std::min(p[1], p[4])), bottom = static_cast<int>(std::max(p[1], p[4]));
    const int left = static_cast<int>(std::min(p[0], p[3])), right = static_cast<int>(std::max(p[0], p[3]));
    wm_SetLineType(w, d->lineStyle);
    wm_SetLineWidth(w, d->lineWidth);
    wm_SetLineJoin(w, 0);
    wm_SetLineMarker(w, kMarkerNone);
    const Rect r{top, left, bottom, right};
    // Used for face and edge alike, so both follow the same choice of shape. The rounded case uses
    // the corner sizes stored by rectangle_Transform.
    auto draw = [&](ColorPtr colour, bool fill) {
        wm_SetFGColorPtr(w, colour);
        if (d->squareCorners) fill ? wm_PaintRect(w, &r) : wm_FrameRect(w, &r);
        else if (d->ellipseShape) fill ? wm_PaintOval(w, &r) : wm_FrameOval(w, &r);
        else if (fill) wm_PaintRoundRect(w, &r, d->cornerWidth, d->cornerHeight);
        else wm_FrameRoundRect(w, &r, d->cornerWidth, d->cornerHeight);
    };
    // Face first, so that the edge stays visible on top of it.
    if (d->faceColor) draw(d->faceColor, true);
    if (d->edgeColor && d->lineStyle != 4) draw(d->edgeColor, false);
    // Join 0 was chosen for this shape alone; the line type, width and marker set above are left
    // as they are.
    wm_SetLineJoin(w, 1);
}

// Gives the four corners of the box whatever the curvature. They come in column pairs, points 0
// and 3 being opposite corners, so the order does not run round the outline.
SubobjPoly *rectangle_GetSubobjPoly(GObject *, int, void *transformResult) {
    const auto *p = static_cast<const double *>(static_cast<TransformResult *>(transformResult)->first);
    SubobjPoly *s = newSubobjPoly(4);
    const double xs[4] = {p[0], p[0], p[3], p[3]}, ys[4] = {p[1], p[4], p[1], p[4]};
    for (int k = 0; k < 4; ++k) s->x[k] = xs[k], s->y[k] = ys[k], s->z[k] = 0;
    s->count = 4;
    return s;
}

void rectangle_Destroy(GObject *o) {
    if (RectangleData *d = rect_data(o)) {
        // The cells are released while the colours still exist, and the private record goes last
        // because it holds the pointers used here.
        plot_ReleaseColor(o, d->edgeColor);
        plot_ReleaseColor(o, d->faceColor);
        destroy_ColorPtr(d->edgeColor);
        destroy_ColorPtr(d->faceColor);
        free_NReals(d->curvature);
    }
    goFreePrivateRecord(o);
}

void rectangle_methods(ClassMethods *m) {
    setTransformMethod(m, rectangle_Transform);         /* 0 */
    setDestroyMethod(m, rectangle_Destroy);             /* 1 */
    setObjectInRectMethod(m, rectangle_ObjectInRect);   /* 2 */
    setRenderMethod(m, rectangle_Render);               /* 7 */
    setZbufferRenderMethod(m, rectangle_ZbufferRender); /* 8 */
    setOkToRenderMethod(m, rectangle_OkToRender);       /* 9 */
    setGetSubobjPolyMethod(m, rectangle_GetSubobjPoly); /* 10 */
}

// The property list is built at the first call and kept in the static class, so creation and
// registration share one set of records.
GraphicsClass &rectangle_class() {
    static GraphicsClass cls{&RECTANGLE_object, {0, nullptr}, sizeof(RectangleData), rectangle_methods, nullptr};
    if (!cls.list.records) cls.list = build_records();
    return cls;
}

}  // namespace

HObject *new_rectangle_object() {
    GObject *o = goNewClassObject(rectangle_class());
    RectangleData *d = rect_data(o);
    // These flags match the factory Curvature of [0 0], and the x and y limits below match the
    // factory Position of [0 0 1 1]. The z limits are both 0, as the shape is flat.
    d->squareCorners = 1;
    d->ellipseShape = 0;
    plot_SetLimits(o, 0, 0, 1, 0, 0);
    plot_SetLimits(o, 1, 0, 1, 0, 0);
    plot_SetLimits(o, 2, 0, 0, 0, 0);
    sgo_nprims(o, 1);
    sgo_flat2d(o, true);
    return asHObject(o);
}

void register_rectangle_class() { goPublishClass(rectangle_class(), defaultParentAxes); }

// The final true has the new rectangle marked for redraw before its CreateFcn runs.
KD_GATEWAY(kdRectangle) { plot_CreateFromPairs(nlhs, plhs, nrhs, prhs, new_rectangle_object, true); }

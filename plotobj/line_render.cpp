/* line_render.cpp — the line's drawing methods: Transform (data to
 * pixels, its bounds and margin), the painter's drawing with the window
 * manager's primitives, the z-buffer drawing through the render device,
 * the hit test and the sub-object polygon of one segment.
 *
 * Divisions: transform; painter's drawing; z-buffer drawing; hit test;
 * sub-object polygons.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "axes/axes_render.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/value_conversion.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "plotobj/line_record.h"
#include "plotobj/markers.h"
#include "plotobj/plotobj_services.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "wm.h"

namespace {

GObject *figure_of(GObject *o) { return get_parent_figure(o); }
// Gives null when there is no parent figure; line_Render then returns without drawing, and the
// point scale falls back to 1.
WindowPtr window_of(GObject *o) {
    GObject *f = figure_of(o);
    return f ? gf_window(f) : nullptr;
}
double pixels_per_point(GObject *o) {
    WindowPtr w = window_of(o);
    return w ? wm_PixelsPerPoint(w) : 1.0;
}

/* The plot box of the parent axes as a Rect. */
bool plot_box(GObject *o, Rect *out) {
    // The output is written only on success, so a false return leaves the caller's rectangle as it
    // was.
    GObject *axes = get_parent_axes(o);
    const Rect *box = axes ? get_axis_smallbounds(axes) : nullptr;
    if (!box) return false;
    *out = *box;
    return true;
}

// The transform packs three doubles per point, x, y and depth, so point i starts at 3 * i and the
// depth of point 2 is at index 8. A null result gives null, which the callers test before
// indexing.
const double *points_of(void *result) { return result ? static_cast<const double *>(static_cast<TransformResult *>(result)->first) : nullptr; }
const int32_t *words_of(void *result) { return result ? static_cast<const int32_t *>(static_cast<TransformResult *>(result)->second) : nullptr; }

// Only x is compared, and exactly, so the sentinel must arrive unchanged; a shifted or scaled x
// would be taken for a real point.
bool is_break(const double *p, int i) { return p[3 * i] == kBreakX; }

/* Whether two rectangles share a pixel, edges included, so that a click
 * (a rectangle of one point) overlaps what it lies on. */
bool overlaps(const Rect &a, const Rect &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

/* ============================================================== transform */

TransformResult *line_Transform(GObject *o, void *slot, void *descriptors) {
    // Projects the data, widens the extent by a margin for markers, pen and handles, and stores
    // bounds, margin and point count on the object. The drawing methods and line_GetSubobjPoly
    // read that count together with the returned arrays, so they depend on this having run first
    // with the same result.
    LineData *d = line_data(o);
    GObject *axes = get_parent_axes(o);
    GObject *figure = figure_of(o);
    Rect clip{};
    const Rect *clipPtr = nullptr;
    // The plot box limits the projection only while Clipping is on and the axes have a box.
    // Otherwise the window's drawable area does, and without a window the pointer stays null.
    if (ggo_clipping(o) && plot_box(o, &clip)) {
        clipPtr = &clip;
    } else if (WindowPtr w = figure ? gf_window(figure) : nullptr) {
        wm_GetDrawableRect(w, &clip); /* the figure's pixels, in the window */
        clipPtr = &clip;
    }
    const bool noMarker = d->Marker == kMarkerNone;
    /* Data of unequal lengths are never drawn; nothing is read past the
     * shorter ones. */
    const int count = d->XData.count;
    // ZData may be empty for a 2-D line, but otherwise all three counts must agree. A mismatch
    // such as 5 and 4 projects zero points instead of the first four.
    const bool fits = d->YData.count == count && (d->ZData.count == 0 || d->ZData.count == count);
    ProjectedPolyline projected;
    // From here on n, the number of points the projection returned, rules the loops and both
    // arrays, not the data count.
    const int n = gs_project_clip_points(d->XData.values, d->YData.values, d->ZData.count ? d->ZData.values : nullptr,
                                         axes, projected, fits ? count : 0, clipPtr, noMarker);
    /* The result is the caller's to free with goFreeTransformResult. */
    auto *points = static_cast<double *>(utMalloc(3 * sizeof(double) * static_cast<size_t>(std::max(n, 1))));
    // Both arrays are sized for at least one element, so an empty line still asks for a non-zero
    // block. If the second allocation throws, the first has no other owner yet and must be freed
    // here.
    int32_t *words = nullptr;
    try {
        words = static_cast<int32_t *>(utMalloc(sizeof(int32_t) * static_cast<size_t>(std::max(n, 1))));
    } catch (...) {
        utFree(points);
        throw;
    }
    for (int i = 0; i < n; ++i) {
        points[3 * i] = projected.points[i].x;
        points[3 * i + 1] = projected.points[i].y;
        points[3 * i + 2] = projected.points[i].depth;
        words[i] = projected.words[i];
    }
    double extent[4] = {projected.extent.xmin, projected.extent.ymin, projected.extent.xmax, projected.extent.ymax};
    const double ppp = pixels_per_point(o);
    // The margin is in pixels. At one pixel per point a marker of 6 gives 7, and a line width of 2
    // adds 3 more, so the bounds grow by 10 on each side. Without a marker and with a width of 0.5
    // it stays 0, or becomes 4 when the line shows handles.
    double m = noMarker ? 0.0 : ppp * d->MarkerSize + 1.0;
    /* Selected lines keep room for their handles (half size 4). */
    if (ggo_selectionhandles(o) && m <= 4.0) m = 4.0;
    if (d->LineWidth > 1.0) m += ppp * d->LineWidth + 1.0;
    if (m > 0) {
        extent[0] -= m, extent[1] -= m, extent[2] += m, extent[3] += m;
    }
    // Stored truncated, while the bounds below use the fractional value.
    d->PixelMargin = static_cast<int32_t>(m);
    // The right and bottom edges move one further pixel even when the margin is 0, so a single
    // point at (5, 5) still gets an extent from 5 to 6.
    extent[2] += 1, extent[3] += 1;
    Rect bounds;
    RealRect_to_Rect(&bounds, extent[0], extent[1], extent[2], extent[3]);
    sgo_bounds(o, &bounds);
    if (auto *sink = static_cast<TransformPrimitiveSink *>(descriptors); sink && sink->records) {
        // The slot argument carries a small integer inside a pointer; it is converted back and
        // never dereferenced.
        const int objectSlot = static_cast<int>(reinterpret_cast<intptr_t>(slot));
        // The sink is shared, with used marking where this line's records begin. With a capacity
        // of 100 and 90 used, a line of 25 points can write 10 records at most, and a full sink
        // gives 0 instead of a negative count.
        const int room = std::max(0, sink->capacity - sink->used);
        const int written = std::min(n, room);
        for (int i = 0; i < written; ++i) sink->records[sink->used + i] = PaintPrimitive{objectSlot, points[3 * i], i};
        sink->used += written;
    }
    // This count must match the length of the arrays returned below, because the drawing methods
    // index them up to it.
    sgo_nprims(o, n);
    auto *result = static_cast<TransformResult *>(utTryCalloc(1, sizeof(TransformResult)));
    if (!result) {
        utFree(points);
        utFree(words);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    result->first = points;
    result->second = words;
    return result;
}

/* ======================================================= painter's drawing */

namespace {

/* Markers of a run of points in the painter's engine, cut into sub-runs at
 * points without a marker and, while Clipping is on, at points outside the
 * plot box. */
void draw_markers_painters(GObject *o, WindowPtr w, const double *points, const int32_t *words, int count) {
    // Static so that its storage is reused between calls. It is shared state, so this function
    // must not be entered again before it returns.
    static std::vector<int> pixels; /* one object is drawn at a time */
    const WMRegion *current = wm_GetClipRegion(w);
    WMRegion *saved = nullptr;
    // The window's region is copied first because it is replaced below and has to be put back at
    // the end. With no region set, saved stays null and null is what gets restored.
    if (current) {
        saved = wm_CreateClipRegion(w);
        wm_UnionRegions(saved, current);
    }
    // A dirty object is drawn only within its own bounds; any other is limited to the figure's
    // clip region.
    if (ggo_dirty(o)) {
        WMRegion *own = wm_CreateClipRegion(w);
        wm_UnionRectRegion(own, ggo_bounds(o));
        wm_SetClipRegion(w, own);
        wm_DestroyClipRegion(w, own);
    } else if (GObject *figure = figure_of(o)) {
        wm_SetClipRegion(w, gf_ClipRegion(figure));
    }
    Rect box{};
    const bool clip = ggo_clipping(o) && plot_box(o, &box);
    pixels.clear();
    auto flush = [&] {
        if (!pixels.empty()) wm_DrawMarkers(w, pixels.data(), static_cast<int>(pixels.size() / 2));
        pixels.clear();
    };
    for (int i = 0; i < count; ++i) {
        const double x = points[3 * i], y = points[3 * i + 1];
        // The test is on the marker's centre, and the right and bottom edges allow one extra
        // pixel: with right at 100, x = 101.0 is inside and 101.5 is not.
        const bool inside = !clip || (box.left <= x && x <= box.right + 1 && box.top <= y && y <= box.bottom + 1);
        if ((words && words[i] == -1) || !inside) {
            // What was gathered so far is drawn before the point is skipped, so no batch spans a
            // skipped point.
            flush();
            continue;
        }
        pixels.push_back(static_cast<int>(x));
        pixels.push_back(static_cast<int>(y));
    }
    // Draws the last batch, which no skipped point has ended.
    flush();
    wm_SetClipRegion(w, saved);
    if (saved) wm_DestroyClipRegion(w, saved);
}

/* The whole line: runs between break points, each with its markers. */
void draw_polyline(GObject *o, WindowPtr w, const double *p, const int32_t *words, int n, bool markers) {
    const LineData *d = line_data(o);
    int start = 0;
    // Splits the points at breaks. For A, B, break, C the first pass handles the run A-B and the
    // second the lone point C; leading or repeated breaks are stepped over and give no run.
    while (start < n) {
        while (start < n && is_break(p, start)) ++start;
        int end = start;
        while (end < n && !is_break(p, end)) ++end;
        const int k = end - start;
        if (k > 0) {
            const double *run = p + 3 * start;
            if (d->LineStyle == kLineStyleNone) {
                // Nothing is drawn, but the pen still moves to the end of the run, where drawing
                // the line would have left it.
                wm_MoveTo(w, static_cast<int16_t>(run[3 * (k - 1)]), static_cast<int16_t>(run[3 * (k - 1) + 1]));
            } else if (k == 1) {
                // A run of one point has no segment, so it is shown as a single pixel.
                wm_Point(w, static_cast<int>(run[0]), static_cast<int>(run[1]));
            } else {
                wm_PolyLineRP3(w, run, k);
            }
            // Markers come after their run's line and so lie on top of it. Points and words are
            // both advanced by start to keep index 0 of each on the same point.
            if (markers) draw_markers_painters(o, w, run, words ? words + start : nullptr, k);
        }
        start = end;
    }
}

}  // namespace

// A negative part draws the whole line. Otherwise part names one point: its segment to the next
// point is drawn, then its own marker, so drawing every part in turn covers each segment and each
// marker once.
void line_Render(GObject *o, int part, void *result, void *) {
    const int n = ggo_nprims(o);
    WindowPtr w = window_of(o);
    const double *p = points_of(result);
    if (n <= 0 || !w || !p) return;
    const LineData *d = line_data(o);
    const int32_t *words = words_of(result);
    /* The stand-in's pen and marker sizes are in pixels. */
    const double ppp = wm_PixelsPerPoint(w);
    wm_SetFGColorPtr(w, d->Color);
    wm_SetLineType(w, d->LineStyle);
    wm_SetLineWidth(w, ppp * d->LineWidth);
    wm_SetLineMarker(w, d->Marker);
    wm_SetMarkerSize(w, ppp * d->MarkerSize);
    // Required by the resolvers but not read afterwards, since for a line they leave it false.
    bool perVertex = false;
    wm_SetLineMarkerFillColor(w, resolveMarkerFaceColor(o, &perVertex));
    wm_SetLineMarkerFrameColor(w, resolveMarkerEdgeColor(o, &perVertex));
    if (part < 0) {
        const bool markers = d->Marker != kMarkerNone || (ggo_selected(o) && ggo_selectionhighlight(o));
        draw_polyline(o, w, p, words, n, markers);
    } else if (part < n && !is_break(p, part)) {
        // The last point, or one before a break, has no segment to draw, but its marker below
        // still is.
        if (part + 1 < n && !is_break(p, part + 1)) {
            const int16_t x1 = static_cast<int16_t>(p[3 * part + 3]), y1 = static_cast<int16_t>(p[3 * part + 4]);
            if (d->LineStyle == kLineStyleNone) {
                wm_MoveTo(w, x1, y1);
            } else {
                wm_MoveTo(w, static_cast<int16_t>(p[3 * part]), static_cast<int16_t>(p[3 * part + 1]));
                wm_LineTo(w, x1, y1);
            }
        }
        if (d->Marker != kMarkerNone) draw_markers_painters(o, w, p + 3 * part, words ? words + part : nullptr, 1);
    }
    // The marker and its two colours are cleared so that later drawing in this window does not
    // inherit them; the pen's colour, style and width stay as set.
    wm_SetLineMarker(w, kMarkerNone);
    wm_SetLineMarkerFillColor(w, nullptr);
    wm_SetLineMarkerFrameColor(w, nullptr);
}

/* ======================================================== z-buffer drawing */

void line_ZbufferRender(GObject *o, void *result, void *device) {
    // Draws the segments run by run with the face offset at zero, then hands the same points to
    // draw_markers. The offset values are read beforehand because they are put back on the way
    // out.
    auto *rb = static_cast<RenderBuffer *>(device);
    const int n = ggo_nprims(o);
    const double *p = points_of(result);
    if (n <= 0 || !rb || !p) return;
    const LineData *d = line_data(o);
    const int width = static_cast<int>(pixels_per_point(o) * d->LineWidth);
    const double factor = rb->GetFaceOffsetFactor(rb), bias = rb->GetFaceOffsetBias(rb);
    rb->ResetLinePattern(rb);
    rb->SetFaceOffsetFactor(rb, 0.0);
    rb->SetFaceOffsetBias(rb, 0.0);
    Rect box{};
    if (ggo_clipping(o) && plot_box(o, &box)) {
        // The order is top, left, bottom, right, and draw_markers reads the clip back by these
        // same indices. It uses this rectangle to choose which marker centres to draw, so the clip
        // must be set before that call.
        const int clip[4] = {box.top, box.left, box.bottom, box.right};
        RenderBufferSetClip(rb, clip);
    } else {
        RenderBufferSetClip(rb, nullptr);
    }
    // A line without a style or colour skips its segments only; the markers below are still drawn.
    if (d->LineStyle != kLineStyleNone && d->Color) {
        const double *rgb = ColorRGB(d->Color);
        const LineStylePattern *pattern = &LineStylePatternTable[d->LineStyle];
        int start = 0;
        while (start < n) {
            while (start < n && is_break(p, start)) ++start;
            int end = start;
            while (end < n && !is_break(p, end)) ++end;
            if (end - start == 1) {
                rb->Point(rb, p + 3 * start, rgb);
            } else if (d->LineStyle == 0) {
                // Neighbouring segments share an end point, so a run of 4 points gives 3 calls and
                // a break is never bridged.
                for (int j = start; j + 1 < end; ++j) rb->Line(rb, p + 3 * j, p + 3 * j + 3, rgb, width);
            } else {
                for (int j = start; j + 1 < end; ++j)
                    rb->StyledLine(rb, p + 3 * j, p + 3 * j + 3, pattern, rgb, nullptr, width);
            }
            start = end;
        }
    }
    // The line is passed as a grid of n rows and one column, which makes the grid index equal to
    // the point index; no mask is needed.
    draw_markers(o, static_cast<TransformResult *>(result), rb, n, 1, nullptr);
    rb->SetFaceOffsetFactor(rb, factor);
    rb->SetFaceOffsetBias(rb, bias);
}

/* ================================================================ hit test */

bool line_ObjectInRect(GObject *o, const Rect *hit) {
    // Cheap rectangle tests come first, then the vertices, then segments and markers. Every hit
    // stores a depth on the object before returning true; a miss leaves the stored depth alone.
    const LineData *d = line_data(o);
    if (!hit || d->XData.count == 0 || d->YData.count == 0) return false;
    const Rect *bounds = ggo_bounds(o);
    Rect reject;
    guiSetRect(&reject, bounds->left - 3, bounds->top - 3, bounds->right + 3, bounds->bottom + 3);
    Rect box{};
    // The intersection replaces the reject rectangle, so with Clipping on a click outside the plot
    // box misses even where the line's bounds reach further.
    if (ggo_clipping(o) && plot_box(o, &box) && !guiSectRect(&reject, &box, &reject)) return false;
    if (!overlaps(reject, *hit)) return false;

    Rect r = *hit;
    int cx, cy;
    if (r.left == r.right && r.top == r.bottom) {
        cx = r.left, cy = r.top;
        // A click is widened to a square of at least 3 pixels each way, more for thick lines: at
        // one pixel per point a width of 8 gives 5, while 0.5 gives 1 and is raised to 3. The
        // click position itself is kept in cx and cy for the marker test.
        const int t = std::max(3, static_cast<int>(pixels_per_point(o) * d->LineWidth * 0.5 + 1.0));
        r.left -= t, r.right += t, r.top -= t, r.bottom += t;
    } else {
        cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    }
    if (!overlaps(r, *bounds)) return false;

    /* The data count the line is drawn with; unequal counts never draw. */
    const int n = d->XData.count;
    if (d->YData.count != n || (d->ZData.count != 0 && d->ZData.count != n)) return false;
    std::vector<double> p(3 * static_cast<size_t>(n)); /* this call's own projection */
    static_assert(sizeof(PixelRecord) == 3 * sizeof(double), "a pixel record is three doubles");
    gs_data3_to_pixel_array(d->XData.values, d->YData.values, d->ZData.count ? d->ZData.values : nullptr,
                            get_parent_axes(o), reinterpret_cast<PixelRecord *>(p.data()), n);
    // A vertex inside the rectangle hits whatever the line style or marker, so a line with neither
    // can still be picked at its points.
    for (int i = 0; i < n; ++i) {
        const double x = p[3 * i], y = p[3 * i + 1];
        if (x != kBreakX && r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) {
            sgo_hitz(o, p[3 * i + 2]);
            return true;
        }
    }
    const int size = static_cast<int>(d->MarkerSize), lineWidth = static_cast<int>(d->LineWidth);
    WindowPtr w = window_of(o);
    for (int i = 0; i < n; ++i) {
        if (is_break(p.data(), i)) continue;
        // Held in 64 bits so that differences between far-off coordinates cannot overflow.
        const long long xi = utDbl2Int(p[3 * i]), yi = utDbl2Int(p[3 * i + 1]);
        if (i > 0 && !is_break(p.data(), i - 1) && d->LineStyle != kLineStyleNone) {
            const long long xp = utDbl2Int(p[3 * i - 3]), yp = utDbl2Int(p[3 * i - 2]);
            // With both ends strictly past the same side, the segment cannot touch the rectangle.
            const bool beyond = (xp < r.left && xi < r.left) || (xp > r.right && xi > r.right) ||
                                (yp < r.top && yi < r.top) || (yp > r.bottom && yi > r.bottom);
            if (!beyond) {
                // A vertical or horizontal segment that passed the test above must cross the
                // rectangle, and settling it here also avoids dividing by zero for equal x.
                bool segmentHit = xp == xi || yp == yi;
                if (!segmentHit) {
                    const double s = double(yi - yp) / double(xi - xp), b = yi - xi * s;
                    // The heights of the segment's line at the rectangle's left and right sides.
                    // From (0, 0) to (10, 20) the slope is 2, so sides at 4 and 6 give 8 and 12; a
                    // rectangle spanning 0 to 7 is missed and one spanning 0 to 9 is hit.
                    const double yL = r.left * s + b, yR = r.right * s + b;
                    segmentHit = std::max(yL, yR) >= r.top && std::min(yL, yR) <= r.bottom;
                }
                if (segmentHit) {
                    // The depth of a segment hit is the mean of its two ends; index 3 * i - 1 is
                    // the depth of the previous point.
                    sgo_hitz(o, (p[3 * i - 1] + p[3 * i + 2]) / 2);
                    return true;
                }
            }
        }
        if (d->Marker != kMarkerNone &&
            geoIsPtInMarkerTerritory(w, cx, cy, d->Marker, size, lineWidth, static_cast<int>(xi), static_cast<int>(yi))) {
            sgo_hitz(o, p[3 * i + 2]);
            return true;
        }
    }
    return false;
}

/* ==================================================== sub-object polygons */

SubobjPoly *line_GetSubobjPoly(GObject *o, int part, void *result) {
    // Returns the end points of the segment that starts at part, leaving out breaks. It gives one
    // vertex when the next point is a break or part is the last point, and null when neither end
    // can be drawn.
    const double *p = points_of(result);
    const int n = ggo_nprims(o);
    if (!p || part < 0 || part >= n) return nullptr;
    int take[2], count = 0;
    if (!is_break(p, part)) take[count++] = part;
    if (part + 1 < n && !is_break(p, part + 1)) take[count++] = part + 1;
    if (count == 0) return nullptr;
    SubobjPoly *poly = newSubobjPoly(count);
    for (int k = 0; k < count; ++k) {
        poly->x[k] = p[3 * take[k]];
        poly->y[k] = p[3 * take[k] + 1];
        poly->z[k] = p[3 * take[k] + 2];
    }
    return poly;
}

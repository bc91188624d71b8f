/* tick_layout.cpp — the tick steps of an axes' layout: count bounds from
 * the labels' room on screen, automatic limits snapped to ticks, the final
 * tick values, tick marks and minor ticks projected to pixels, tick labels
 * with their shared power of ten, and the exponent labels.
 *
 *   the axes as the steps read it
 *   tick selection
 *   view predicates of an axes
 *   tick marks and bounds
 *   tick labels and exponent labels
 */
#include "axes/tick_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/axis_properties.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes/tick_labels.h"
#include "axes/ticks.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

namespace {

/* ======================================================== the axes as the steps read it */

GObject *ard_owner(AxisRenderData *ard) { return ard->owner; }
int get_axis_tickdir_plain(GObject *axes) { return axes_data(axes)->tickDir; }
// The two location codes read opposite ways: 0 puts X on top, 1 puts Y on the right.
bool get_axis_x_on_top(GObject *axes) { return axes_data(axes)->xAxisLocation == 0; }
bool get_axis_y_on_right(GObject *axes) { return axes_data(axes)->yAxisLocation == 1; }

/* The box corners as the placement rules read them. */
struct Corners {
    double c[8][3];
    explicit Corners(const AxisRenderData *ard) {
        // This is a copy, so it must be made after layout_axis_ticks has stored the projected
        // corners; a later change of boxCorners does not reach it.
        for (int k = 0; k < 8; ++k) {
            c[k][0] = ard->boxCorners[k].x;
            c[k][1] = ard->boxCorners[k].y;
            c[k][2] = ard->boxCorners[k].depth;
        }
    }
};

// Null when the axes have no figure. The steps then measure with 72 pixels per inch and leave out
// whatever needs a font.
WindowPtr axes_window(GObject *axes) {
    GObject *fig = get_parent_figure(axes);
    return fig ? gf_window(fig) : nullptr;
}

bool is_log(GObject *axes, int i) { return get_axis_scale(axes, i) == 1; }

/* Auto limits that the aspect-ratio solution left alone: the only ones the
 * tick search may widen. */
bool limits_follow_ticks(AxisRenderData *ard, int i) {
    return get_axis_limmode(ard_owner(ard), i) == 1 && !GetARDStretchedLimits(ard)[i];
}

// The record and its values are two separate ut blocks that pass to the caller; an empty list
// gives a count of 0 and null values.
NReals *new_reals(const std::vector<double> &values) {
    auto *r = static_cast<NReals *>(utMallocWithCheck(sizeof(NReals)));
    r->count = int(values.size());
    r->values = nullptr;
    if (!values.empty()) {
        r->values = static_cast<double *>(utMallocWithCheck(values.size() * sizeof(double)));
        std::memcpy(r->values, values.data(), values.size() * sizeof(double));
    }
    return r;
}

/* A font as measured in the figure window, text aligned left on the base
 * line as the placement expects. */
class WindowFont : public LabelFont {
public:
    WindowFont(WindowPtr w, FontPtr f) : w_(w), f_(f) {}
    int width(const char *s) const override {
        select();
        return wm_StringWidth(w_, s);
    }
    int height() const override {
        select();
        return wm_StringHeight(w_, "0");
    }
    int descent() const {
        select();
        return wm_StringDescent(w_);
    }

private:
    // The font is window state, and the label and exponent fonts of one axes share a window.
    // Selecting before every measurement lets calls on the two objects alternate without one being
    // measured in the other's font.
    void select() const {
        wm_SetWindowFont(w_, f_);
        wm_SetTextAlignment(w_, 0, 3);
    }
    WindowPtr w_;
    FontPtr f_;
};

void project_unit(GObject *axes, double x, double y, double z, int32_t out[2]) {
    double depth;
    gs_point3_to_pixel(x, y, z, axes, out, &depth);
}

/* N x 3 normalised points to N pixel pairs of the caller's (utFree). */
int32_t *project_matrix(GObject *axes, const std::vector<double> &m) {
    // m must hold whole triples in the element order of the array, because all its values are
    // copied across as they stand. No rows give null, which callers store as "no pixels".
    const size_t rows = m.size() / 3;
    if (rows == 0) return nullptr;
    vxArray *a = vxCreateDoubleMatrix(rows, 3, vxREAL);
    std::memcpy(vxGetPr(a), m.data(), m.size() * sizeof(double));
    int32_t *pairs = nullptr;
    double *depths = nullptr;
    gs_normalized3Dmatrix_to_pixel(a, axes, &pairs, &depths);
    // The two results come from different allocators: the depths are dropped here with vxFree,
    // while the pixel pairs go to the caller for utFree.
    vxFree(depths);
    vxDestroyArray(a);
    return pairs;
}

void grow_rect(Rect *r, const Rect &by) {
    r->top = std::min(r->top, by.top);
    r->left = std::min(r->left, by.left);
    r->bottom = std::max(r->bottom, by.bottom);
    r->right = std::max(r->right, by.right);
}

}  // namespace

/* ========================================================== tick selection */

void ard_TickCountBounds(AxisRenderData *ard, int axis, int *minCount, int *maxCount, double *pixelWidth,
                         double *pixelHeight) {
    GObject *axes = ard_owner(ard);
    double unit[3] = {0, 0, 0};
    // The axis is measured as the screen distance between the box's lower corner and the end of
    // this one edge, so the render transform must already be set for the current limits. The count
    // outputs are required; the two pixel sizes may be null.
    unit[axis] = 1;
    int32_t p0[2], p1[2];
    project_unit(axes, 0, 0, 0, p0);
    project_unit(axes, unit[0], unit[1], unit[2], p1);
    const double dx = std::fabs(double(p1[0]) - p0[0]), dy = std::fabs(double(p1[1]) - p0[1]);
    if (pixelWidth) *pixelWidth = dx;
    if (pixelHeight) *pixelHeight = dy;

    double w = 0, h = 0;
    if (WindowPtr win = axes_window(axes)) {
        const WindowFont font(win, get_axis_font(axes));
        h = font.height() + 2.0 * font.descent();
        // One label is allowed six digits in width and a line height with a descent above and
        // below it. With digits 7 pixels wide that is 42 pixels. Without a window both stay 0.
        w = 6.0 * font.width("0");
    }
    const double *limits = GetArdRenderLimits(ard) + 2 * axis;
    // The last argument tells whether zero lies strictly between the limits: true for -1 to 1,
    // false for 0 to 1.
    const TickCountBounds b = tick_count_bounds(dx, dy, w, h, is_log(axes, axis), limits[0] < 0 && limits[1] > 0);
    *minCount = b.minCount;
    *maxCount = b.maxCount;
}

int ard_LinearTicks(AxisRenderData *ard, int axis, double *lo, double *hi, int minCount, int maxCount) {
    // Limits that follow the ticks pass 0, all others pass 1; ard_ComputeTicks makes the same
    // choice, so both treat an axis alike.
    return linear_ticks(lo, hi, minCount, maxCount, limits_follow_ticks(ard, axis) ? 0 : 1);
}

NReals *ard_MakeTickValues(AxisRenderData *, int, int n, double first, double last, double rlo, double rhi,
                           int scale) {
    return new_reals(make_tick_values(n, first, last, rlo, rhi, scale == 1));
}

void ard_ComputeAutoLimits(AxisRenderData *ard) {
    GObject *axes = ard_owner(ard);
    double *render = GetArdRenderLimits(ard);
    const double realMax = utGetRealMax();
    for (int i = 0; i < 3; ++i) {
        const bool log = is_log(axes, i), follow = limits_follow_ticks(ard, i);
        // Linear axes with fixed or stretched limits keep them. Log axes go on even then, because
        // their limits must still be made usable for a logarithm; limitAuto tells log_auto_limits
        // which case it has.
        if (!follow && !log) continue;
        double lo = render[2 * i], hi = render[2 * i + 1];
        int minCount, maxCount;
        ard_TickCountBounds(ard, i, &minCount, &maxCount, nullptr, nullptr);
        const bool limitAuto = get_axis_limmode(axes, i) == 1;
        if (!log) {
            const int n = ard_NiceTicks(&lo, &hi, minCount, maxCount, 0);
            GetARDNumTicksInRange(ard)[i] = int16_t(n > 0 ? std::min(n, 32767) : 0);
            GetARDOffsetToGoodTick(ard)[i] = 0;
            // The tick search may widen the limits but not cut into them: for 0.3 to 9.7, a result
            // of 0 to 10 is taken, while 1 to 9 would leave 0.3 and 9.7 in place.
            lo = std::min(lo, render[2 * i]);
            hi = std::max(hi, render[2 * i + 1]);
        } else {
            const double *nz = ggo_datalimits_nearzero(axes) + 2 * i;
            // A value of plus or minus realMax, or one of the wrong sign, means there is no data
            // on that side of zero; NaN passes this on to the log limits.
            const double largestNegative = nz[0] > -realMax && nz[0] < 0 ? nz[0] : NAN;
            const double smallestPositive = nz[1] < realMax && nz[1] > 0 ? nz[1] : NAN;
            log_auto_limits(&lo, &hi, smallestPositive, largestNegative, limitAuto, maxCount);
        }
        render[2 * i] = lo;
        render[2 * i + 1] = hi;
        // Only automatic limits are written back to the property. A log axis with manual limits
        // may thus be drawn with render limits that differ from the ones the user set.
        if (limitAuto) set_axis_lim_notify(axes, i, lo, hi);
    }
}

void ard_ComputeTicks(AxisRenderData *ard) {
    GObject *axes = ard_owner(ard);
    // An automatic tick direction is settled before any marks are built: 1 for a two-dimensional
    // axes, 0 otherwise. layout_axis_ticks and ard_ComputeMinorTicks read 0 as outward.
    if (get_axis_tickdirmode(axes) == 1) set_axis_tickdir_notify(axes, get_axis_dimension(axes) == 2 ? 1 : 0);
    const double *render = GetArdRenderLimits(ard);
    for (int i = 0; i < 3; ++i) {
        const double rlo = render[2 * i], rhi = render[2 * i + 1];
        int16_t &inRange = GetARDNumTicksInRange(ard)[i];
        int16_t &offset = GetARDOffsetToGoodTick(ard)[i];
        if (get_axis_tickmode(axes, i) == 0) {
            /* Manual ticks need not be sorted: count all in range, start
             * at the first of them. */
            const NReals *ticks = GetARDTicks(ard)[i];
            int count = 0, first = -1;
            for (int k = 0; ticks && k < ticks->count; ++k) {
                const double v = ticks->values[k];
                // Both limits count as in range, and NaN ticks fail the test. Ticks 0, 2, 4, 6, 8
                // with limits 2 to 6 give a count of 3 and an offset of 1; without a tick record
                // both are 0.
                if (rlo <= v && v <= rhi) {
                    if (first < 0) first = k;
                    ++count;
                }
            }
            inRange = int16_t(std::min(count, 32767));
            offset = int16_t(first < 0 ? 0 : std::min(first, 32767));
            continue;
        }
        int minCount, maxCount;
        ard_TickCountBounds(ard, i, &minCount, &maxCount, nullptr, nullptr);
        const std::vector<double> values =
            auto_tick_values(rlo, rhi, is_log(axes, i), minCount, maxCount, limits_follow_ticks(ard, i) ? 0 : 1);
        // Generated ticks are used from the first one on, hence offset 0. The count is held to
        // what the 16-bit field can store.
        inRange = int16_t(std::min<size_t>(values.size(), 32767));
        offset = 0;
        set_axis_tick_notify(axes, i, new_reals(values));
    }
}

void ard_ComputeMinorTicks(AxisRenderData *ard, int axis, const double *t, int n, std::vector<double> &out) {
    // Clearing first means that an early return leaves an empty list, which project_matrix turns
    // into null pixels.
    out.clear();
    GObject *axes = ard_owner(ard);
    const double *render = GetArdRenderLimits(ard) + 2 * axis;
    const NReals *ticks = GetARDTicks(ard)[axis];
    if (!ticks || n <= 0 || n > ticks->count) return;
    double rel[3];
    const double largest = axis_relative_pixel_lengths(axes, rel);
    const AxisView view = axis_view_of(axes);
    int kind = 0;
    const MinorTickAxis m{is_log(axes, axis), render[0], render[1], view.dimension != 2, rel[axis]};
    const std::vector<double> positions = minor_tick_positions(m, ticks->values, t, n, &kind);
    // The kind is stored before the check for positions, so it is up to date even when no minor
    // tick falls on the axis.
    GetARDMinorTickCounts(ard)[axis] = kind;
    if (positions.empty()) return;
    int I[3][3];
    // The intercepts are those layout_axis_ticks stored for this layout, so this must run after
    // them. The frame is built from the same view, tick length, direction and resolution as the
    // major ticks, which keeps both kinds of marks on the same edge.
    for (int k = 0; k < 3; ++k) std::memcpy(I[k], getARDMainAxesIntercepts(ard, k), sizeof I[k]);
    WindowPtr win = axes_window(axes);
    const TickMarkFrame f = tick_mark_frame(view, I, axis, get_axis_ticklength_current(axes),
                                            get_axis_tickdir_plain(axes) == 0,
                                            win ? wm_PixelWidthPerIn(win) : 72.0, rel, largest);
    compute_minor_tick_marks(f, positions.data(), int(positions.size()), out);
}

/* =================================================== view predicates of an axes */

AxisView axis_view_of(GObject *axes) {
    // Takes a fresh snapshot of the view, so the result goes stale when the View, a direction or
    // an axis location changes. Callers that ask several questions build it once and use the
    // AxisView overloads.
    const View *view = get_axis_view(axes);
    const bool reversed[3] = {get_axis_dir(axes, 0) == 1, get_axis_dir(axes, 1) == 1, get_axis_dir(axes, 2) == 1};
    return make_axis_view(view->azimuth, view->elevation, get_axis_dimension(axes), get_axis_x_on_top(axes),
                          get_axis_y_on_right(axes), reversed);
}

// These forms build a new AxisView on each call and pass it to the overload of the same name.
bool axis_is_horizontal_2d(GObject *axes, int i) { return axis_is_horizontal_2d(axis_view_of(axes), i); }
bool axis_is_vertical_2d(GObject *axes, int i) { return axis_is_vertical_2d(axis_view_of(axes), i); }
bool axis_at_far_side_2d(GObject *axes, int i) { return axis_at_far_side_2d(axis_view_of(axes), i); }
bool axis_is_horizontal_3d(GObject *axes, int i) { return axis_is_horizontal_3d(axis_view_of(axes), i); }
bool axis_is_vertical_3d(GObject *axes, int i) { return axis_is_vertical_3d(axis_view_of(axes), i); }
bool view_is_top_down(GObject *axes) { return view_is_top_down(axis_view_of(axes)); }

int view_octant_index(GObject *axes) {
    const View *view = get_axis_view(axes);
    return view_octant_index(view->azimuth, view->elevation);
}

void label_corner_intercepts(GObject *axes, int q[3]) {
    AxisRenderData *ard = get_axis_ard(axes);
    int I[3][3];
    // Reads the stored intercepts and does not derive them from the view, so layout_axis_ticks
    // must have filled them in first.
    for (int k = 0; k < 3; ++k) std::memcpy(I[k], getARDMainAxesIntercepts(ard, k), sizeof I[k]);
    label_corner_intercepts(axis_view_of(axes), I, q);
}

void label_clock_offset(AxisRenderData *ard, int i, const int32_t p[2], double out[2]) {
    const Rect *outer = GetARDPositionRect(ard);
    // The diagonal of the outer box gives the offset its scale: a box of 300 by 400 pixels passes
    // 500.
    const double w = double(outer->right) - outer->left, h = double(outer->bottom) - outer->top;
    label_clock_offset(view_octant_index(ard_owner(ard)), i, std::sqrt(w * w + h * h), p[0], p[1], out);
}

void tick_label_alignment(AxisRenderData *ard, int i, int *horizontal, int *vertical, int *rotation) {
    GObject *axes = ard_owner(ard);
    // The tick direction signs and box corners must already belong to this layout;
    // layout_axis_ticks sets both before it places labels.
    const LabelAlignment a =
        tick_label_alignment(ard->tickDirSigns[i], Corners(ard).c, axis_at_far_side_2d(axes, i));
    *horizontal = a.horizontal;
    *vertical = a.vertical;
    *rotation = a.rotation;
}

double axis_relative_pixel_lengths(GObject *axes, double out[3]) {
    int32_t p0[2];
    project_unit(axes, 0, 0, 0, p0);
    double largest = 0;
    for (int k = 0; k < 3; ++k) {
        int32_t p[2];
        project_unit(axes, k == 0, k == 1, k == 2, p);
        const double dx = double(p[0]) - p0[0], dy = double(p[1]) - p0[1];
        out[k] = std::sqrt(dx * dx + dy * dy);
        // An axis seen end on has no length and counts as one pixel, so the division below is
        // never by zero. Lengths of 300, 150 and 0 give 1, 0.5 and 1/300, and 300 is returned.
        if (out[k] == 0) out[k] = 1;
        largest = std::max(largest, out[k]);
    }
    for (int k = 0; k < 3; ++k) out[k] /= largest;
    return largest;
}

/* =========================================================== tick marks and bounds */

void layout_axis_ticks(AxisRenderData *ard) {
    // The steps build on each other: box corners, then intercepts, then per axis the direction
    // signs, tick marks and labels, and last the bounds around them all. The limits, tick values
    // and transforms must be final by now.
    GObject *axes = ard_owner(ard);
    const double *render = GetArdRenderLimits(ard);
    WindowPtr win = axes_window(axes);

    double x[8], y[8], z[8];
    for (int k = 0; k < 8; ++k) {
        // The bits of k choose the limits, matching the order of boxCorners: k = 6 takes the upper
        // x, the upper y and the lower z limit.
        x[k] = render[k & 4 ? 1 : 0];
        y[k] = render[k & 2 ? 3 : 2];
        z[k] = render[k & 1 ? 5 : 4];
    }
    PixelRecord projected[8];
    gs_data3_to_pixel_array(x, y, z, axes, projected, 8);
    for (int k = 0; k < 8; ++k) ard->boxCorners[k] = {projected[k].x, projected[k].y, projected[k].depth};
    const Corners corners(ard);

    Rect bounds = *GetARDSmallBounds(ard);
    // Half the line width, rounded up for whole widths, lies outside the plot box: a width of 3
    // adds 2 pixels on every side.
    const int grow = int((get_axis_linewidth(axes) + 1) / 2);
    bounds.top -= grow, bounds.left -= grow, bounds.bottom += grow, bounds.right += grow;

    const AxisView view = axis_view_of(axes);
    int I[3][3];
    axis_intercepts(view, I);
    // Kept in the record because the minor ticks and the exponent label read the intercepts from
    // there, not from the local copy.
    for (int k = 0; k < 3; ++k) std::memcpy(getARDMainAxesIntercepts(ard, k), I[k], sizeof I[k]);
    double rel[3];
    const double largest = axis_relative_pixel_lengths(axes, rel);
    const double ppi = win ? wm_PixelWidthPerIn(win) : 72.0;
    const bool out = get_axis_tickdir_plain(axes) == 0;

    for (int i = 0; i < 3; ++i) {
        ard->axisEndOn[i] = axis_is_end_on(corners.c, i);
        const int n = GetARDNumTicksInRange(ard)[i], offset = GetARDOffsetToGoodTick(ard)[i];
        const NReals *ticks = GetARDTicks(ard)[i];
        std::vector<double> t;
        // All ticks are normalized, not just those in range, so that offset means the same index
        // in t as in the tick values. A count and offset that do not fit the record leave t empty.
        if (n > 0 && ticks && offset + n <= ticks->count)
            t = normalize_tick_values(is_log(axes, i), render[2 * i], render[2 * i + 1], ticks->values, ticks->count);
        if (t.empty()) {
            // With no ticks to clear, the axis label is placed against the plot box itself.
            place_axis_label(ard, i, GetARDSmallBounds(ard));
            continue;
        }
        const TickMarkFrame frame =
            tick_mark_frame(view, I, i, get_axis_ticklength_current(axes), out, ppi, rel, largest);
        int32_t *signs = ard->tickDirSigns[i];
        signs[0] = signs[1] = signs[2] = 0;
        // The ticks point along one direction only, away from the box: +1 where the axis lies at
        // the upper limit of that direction, -1 at the lower. Label alignment reads these signs,
        // so they come before make_tick_labels.
        signs[frame.u] = frame.I[frame.u] == 1 ? 1 : -1;

        std::vector<double> marks;
        compute_tick_marks(frame, t.data() + offset, n, marks);
        int32_t *&pixels = GetARDTickPixels(ard)[i];
        utFree(pixels);
        pixels = project_matrix(axes, marks);
        if (!pixels) continue;
        // Labels move the last two of each tick's eight points to their own corners. The extent is
        // therefore taken afterwards, so that the axis label and the bounds clear the text as well
        // as the marks.
        make_tick_labels(ard, i, ticks->values, n, pixels);
        Rect extent;
        int_points_extent(pixels, &extent, 8 * n);
        place_axis_label(ard, i, &extent);
        grow_rect(&bounds, extent);
        // A log axis shows its powers in the labels themselves; only linear axes have a shared
        // exponent. It needs the finished extent to sit below the labels.
        if (!is_log(axes, i)) place_exponent_label(ard, i, extent, &bounds);

        int32_t *&minor = GetARDMinorTickPixels(ard)[i];
        utFree(minor);
        // Reset even when no minor ticks are wanted, so that pixels of an earlier layout are not
        // left behind. Log axes compute them whatever the minor tick and grid settings.
        minor = nullptr;
        if (get_axis_minortick(axes, i) || get_axis_minorgrid(axes, i) || is_log(axes, i)) {
            std::vector<double> points;
            ard_ComputeMinorTicks(ard, i, t.data(), n, points);
            minor = project_matrix(axes, points);
        }
    }

    double box[4];
    real_points_extent(projected, box, 8);
    Rect cornersRect;
    RealRect_to_Rect(&cornersRect, box[0], box[1], box[2], box[3]);
    grow_rect(&bounds, cornersRect);
    bounds.bottom += 1;
    bounds.right += 1;
    // Label origins lie on the base line, so the part of the text below it is not yet in the
    // extents.
    if (win) bounds.bottom += WindowFont(win, get_axis_font(axes)).descent();
    ard->bounds = bounds;
    sgo_bounds(axes, &bounds);

    place_axis_title(ard);
}

/* ================================================ tick labels and exponent labels */

void make_tick_labels(AxisRenderData *ard, int i, const double *values, int n, int32_t *pixels) {
    GObject *axes = ard_owner(ard);
    WindowPtr win = axes_window(axes);
    // Text cannot be measured without a window: the label points stay at their anchors and the
    // label strings are left as they were.
    if (n <= 0 || !win) return;
    const double lo = GetArdRenderLimits(ard)[2 * i], hi = GetArdRenderLimits(ard)[2 * i + 1];
    // An axis wholly at or below zero labels its decades as powers of -10.
    const bool negative = lo < 0 && hi <= 0;
    if (!axis_has_room_for_ticks(wm_PixelWidthPerIn(win), pixels, n, Corners(ard).c, i)) return;

    const bool log = is_log(axes, i);
    const bool autoLabels = get_axis_ticklabelmode(axes, i) == 1;
    const bool manualTicks = get_axis_tickmode(axes, i) == 0;
    const int offset = GetARDOffsetToGoodTick(ard)[i];
    const double *v = values + offset;

    const char *base = negative ? "-10" : "10";
    bool exactDecades = false;
    std::vector<std::string> strings;
    if (!log) {
        // The median keeps one odd value from setting the scale. For 0 to 20000 the decades are 0,
        // 4 and 4, giving 4, and 5000 is labelled "0.5"; for -20000 to 20000 they are 4, 0 and 4,
        // again 4.
        const int e = median3(tick_label_decade(lo), tick_label_decade((lo + hi) / 2), tick_label_decade(hi));
        ard->tickLabelExponent[i] = e;
        if (autoLabels) strings = linear_tick_labels(v, n, e);
    } else {
        // Every tick in the record is tested, also those outside the limits; a single value that
        // is no power of ten turns the whole axis to plain labels.
        exactDecades = manualTicks && tick_values_are_exact_decades(values, GetARDTicks(ard)[i]->count);
        ard->exactDecades[i] = exactDecades;
    }
    if (!autoLabels) {
        const NStrings *given = GetARDTickLabels(ard, i);
        // Given labels are reused in a cycle, counted from the first tick of the record: three
        // labels with offset 1 and four ticks give labels 1, 2, 0, 1 by index. An empty list gives
        // empty strings.
        for (int k = 0; k < n; ++k)
            strings.push_back(given && given->count > 0 ? given->strings[(offset + k) % given->count] : "");
    }
    // Truncation goes toward zero, so 0.5 and 5 count as the same decade (-0.3 and 0.7 both give
    // 0) and get fractional exponents.
    const bool sameDecade = n > 1 && std::trunc(std::log10(std::fabs(v[0]))) == std::trunc(std::log10(std::fabs(v[n - 1])));
    const bool powers = log && autoLabels && (!manualTicks || exactDecades);
    if (log && autoLabels)
        for (int k = 0; k < n; ++k)
            strings.push_back(powers ? decade_exponent_label(v[k], sameDecade) : plain_tick_label(v[k]));
    /* Room for the widest exponent on axes whose labels line up on the right. */
    int reserved = 0;
    const WindowFont font(win, get_axis_font(axes)), expFont(win, get_axis_exp_font(axes));
    if (powers && (i == 2 || axis_is_vertical_2d(axes, i))) {
        char a[32], b[32];
        // The width comes from the exponents of the limits, not from the ticks. Limits 1 and 1e10
        // compare "0" with "10" and reserve room for "10"; on equal length the upper limit's text
        // is used.
        std::snprintf(a, sizeof a, "%d", utDbl2Int(std::floor(std::log10(std::fabs(hi)))));
        std::snprintf(b, sizeof b, "%d", utDbl2Int(std::floor(std::log10(std::fabs(lo)))));
        reserved = expFont.width(std::strlen(a) >= std::strlen(b) ? a : b);
    }

    int h, vAlign, rotation;
    tick_label_alignment(ard, i, &h, &vAlign, &rotation);
    for (int k = 0; k < n; ++k) {
        int32_t *p = pixels + 16 * size_t(k);
        // Compares the x of the tick's first two points; a difference means the mark is not
        // vertical on screen. Points 6 and 7 hold the label's anchor on entry and its origin and
        // far corner after placement.
        const bool slanted = p[0] != p[2];
        int32_t *p6 = p + 12, *p7 = p + 14;
        if (powers) {
            place_power_tick_label(font, expFont, p6, p7, h, vAlign, base, strings[k].c_str(), reserved, slanted);
        } else {
            place_tick_label(font, p6, p7, h, vAlign, strings[k].c_str(), slanted);
        }
    }

    if (autoLabels) {
        /* The writer takes the strings over; the record stays ours. */
        NStrings list{n, static_cast<char **>(utMallocWithCheck(size_t(n) * sizeof(char *))), 0};
        for (int k = 0; k < n; ++k) {
            // Every string is its own block with a terminator, since the label list is freed
            // string by string.
            list.strings[k] = static_cast<char *>(utMallocWithCheck(strings[k].size() + 1));
            std::memcpy(list.strings[k], strings[k].c_str(), strings[k].size() + 1);
        }
        set_axis_ticklabel_notify(axes, i, &list);
    }
}

void place_exponent_label(AxisRenderData *ard, int i, const Rect &extent, Rect *bounds) {
    const int e = GetARDTickLabelScaleFactorExponent(ard, i);
    // An exponent of 0 would multiply by one, so nothing is drawn and the bounds stay as they are.
    if (e == 0) return;
    GObject *axes = ard_owner(ard);
    WindowPtr win = axes_window(axes);
    if (!win) return;
    const double ppi = wm_PixelWidthPerIn(win);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%d", e);

    int q[3];
    label_corner_intercepts(axes, q);
    double point[3];
    for (int k = 0; k < 3; ++k) point[k] = getARDMainAxesIntercepts(ard, i)[k];
    // The point lies on the axis' own line, at the end that label_corner_intercepts picks for
    // labels.
    point[i] = q[i];
    int32_t p[2];
    project_unit(axes, point[0], point[1], point[2], p);

    int h, v, rotation = 0;
    const AxisView view = axis_view_of(axes);
    if (axis_is_horizontal_2d(view, i) || axis_is_horizontal_3d(view, i)) {
        // Below the tick labels by 1/16 inch, 6 pixels at 96 per inch, with x still at the axis
        // end and the text ending there.
        p[1] = extent.bottom + int32_t(ppi / 16);
        h = 2, v = 0;
    } else if (axis_is_vertical_2d(view, i)) {
        p[1] -= int32_t(ppi / 16);
        h = 0, v = 4;
    } else if (axis_is_vertical_3d(view, i)) {
        // Window y runs downward, so subtracting lifts the label above the axis end: 30 pixels at
        // 96 per inch, against 6 for the two-dimensional case.
        p[1] -= int32_t(5 * ppi / 16);
        h = 0, v = 4;
    } else if (view.dimension != 2) {
        if (i == 2) {
            p[1] -= int32_t(5 * ppi / 16);
            h = 0, v = 4;
        } else {
            // On a slanted axis the label moves a quarter of the length in from the end, is
            // projected again and pushed off the axis line, then aligned like the tick labels.
            point[i] = q[i] == 1 ? 0.75 : 0.25;
            project_unit(axes, point[0], point[1], point[2], p);
            double moved[2];
            label_clock_offset(ard, i, p, moved);
            p[0] = utDbl2Int(moved[0]);
            p[1] = utDbl2Int(moved[1]);
            tick_label_alignment(ard, i, &h, &v, &rotation);
        }
    } else {
        // In two dimensions an axis that is neither horizontal nor vertical on screen gets no
        // exponent label.
        return;
    }

    const WindowFont font(win, get_axis_font(axes)), expFont(win, get_axis_exp_font(axes));
    int32_t origin[2] = {p[0], p[1]}, far[2];
    place_power_tick_label(font, expFont, origin, far, h, v, "x 10", exponent, 0, false);
    ard->exponentLabelPos[i][0] = origin[0];
    ard->exponentLabelPos[i][1] = origin[1];
    // far holds the top and right edges and origin the left edge and base line; the descent is
    // added later by layout_axis_ticks for all text.
    bounds->top = std::min(bounds->top, far[1]);
    bounds->bottom = std::max(bounds->bottom, origin[1]);
    bounds->left = std::min(bounds->left, origin[0]);
    bounds->right = std::max(bounds->right, far[0]);
}

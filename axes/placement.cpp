/* placement.cpp — axis placement: the view rules that put each axis on an
 * edge of the box and point its ticks away from it, and the tick marks.
 *
 *   view angles
 *   tick and grid coordinates, intercepts
 *   view predicates and label corners
 *   tick values and tick marks
 */
#include "axes/placement.h"

#include <cmath>
#include <cstdlib>

#include "ut.h"

/* ============================================================ view angles */

void axis_view_angles_int(double azimuth, double elevation, int *az, int *el) {
    // The remainder by 360 keeps the sign of the angle, so it lies in -359..359 and one turn
    // either way brings it into range: 270 becomes -90, and -200 becomes 160.
    const auto bring = [](double angle) {
        int a = utDbl2Int(angle) % 360;
        // The test includes -180 itself, so a half turn has the single form 180.
        if (a <= -180) a += 360;
        if (a >= 181) a -= 360;
        return a;
    };
    *az = bring(azimuth);
    *el = bring(elevation);
}

AxisView make_axis_view(double azimuth, double elevation, int dimension, bool xOnTop, bool yOnRight,
                        const bool reversed[3]) {
    AxisView v{};
    axis_view_angles_int(azimuth, elevation, &v.az, &v.el);
    v.dimension = dimension;
    // Both location flags are cleared in 3-D here, so tick_mark_frame can read them without
    // testing the dimension.
    v.xOnTop = dimension == 2 && xOnTop;
    v.yOnRight = dimension == 2 && yOnRight;
    for (int k = 0; k < 3; ++k) v.reversed[k] = reversed[k];
    return v;
}

/* ============================================ tick and grid coordinates, intercepts */

namespace {

/* The Z axis is seen from the side where its ticks point along y. */
bool z_ticks_along_y(int a, int e) {
    // The quadrants are half-open and change with the sign of the elevation. Azimuth 37, elevation
    // 30 meets the first case, so the ticks run along x; azimuth -37, elevation 30 meets none, so
    // they run along y.
    const bool along_x = (((0 <= a && a < 90) || a == 180) && e >= 0) ||
                         (((-89 <= a && a <= 0) || a == -180) && e <= 0) || (a < -90 && e >= 1) ||
                         (a >= 91 && e < 0);
    return !along_x;
}

bool multiple_of_90(int a) { return a % 90 == 0; }

}  // namespace

int axis_tick_coord(const AxisView &v, int i) {
    const int a = v.az, e = v.el;
    if (i != 2) {
        // Within 5 degrees of edge-on the floor of the box is too thin on screen to show ticks
        // lying in it, so x and y ticks turn to z.
        if (std::abs(e) < 6 || std::abs(e) >= 175) return 2;
        return i == 0 ? 1 : 0;
    }
    // A right-hand y axis changes the z tick coordinate only at azimuths that are not multiples of
    // 90.
    if (z_ticks_along_y(a, e)) return v.dimension == 2 && v.yOnRight ? (multiple_of_90(a) ? 1 : 0) : 1;
    return v.dimension == 2 && v.xOnTop ? (multiple_of_90(a) ? 0 : 1) : 0;
}

int axis_grid_coord(const AxisView &v, int i) {
    int c;
    if (i == 0)
        c = std::abs(v.el) < 180 ? 1 : 2;
    else if (i == 1)
        c = std::abs(v.el) < 180 ? 0 : 2;
    else
        c = z_ticks_along_y(v.az, v.el) ? 1 : 0;
    int e = v.el % 360;
    if (e < 0) e += 360;
    // These ranges are elevations 91..179 and -89..-1. There each axis takes its other possible
    // grid coordinate: at elevation -30, e is 330 and the x grid changes from y to z.
    if ((90 < e && e < 180) || (270 < e && e < 360)) {
        if (i == 0)
            c = c == 1 ? 2 : 1;
        else if (i == 1)
            c = c != 0 ? 0 : 2;
        else
            c = c == 0 ? 1 : 0;
    }
    return c;
}

// Each flag chooses the upper side of one coordinate. For a 3-D view at azimuth -37, elevation 30
// without reversal, the x axis lies at y 0, z 0, the y axis at x 0, z 0, and the z axis at x 0, y
// 1.
void axis_intercepts(const AxisView &v, int out[3][3]) {
    const int a = v.az, e = v.el;
    for (int i = 0; i < 3; ++i) {
        bool bx = false, by = false, bz = false;
        if (v.dimension != 2) {
            if (i == 0) {
                by = (-89 <= a && a <= 90 && e < 0) || ((a < -90 || a >= 90) && e >= 0);
                bz = std::abs(e) >= 90;
            } else if (i == 1) {
                bx = (0 <= a && a < 180 && e >= 0) || (a <= 0 && e < 0);
                bz = std::abs(e) >= 90;
            } else if ((a == -90 && e >= 0) || (a == 90 && e <= 0)) {
                by = a == -90;
            } else {
                bx = std::abs(a) >= 90;
                by = a < 0 || (a == 0 && e < 0) || (a == 180 && e >= 1);
            }
        } else {
            bz = e == 180;
            if (a == 90 && e != 90) {
                /* both 0 */
            } else if (a == -90 && e != -90) {
                by = true;
            } else {
                bx = a == 180 || a == -90 || a == 90;
                by = a == -90 || (a == 180 && e == 90) || (a == 0 && e == -90);
            }
            if (i == 0 && v.xOnTop) {
                by = !by;
                // Both coordinates flip, so the axis moves to the diagonally opposite edge of the
                // box and not to a neighbouring one.
                bz = !bz;
            }
            if (i == 1 && v.yOnRight) {
                bx = !bx;
                bz = !bz;
            }
        }
        // The inequality is an exclusive or: a reversed coordinate exchanges sides 0 and 1 for
        // every axis, not only for its own.
        out[i][0] = bx != v.reversed[0];
        out[i][1] = by != v.reversed[1];
        out[i][2] = bz != v.reversed[2];
    }
}

/* ============================================ view predicates and label corners */

bool axis_is_horizontal_2d(const AxisView &v, int i) {
    if (v.dimension != 2) return false;
    if (i == 0) return std::abs(v.az) != 90;
    if (i == 1) return std::abs(v.az) == 90;
    return false;
}

bool axis_is_vertical_2d(const AxisView &v, int i) {
    if (v.dimension != 2) return false;
    if (i == 0) return std::abs(v.az) == 90 && std::abs(v.el) == 90;
    if (i == 1) return std::abs(v.az) != 90 && std::abs(v.el) == 90;
    return v.el == 0 || std::abs(v.el) == 180;
}

bool axis_at_far_side_2d(const AxisView &v, int i) {
    if (v.dimension != 2) return false;
    return (i == 0 && v.xOnTop) || (i == 1 && v.yOnRight);
}

bool axis_is_horizontal_3d(const AxisView &v, int i) {
    if (v.dimension == 2) return false;
    // Seen edge-on, the floor collapses to a line, so x and y are both horizontal whatever the
    // azimuth.
    const bool flat = v.el == 0 || v.el == 180;
    if (i == 0) return v.az == 0 || v.az == 180 || flat;
    if (i == 1) return std::abs(v.az) == 90 || flat;
    return false;
}

bool axis_is_vertical_3d(const AxisView &v, int i) {
    if (v.dimension == 2) return false;
    // This does not look at the elevation, so it does not exclude axis_is_horizontal_3d: at
    // azimuth 90, elevation 0 both are true for x.
    if (i == 0) return std::abs(v.az) == 90;
    if (i == 1) return v.az == 0 || v.az == 180;
    return false;
}

bool view_is_top_down(const AxisView &v) { return std::abs(v.el) == 90; }

int view_octant_index(double azimuth, double elevation) {
    const auto quarter = [](double angle) {
        // The floor matters just below zero: -0.5 goes to -1, then 359, quarter 3, where
        // truncation would give quarter 0.
        int a = utDbl2Int(std::floor(angle)) % 360;
        if (a < 0) a += 360;
        return a / 90;
    };
    // The result is 0..15; azimuth -37.5, elevation 30 gives 4 * 3 + 0 = 12.
    return 4 * quarter(azimuth) + quarter(elevation);
}

// The z tick coordinate is 0 or 1, so it also selects the x or y row of the intercepts. At azimuth
// -37, elevation 30 in 3-D without reversal it is 1, and the corner comes out as (1, 1, 1).
void label_corner_intercepts(const AxisView &v, const int intercepts[3][3], int q[3]) {
    const int cz = axis_tick_coord(v, 2);
    const int *Icz = intercepts[cz], *Iz = intercepts[2];
    q[0] = q[1] = 0;
    q[2] = !Icz[2];
    const bool threeD = v.dimension != 2;
    if (cz == 0) {
        q[0] = threeD ? Iz[0] : !Iz[0];
        q[1] = !Icz[1];
    } else if (cz == 1) {
        q[1] = threeD ? Iz[1] : !Iz[1];
        q[0] = !Icz[0];
    }
}

void label_clock_offset(int octant, int i, double outerDiagonal, double px, double py, double out[2]) {
    static constexpr int kClock[32] = {4, 1, 4, 1, 2, 5, 2, 5, 1, 4, 1, 4, 5, 2, 5, 2,
                                       4, 1, 4, 1, 2, 5, 2, 5, 1, 5, 1, 5, 5, 1, 5, 1};
    // Two entries per octant, X then Y, each in steps of 30 degrees; the mask keeps the index
    // within the 32 entries. Octant 12 reads entries 24 and 25, giving 30 degrees for X and 150
    // for Y.
    const int h = kClock[(2 * octant + i) & 31];
    const double angle = 30.0 * h * M_PI / 180.0;
    const double a = 0.12 * outerDiagonal, b = 0.08 * outerDiagonal;
    const double bc = b * std::cos(angle), as = a * std::sin(angle);
    // Polar radius of the ellipse about (px, py): a at angle 0 and b at 90 degrees.
    const double r = a * b / std::sqrt(bc * bc + as * as);
    out[0] = px + r * std::cos(angle);
    out[1] = py + r * std::sin(angle);
}

/* ====================================================== tick values and tick marks */

std::vector<double> normalize_tick_values(bool logScale, double lo, double hi, const double *values,
                                          int count) {
    std::vector<double> t;
    if (count <= 0) return t;
    if (!logScale) {
        t.resize(count);
        // When hi - lo overflows, dividing by lo first keeps the terms finite: limits -1e308 and
        // 1e308 put 0 at (0 - 1) / (-1 - 1) = 0.5.
        const bool relative = std::isinf(hi - lo);
        for (int k = 0; k < count; ++k)
            t[k] = relative ? ((values[k] / lo) - 1) / ((hi / lo) - 1) : (values[k] - lo) / (hi - lo);
    } else if (lo > 0 && hi > 0) {
        t.resize(count);
        const double a = std::log10(lo), b = std::log10(hi);
        // NaN holds the place of a value that cannot be shown, so results stay aligned with the
        // input. With limits 1 and 1000, 10 lands at 1/3.
        for (int k = 0; k < count; ++k) t[k] = values[k] > 0 ? (std::log10(values[k]) - a) / (b - a) : NAN;
    } else if (lo < 0 && hi < 0) {
        t.resize(count);
        // Negating the logarithm of the magnitude keeps the order increasing: for limits -100 and
        // -1, a is -2, b is 0, and -10 lands at 0.5.
        const double a = -std::log10(-lo), b = -std::log10(-hi);
        for (int k = 0; k < count; ++k)
            t[k] = values[k] < 0 ? (-std::log10(-values[k]) - a) / (b - a) : NAN;
    }
    return t;
}

bool axis_is_end_on(const double corners[8][3], int i) {
    // Corner numbers carry x in bit 4, y in bit 2 and z in bit 1, so each entry differs from
    // corner 0 along axis i alone.
    static constexpr int kFar[3] = {4, 2, 1};
    const double *c = corners[kFar[i]];
    return c[0] == corners[0][0] && c[1] == corners[0][1];
}

TickMarkFrame tick_mark_frame(const AxisView &v, const int intercepts[3][3], int i, double tickLength,
                              bool tickDirOut, double pixelsPerInch, const double relativeLen[3],
                              double largestLen) {
    TickMarkFrame f{};
    f.axis = i;
    f.u = axis_tick_coord(v, i);
    // The three coordinates sum to 3, so this leaves the one that is neither the axis nor u.
    f.w = 3 - i - f.u;
    f.u2 = axis_grid_coord(v, i);
    f.w2 = 3 - i - f.u2;
    for (int k = 0; k < 3; ++k) f.I[k] = intercepts[i][k];
    f.out = tickDirOut;
    // Dividing by the relative length of u cancels the box's proportions, so ticks on a short side
    // are not drawn shorter. That length must not be zero.
    f.tickLength = tickLength / relativeLen[f.u];
    if (!tickDirOut) f.tickLength = -f.tickLength;
    f.gap = (pixelsPerInch * 0.04 / largestLen) / relativeLen[f.u];
    const bool farSide = (i == 0 && v.xOnTop) || (i == 1 && v.yOnRight);
    // G and H name the grid line's far corner. Normally it is opposite the axis in u2 and level
    // with it in w2; for z and for far-side axes the two roles are exchanged.
    if (i == 2 || farSide) {
        f.G = f.I[f.u2];
        f.H = f.I[f.w2] == 0 ? 1 : 0;
    } else {
        f.G = f.I[f.u2] == 0 ? 1 : 0;
        f.H = f.I[f.w2];
    }
    return f;
}

namespace {

/* Point `row` of an N-row, three-column matrix. */
struct MatrixRows {
    double *data;
    size_t rows;
    // Storage is column by column: with 16 rows, row 3 of coordinate 2 is element 35.
    void set(size_t row, int coord, double value) { data[coord * rows + row] = value; }
};

}  // namespace

void compute_tick_marks(const TickMarkFrame &f, const double *t, int count, std::vector<double> &out) {
    const size_t rows = 8 * size_t(count > 0 ? count : 0);
    out.assign(3 * rows, 0.0);
    MatrixRows m{out.data(), rows};
    const double Iu = f.I[f.u], Iw = f.I[f.w];
    const double L = f.tickLength;
    const double tip = Iu == 0 ? -L : 1 + L;
    // Labels must clear an outward tick, so its length is added to the gap; an inward tick points
    // the other way and adds nothing. On side 0 with length 0.02 and gap 0.01, the anchor is -0.03
    // outward and -0.01 inward.
    const double anchor = Iu == 0 ? -f.gap - (f.out ? L : 0) : 1 + f.gap + (f.out ? L : 0);
    for (int k = 0; k < count; ++k) {
        const size_t r = 8 * size_t(k);
        for (int p = 0; p < 8; ++p) m.set(r + p, f.axis, t[k]);
        m.set(r + 0, f.u, Iu), m.set(r + 0, f.w, Iw);
        m.set(r + 1, f.u, tip), m.set(r + 1, f.w, Iw);
        m.set(r + 2, f.u, 1 - Iu), m.set(r + 2, f.w, Iw);
        m.set(r + 3, f.u, 1 - tip), m.set(r + 3, f.w, Iw);
        m.set(r + 4, f.u2, f.G), m.set(r + 4, f.w2, f.H);
        m.set(r + 5, f.u, 1 - Iu), m.set(r + 5, f.w, 1 - Iw);
        m.set(r + 6, f.u, anchor), m.set(r + 6, f.w, Iw);
        m.set(r + 7, f.u, anchor), m.set(r + 7, f.w, Iw);
    }
}

void compute_minor_tick_marks(const TickMarkFrame &f, const double *t, int count, std::vector<double> &out) {
    const size_t rows = 8 * size_t(count > 0 ? count : 0);
    // The zero fill is needed: rows 6 and 7 of each tick receive only their axis coordinate below.
    out.assign(3 * rows, 0.0);
    MatrixRows m{out.data(), rows};
    const double Iu = f.I[f.u], Iw = f.I[f.w];
    const double h = f.tickLength / 2;
    const double tip = Iu == 0 ? -h : 1 + h;
    for (int k = 0; k < count; ++k) {
        const size_t r = 8 * size_t(k);
        for (int p = 0; p < 8; ++p) m.set(r + p, f.axis, t[k]);
        m.set(r + 0, f.u, Iu), m.set(r + 0, f.w, Iw);
        m.set(r + 1, f.u, tip), m.set(r + 1, f.w, Iw);
        m.set(r + 2, f.u, 1 - Iu), m.set(r + 2, f.w, Iw);
        m.set(r + 3, f.u, 1 - tip), m.set(r + 3, f.w, Iw);
        // For z, point 4 crosses the box along w from the foot; for x and y it coincides with
        // point 2.
        if (f.axis == 2)
            m.set(r + 4, f.u, Iu), m.set(r + 4, f.w, 1 - Iw);
        else
            m.set(r + 4, f.u, 1 - Iu), m.set(r + 4, f.w, Iw);
        m.set(r + 5, f.u, 1 - Iu), m.set(r + 5, f.w, 1 - Iw);
    }
}

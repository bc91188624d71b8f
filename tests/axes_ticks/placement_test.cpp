/* Axis placement as rules of the view: tick and grid coordinates,
 * intercepts, predicates, and the eight points of a tick mark. */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "axes/placement.h"

namespace {

// Direction flags in x, y, z order, where true reverses that axis; this all-false set is the
// default for view2d and is what view3d passes.
const bool kNormal[3] = {false, false, false};

// Azimuth 0 with elevation 90 looks straight down on the x-y plane, which is how a 2-D box is
// described to the same view code as a 3-D one.
AxisView view2d(bool xTop = false, bool yRight = false, const bool *rev = kNormal) {
    return make_axis_view(0, 90, 2, xTop, yRight, rev);
}
AxisView view3d(double az = -37.5, double el = 30) { return make_axis_view(az, el, 3, false, false, kNormal); }

TEST(Placement, ViewAnglesAreWholeDegreesInAHalfOpenTurn) {
    // The fraction is dropped before the turn is wrapped: 322.5 becomes 322 and then 322 - 360 =
    // -38, while -37.5 gives -37. The turn excludes -180 and includes 180. The last row fits a
    // value pinned to the largest int before wrapping, since 2147483647 modulo 360 is 127.
    const struct {
        double in;
        int out;
    } rows[] = {{-37.5, -37}, {322.5, -38}, {-180, 180}, {540, 180}, {181, -179}, {180.9, 180}, {-359, 1}, {1e300, 127}};
    for (const auto &r : rows) {
        int a, e;
        axis_view_angles_int(r.in, 0, &a, &e);
        EXPECT_EQ(a, r.out) << r.in;
    }
}

TEST(Placement, InterceptsAndTickCoordinates) {
    struct Row {
        const char *name;
        AxisView v;
        int axis;
        int intercepts[3];
        int tickCoord;
    };
    const bool xrev[3] = {true, false, false};
    // An intercept of 0 or 1 names the low or high end of that coordinate, not a side of the
    // window. With X reversed, the Y axis therefore sits at x = 1 though it has not changed sides.
    // The last row looks from only 3 degrees up, where a tick along y would be nearly invisible,
    // so the tick coordinate becomes 2.
    const Row rows[] = {
        {"2-D X", view2d(), 0, {0, 0, 0}, 1},
        {"2-D Y", view2d(), 1, {0, 0, 0}, 0},
        {"2-D X on top", view2d(true), 0, {0, 1, 1}, 1},
        {"2-D Y on the right", view2d(false, true), 1, {1, 0, 1}, 0},
        {"2-D XDir reverse moves Y", view2d(false, false, xrev), 1, {1, 0, 0}, 0},
        {"3-D X", view3d(), 0, {0, 0, 0}, 1},
        {"3-D Y", view3d(), 1, {0, 0, 0}, 0},
        {"3-D Z", view3d(), 2, {0, 1, 0}, 1},
        {"3-D from the other side", view3d(135, 30), 2, {1, 0, 0}, 1},
        {"3-D Z from below", view3d(-37.5, -30), 2, {0, 1, 0}, 0},
        {"3-D from below", view3d(-37.5, -30), 0, {0, 1, 0}, 1},
        {"edge-on ticks point along z", view3d(-37.5, 3), 0, {0, 0, 0}, 2},
    };
    for (const Row &r : rows) {
        int I[3][3];
        axis_intercepts(r.v, I);
        for (int k = 0; k < 3; ++k) {
            // An axis runs along its own coordinate and so has no intercept there; the number a
            // row holds in that place is filler and is not compared.
            if (k == r.axis) continue;
            EXPECT_EQ(I[r.axis][k], r.intercepts[k]) << r.name << " coordinate " << k;
        }
        EXPECT_EQ(axis_tick_coord(r.v, r.axis), r.tickCoord) << r.name;
    }
}

// The result is the coordinate that an axis's grid lines run along: the X grid of a 2-D view is
// drawn along y, hence 1.
TEST(Placement, GridCoordinates) {
    EXPECT_EQ(axis_grid_coord(view2d(), 0), 1);
    EXPECT_EQ(axis_grid_coord(view2d(), 1), 0);
    EXPECT_EQ(axis_grid_coord(view3d(), 2), 1);
    /* Past the zenith the grid runs along the other face. */
    EXPECT_EQ(axis_grid_coord(view3d(-37.5, 120), 0), 2);
    EXPECT_EQ(axis_grid_coord(view3d(-37.5, 120), 1), 2);
    EXPECT_EQ(axis_grid_coord(view3d(-37.5, -30), 2), 1);
}

TEST(Placement, ViewPredicates) {
    const AxisView v2 = view2d(), v3 = view3d();
    EXPECT_TRUE(axis_is_horizontal_2d(v2, 0));
    EXPECT_FALSE(axis_is_horizontal_2d(v2, 1));
    EXPECT_TRUE(axis_is_vertical_2d(v2, 1));
    EXPECT_FALSE(axis_is_vertical_2d(v2, 2));
    EXPECT_TRUE(axis_at_far_side_2d(view2d(true), 0));
    EXPECT_FALSE(axis_at_far_side_2d(v3, 0));
    EXPECT_FALSE(axis_is_horizontal_3d(v3, 0));
    // Being level on screen depends on the azimuth: X lies flat at azimuth 0 but slants at -37.5,
    // as the line before expects.
    EXPECT_TRUE(axis_is_horizontal_3d(view3d(0, 30), 0));
    EXPECT_TRUE(axis_is_vertical_3d(view3d(0, 30), 1));
    EXPECT_TRUE(view_is_top_down(v2));
    EXPECT_FALSE(view_is_top_down(v3));
    EXPECT_EQ(view_octant_index(-37.5, 30), 12);
    EXPECT_EQ(view_octant_index(0, 90), 1);
    EXPECT_EQ(view_octant_index(200, -10), 11);
}

TEST(Placement, LabelCornersAndClockOffset) {
    const AxisView v = view3d();
    int I[3][3], q[3];
    axis_intercepts(v, I);
    label_corner_intercepts(v, I, q);
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[1], 1);
    EXPECT_EQ(q[2], 1);
    /* Every clock position moves the point below it, within the ellipse's
     * semi-axes. */
    for (int octant = 0; octant < 16; ++octant)
        for (int i = 0; i < 2; ++i) {
            // The bounds belong to the size argument 100, which gives lengths from 8 to 12; the
            // 1e-9 absorbs rounding for points lying right on a semi-axis. Window y grows
            // downward, so a positive second component means below.
            double out[2];
            label_clock_offset(octant, i, 100, 0, 0, out);
            const double r = std::hypot(out[0], out[1]);
            EXPECT_GT(out[1], 0) << octant << " " << i;
            EXPECT_GE(r, 8 - 1e-9);
            EXPECT_LE(r, 12 + 1e-9);
        }
}

TEST(Placement, NormalizedTickValues) {
    // In the second row hi - lo overflows to infinity, yet 0 must still land on 0.5. Log rows
    // measure decades, so 10 in [1, 100] gives 1/2, and a value whose sign differs from the limits
    // gives NaN. Log limits across zero give no values at all, not even NaN.
    const struct {
        bool log;
        double lo, hi;
        std::vector<double> v, want;
    } rows[] = {
        {false, 0, 2, {0, 1, 2}, {0, 0.5, 1}},
        {false, -1e308, 1e308, {-1e308, 0, 1e308}, {0, 0.5, 1}},
        {true, 1, 100, {1, 10, 100, -1}, {0, 0.5, 1, NAN}},
        {true, -100, -1, {-100, -10, -1, 5}, {0, 0.5, 1, NAN}},
        {true, -1, 1, {0.1}, {}},
    };
    for (const auto &r : rows) {
        const std::vector<double> t = normalize_tick_values(r.log, r.lo, r.hi, r.v.data(), int(r.v.size()));
        ASSERT_EQ(t.size(), r.want.size());
        for (size_t k = 0; k < t.size(); ++k) {
            // NaN never compares equal to itself, so a wanted NaN needs its own test.
            if (std::isnan(r.want[k]))
                EXPECT_TRUE(std::isnan(t[k]));
            else
                EXPECT_DOUBLE_EQ(t[k], r.want[k]);
        }
    }
}

TEST(Placement, EndOn) {
    // Bit 4 of the corner number selects x and bit 2 selects y. Bit 1, the z side, changes
    // nothing, so corners differing only in z coincide and Z has no length on screen.
    double corners[8][3] = {};
    for (int k = 0; k < 8; ++k) {
        corners[k][0] = k & 4 ? 400 : 50;
        corners[k][1] = k & 2 ? 50 : 350;
    }
    EXPECT_FALSE(axis_is_end_on(corners, 0));
    EXPECT_FALSE(axis_is_end_on(corners, 1));
    EXPECT_TRUE(axis_is_end_on(corners, 2)) << "Z seen end-on in 2-D";
}

/* Point p of tick k of an N-row matrix. */
double at(const std::vector<double> &m, int k, int p, int coord) {
    // The matrix is stored column by column, x then y then z, with eight rows per tick. For two
    // ticks there are 16 rows, so the y of tick 1's first point is at 16 + 8 = 24.
    const size_t rows = m.size() / 3;
    return m[coord * rows + 8 * k + p];
}

TEST(Placement, TickMarksOfAStandard2DXAxis) {
    const AxisView v = view2d();
    int I[3][3];
    axis_intercepts(v, I);
    const double rel[3] = {1, 0.8, 1};
    const double t[2] = {0.25, 0.75};
    for (bool out : {true, false}) {
        const TickMarkFrame f = tick_mark_frame(v, I, 0, 0.01, out, 96, rel, 400);
        std::vector<double> m;
        compute_tick_marks(f, t, 2, m);
        ASSERT_EQ(m.size(), 48u);
        // Lengths along y are divided by that side's relative length 0.8: the tick is 0.01 / 0.8 =
        // 0.0125, and the label gap is 3.84 pixels of 400, 0.0096 / 0.8 = 0.012.
        const double L = 0.01 / 0.8, gap = (96 * 0.04 / 400) / 0.8;
        for (int p = 0; p < 8; ++p) EXPECT_EQ(at(m, 1, p, 0), 0.75);
        EXPECT_EQ(at(m, 0, 0, 1), 0.0);
        EXPECT_DOUBLE_EQ(at(m, 0, 1, 1), out ? -L : L) << "the tip points away from the box when out";
        EXPECT_EQ(at(m, 0, 2, 1), 1.0);
        EXPECT_DOUBLE_EQ(at(m, 0, 3, 1), out ? 1 + L : 1 - L);
        EXPECT_EQ(at(m, 0, 4, 1), 1.0) << "grid corner on the far face";
        EXPECT_EQ(at(m, 0, 4, 2), 0.0);
        EXPECT_EQ(at(m, 0, 5, 1), 1.0);
        EXPECT_EQ(at(m, 0, 5, 2), 1.0);
        // Outward ticks push the anchor to -0.012 - 0.0125 = -0.0245; inward ones leave it at
        // -0.012.
        EXPECT_DOUBLE_EQ(at(m, 0, 6, 1), out ? -gap - L : -gap) << "the anchor clears the tick when out";
        EXPECT_EQ(at(m, 0, 7, 1), at(m, 0, 6, 1));

        std::vector<double> minor;
        // The same frame serves both kinds of mark. Minor ticks keep the eight-point layout, but
        // their anchor stays on the axis line with no gap.
        compute_minor_tick_marks(f, t, 2, minor);
        EXPECT_DOUBLE_EQ(at(minor, 0, 1, 1), out ? -L / 2 : L / 2) << "half length";
        EXPECT_EQ(at(minor, 0, 4, 1), 1.0);
        EXPECT_EQ(at(minor, 0, 6, 1), 0.0);
        EXPECT_EQ(at(minor, 0, 6, 0), 0.25);
    }
}

}  // namespace

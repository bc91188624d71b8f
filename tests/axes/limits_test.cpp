/* Data limits, automatic limits, the minimum range and the aspect-ratio
 * solution, with children that carry nothing but data limits. */
#include <cmath>
#include <limits>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/value_records.h"

namespace {

// Checks how data become axis limits and how the limits and the two aspect ratios settle each
// other. The first tests hand plain arrays to the helper functions and need no axes. The Limits
// fixture then adds line children with limits written by hand and reads the render limits back,
// either through dataStep, which runs the data step alone, or through render, which runs the whole
// layout. A test that changes a child's limits directly calls recompute_axis_render_data before it
// reads again.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRealMax = std::numeric_limits<double>::max();

/* ------------------------------------------------------ pure helpers */

TEST(DataLimits, RangeAndNearZeroPairs) {
    // The near pair holds the largest negative and the smallest positive value, with -kRealMax or
    // kRealMax where that sign is absent. In the first row these are -2 and 3: zero counts for the
    // range only, and NaN and infinity count for neither. A reversed range, kRealMax to -kRealMax,
    // means that no finite value was found.
    struct Row {
        std::vector<double> values;
        double range[2], near[2];
    } rows[] = {
        {{kNaN, 3, -2, 0, 5, kInf}, {-2, 5}, {-2, 3}},
        {{kNaN, kNaN}, {kRealMax, -kRealMax}, {-kRealMax, kRealMax}},
        {{0, 0}, {0, 0}, {-kRealMax, kRealMax}},
        {{-kInf, 7}, {7, 7}, {-kRealMax, 7}},
        {{-1, -4, -0.5}, {-4, -0.5}, {-0.5, kRealMax}},
    };
    for (const Row &r : rows) {
        double range[2], near[2];
        get_data_limits(r.values.data(), static_cast<int>(r.values.size()), range, near);
        EXPECT_EQ(range[0], r.range[0]);
        EXPECT_EQ(range[1], r.range[1]);
        EXPECT_EQ(near[0], r.near[0]);
        EXPECT_EQ(near[1], r.near[1]);
    }
}

TEST(DataLimits, PixelExtentsLeaveOutInvalidPoints) {
    // An x of -32768 rules out the whole record, so the y of 3 in the last one does not lower the
    // minimum from 20.
    const PixelRecord records[] = {{-32768, -32768, 0}, {10, 20, 0}, {5, 40, 0}, {-32768, 3, 0}};
    double e[4];
    real_points_extent(records, e, 4);
    EXPECT_EQ(e[0], 5);
    EXPECT_EQ(e[1], 20);
    EXPECT_EQ(e[2], 10);
    EXPECT_EQ(e[3], 40);
    // With only an invalid record the extent keeps its reversed starting values.
    real_points_extent(records, e, 1);
    EXPECT_EQ(e[0], 32767);
    EXPECT_EQ(e[1], 32767);
    EXPECT_EQ(e[2], -32768);
    EXPECT_EQ(e[3], -32768);
    const int32_t pairs[] = {3, 4, -32768, 0, 9, -1};
    Rect r;
    int_points_extent(pairs, &r, 3);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, 9);
    EXPECT_EQ(r.bottom, 4);
}

// Holds X to 0..1 and leaves Z unbounded, while Y starts as a reversed pair that the first
// accepted value replaces. The limits are updated in place, so a second run on the same object
// would build on the first; the tests use a new object for each run.
struct Constrained {
    double limits[3][2] = {{0, 1}, {kRealMax, -kRealMax}, {-kInf, kInf}};
    int flags[3][2] = {{1, 1}, {0, 0}, {1, 1}}; /* X and Z held, Y free */
    void run(std::vector<double> x, std::vector<double> y, bool closed) {
        NReals nx{static_cast<int>(x.size()), x.data()}, ny{static_cast<int>(y.size()), y.data()};
        constrained_data_limits(limits, flags, &nx, &ny, nullptr, closed);
    }
};

TEST(DataLimits, ConstrainedExtentsCountTheCrossings) {
    /* The segment from (-1, 0) to (2, 3) enters at x = 0 and leaves at x = 1. */
    Constrained c;
    // Both points lie outside 0..1, so only the crossings count: with slope 1 the segment has y =
    // 1 at x = 0 and y = 2 at x = 1.
    c.run({-1, 2}, {0, 3}, false);
    EXPECT_DOUBLE_EQ(c.limits[1][0], 1);
    EXPECT_DOUBLE_EQ(c.limits[1][1], 2);

    /* Open: the last point does not join the first; closed it does. */
    Constrained open, closed;
    // The points at x = 2 are outside, so the 5 must not count. The closing segment from (2, 5) to
    // (0.5, 1) reaches x = 1 after two thirds of its length, at y = 7/3.
    open.run({0.5, 2, 2}, {1, 1, 5}, false);
    closed.run({0.5, 2, 2}, {1, 1, 5}, true);
    EXPECT_DOUBLE_EQ(open.limits[1][1], 1);
    EXPECT_DOUBLE_EQ(closed.limits[1][1], 5 - 4 * (2.0 / 3.0)) << "the closing segment enters at x = 1";
}

TEST(DataLimits, AClosedRingSkipsSegmentsWithANonFiniteEnd) {
    /* The last point is NaN: no segment closes the ring through it. */
    Constrained c;
    c.run({0.5, 0.5, kNaN}, {1, 2, 9}, true);
    EXPECT_DOUBLE_EQ(c.limits[1][0], 1);
    EXPECT_DOUBLE_EQ(c.limits[1][1], 2);
    /* A NaN in the middle: nothing joins across it. */
    Constrained m;
    // These are the ends of the crossing segment tested earlier; only the NaN keeps them from
    // being joined.
    m.run({-1, kNaN, 2}, {0, 0, 3}, false);
    EXPECT_EQ(m.limits[1][0], kRealMax) << "no point lies inside and no segment crosses";
}

TEST(DataLimits, ConstrainedWithoutFreeAxisWarns) {
    // Cleared so that a message left by an earlier call cannot satisfy the comparison.
    vxSetLastWarning("", "");
    double limits[3][2] = {{0, 1}, {0, 1}, {0, 1}};
    const int flags[3][2] = {{1, 1}, {1, 1}, {1, 1}};
    double v[1] = {0.5};
    NReals n{1, v};
    constrained_data_limits(limits, flags, &n, &n, &n, false);
    EXPECT_STREQ(vxGetLastWarnMsg(), "Missing constraining (3) or unconstraining (0) data");
}

TEST(ColourData, PositionsInTheColormap) {
    const double eps = std::numeric_limits<double>::epsilon();
    const double data[] = {1, 64, 100, 0.5, kNaN, kInf};
    // Unscaled values are one-based rows, so 1 gives 0 and 64 gives 63. Larger values stop just
    // below 64, which still truncates to the last row, 63; 0.5 is raised to 0 and NaN becomes
    // -32768.
    auto r = cdata_to_colormap_positions(data, 6, 1, 64, 0, 1, false);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 63);
    EXPECT_EQ(r[2], (1 - eps) * 64);
    EXPECT_EQ(static_cast<int>(r[2]), 63);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], -32768);
    EXPECT_EQ(r[5], (1 - eps) * 64) << "infinite values are limited to the top";
    for (double v : cdata_to_colormap_positions(data, 6, 1, 0, 0, 1, false)) EXPECT_EQ(v, -32768);
    /* Scaled: CLim [0 10] over 10 rows; row by row of the input. */
    const double grid[] = {0, 5, 10, 2.5}; /* 2-by-2, column by column */
    // The input reads as rows 0, 10 and 5, 2.5, so the 10 comes second in the result. It lies at
    // the top of CLim and is held just below 10.
    auto s = cdata_to_colormap_positions(grid, 2, 2, 10, 0, 10, true);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], (1 - eps) * 10);
    EXPECT_EQ(s[2], 5);
    EXPECT_EQ(s[3], 2.5);
}

/* ------------------------------------------------ limits in the layout */

class Limits : public axestest::FigureAndAxes {
protected:
    /* A child with nothing but its x and y data limits and near pairs. */
    GObject *child(double x0, double x1, double y0, double y1, double xneg = kNaN, double xpos = kNaN) {
        GObject *c = kdtest::makeChild(LINE_object, ax);
        /* Until lines draw, the stand-in line is made drawable here. */
        setOkToRenderMethod(c->methods, [](GObject *, int) { return true; });
        /* A real line's data agree with the limits it is given, since
         * constrained limits read the data themselves. */
        if (hoGetClass(c) == LINE_object) {
            set_on(c, "XData", {x0, x1});
            set_on(c, "YData", {y0, y1});
        }
        // The x and y pairs come first; NaN marks the pairs for which the child has no data.
        const double lim[10] = {x0, x1, y0, y1, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
        const double near[10] = {xneg, xpos, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
        sgo_datalimits(c, lim);
        sgo_datalimits_nearzero(c, near);
        // Must follow the writes above: it invalidates the layout while a limit mode is auto, so
        // the next update sees the new limits.
        axis_child_changed(c);
        return c;
    }
    static void set_on(GObject *o, const char *name, std::vector<double> v) {
        vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
        for (size_t i = 0; i < v.size(); ++i) vxGetPr(a)[i] = v[i];
        GO_Set(o, name, a);
        vxDestroyArray(a);
    }
    const double *render() {
        update_axis_render_data(ax);
        return GetArdRenderLimits(get_axis_ard(ax));
    }
    /* The limits of the data step alone, before ticks snap them. */
    const double *dataStep() {
        compute_axis_data_limits(get_axis_ard(ax));
        return GetArdRenderLimits(get_axis_ard(ax));
    }
    void set(const char *name, std::vector<double> v) { axestest::setValues(ax, name, v); }
    void setWord(const char *name, const char *word) { axestest::setWord(ax, name, word); }
};

TEST_F(Limits, AutomaticLimitsFollowTheData) {
    child(2, 7, -1, 3);
    const double *r = render();
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 7);
    EXPECT_EQ(r[2], -1);
    EXPECT_EQ(r[3], 3);
    EXPECT_EQ(get_axis_xlim(ax)[1], 7) << "XLim announces the automatic limits";
    EXPECT_EQ(r[4], 0) << "no z data: [0 1]";
    EXPECT_EQ(r[5], 1);
}

TEST_F(Limits, SingleValuesAreWidened) {
    child(5, 5, 0, 0);
    const double *r = dataStep();
    EXPECT_EQ(r[0], 4);
    EXPECT_EQ(r[1], 6);
    EXPECT_EQ(r[2], -1);
    EXPECT_EQ(r[3], 1);
    EXPECT_EQ(get_axis_ard(ax)->singleValued[0], 1);
    // On a log scale the single value is widened by a factor, not by 1: 5 becomes 5 / 10 and 5 *
    // 10.
    setWord("XScale", "log");
    r = dataStep();
    EXPECT_DOUBLE_EQ(r[0], 0.5);
    EXPECT_DOUBLE_EQ(r[1], 50);
}

TEST_F(Limits, LogarithmicAxesTakeTheUsableSign) {
    setWord("XScale", "log");
    GObject *c = child(-2, 3, 0, 1, -2, 0.5);
    EXPECT_EQ(dataStep()[0], 0.5) << "the smallest positive value is the minimum";
    // Zero has no logarithm and there is no positive value, so the axis takes the negative side.
    // Only -3 is left there, and the factor of ten widens it to -30 and -0.3.
    const double lim[10] = {-3, 0, 0, 1, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    const double near[10] = {-3, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    sgo_datalimits(c, lim);
    sgo_datalimits_nearzero(c, near);
    recompute_axis_render_data(ax);
    const double *r = dataStep();
    EXPECT_DOUBLE_EQ(r[0], -30) << "the largest negative value is the maximum, single-valued";
    EXPECT_DOUBLE_EQ(r[1], -0.3);
}

TEST_F(Limits, InfiniteManualEndsTakeTheData) {
    GObject *c = child(2, 20, 0, 1);
    set("XLim", {-kInf, 10});
    EXPECT_EQ(render()[0], 2);
    EXPECT_EQ(render()[1], 10);
    EXPECT_EQ(get_axis_xlim(ax)[0], -kInf) << "the property keeps the infinite end";
    const double lim[10] = {12, 20, 0, 1, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    sgo_datalimits(c, lim);
    recompute_axis_render_data(ax);
    EXPECT_EQ(render()[0], 9) << "no data below the maximum: one below it";
    EXPECT_EQ(render()[1], 10);
}

TEST_F(Limits, ManualLimitsWithoutDataInsideGiveUnitRanges) {
    // The line covers x from 0 to 50, wholly below the window of 100 to 200, so its y span of 3 to
    // 4 must not reach YLim.
    child(0, 50, 3, 4);
    set("XLim", {100, 200});
    const double *r = render();
    EXPECT_EQ(r[0], 100);
    EXPECT_EQ(r[2], 0) << "no data lie in the window: YLim is [0 1]";
    EXPECT_EQ(r[3], 1);
}

TEST_F(Limits, TooSmallARangeIsWidenedToTheMachineMinimum) {
    set("XLim", {1, 1 + 1e-12});
    const double *r = render();
    // The requested width of 1e-12 is replaced by one of about 2e-10 around the same centre.
    const double mid = (2 + 1e-12) / 2;
    EXPECT_DOUBLE_EQ(r[0], mid * (1 - 1e-10));
    EXPECT_DOUBLE_EQ(r[1], mid * (1 + 1e-10));
}

TEST_F(Limits, ChildChangesInvalidateOnlyAutomaticLimits) {
    GObject *c = child(0, 1, 0, 1);
    update_axis_render_data(ax);
    for (const char *mode : {"XLimMode", "YLimMode", "ZLimMode", "CLimMode", "ALimMode"}) setWord(mode, "manual");
    // Laid out again first, so that the flag read below shows the effect of axis_child_changed
    // alone.
    update_axis_render_data(ax);
    axis_child_changed(c);
    EXPECT_EQ(GetARDValid(get_axis_ard(ax)), 1) << "all five modes manual";
    setWord("XLimMode", "auto");
    update_axis_render_data(ax);
    axis_child_changed(c);
    EXPECT_EQ(GetARDValid(get_axis_ard(ax)), 0);
    update_axis_render_data(ax);
    axis_child_changed(kdtest::makeChild(TEXT_object, ax));
    EXPECT_EQ(GetARDValid(get_axis_ard(ax)), 1) << "a text never invalidates";
}

/* ------------------------------------------------- aspect-ratio solution */

TEST_F(Limits, AspectRatiosDerivedFromTheLimits) {
    child(0, 4, 0, 2);
    update_axis_render_data(ax);
    const double *da = get_axis_dataaspectratio(ax), *pb = get_axis_plotboxaspectratio(ax);
    EXPECT_EQ(da[0], 4);
    EXPECT_EQ(da[1], 2);
    EXPECT_EQ(da[2], 1);
    EXPECT_EQ(pb[0], 1);
    EXPECT_EQ(pb[1], 1);
    setWord("PlotBoxAspectRatioMode", "manual");
    set("PlotBoxAspectRatio", {2, 1, 1});
    // The x range of 4 divided by 2 gives 2, and the y range of 2 divided by 1 gives 2.
    da = get_axis_dataaspectratio(ax);
    EXPECT_EQ(da[0], 2) << "rn / PlotBoxAspectRatio";
    EXPECT_EQ(da[1], 2);
    setWord("PlotBoxAspectRatioMode", "auto");
    set("DataAspectRatio", {1, 1, 1});
    pb = get_axis_plotboxaspectratio(ax);
    EXPECT_EQ(pb[0], 4);
    EXPECT_EQ(pb[1], 2);
}

TEST_F(Limits, BothRatiosManualStretchAutomaticLimits) {
    child(0, 4, 10, 12);
    set("DataAspectRatio", {1, 1, 1});
    set("PlotBoxAspectRatio", {1, 1, 1});
    const double *r = render();
    /* All three take the widest range, 4, about their own centres. */
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 4);
    // The y centre is 11, so a width of 4 gives 9 to 13; z is centred on 0.5 and becomes -1.5 to
    // 2.5. X already has that width but is flagged as stretched too.
    EXPECT_EQ(r[2], 9);
    EXPECT_EQ(r[3], 13);
    EXPECT_EQ(r[4], -1.5);
    EXPECT_EQ(r[5], 2.5);
    const uint8_t *s = GetARDStretchedLimits(get_axis_ard(ax));
    EXPECT_TRUE(s[0] && s[1] && s[2]);
    /* One manual limit: the others follow its scale. */
    set("XLim", {0, 8});
    r = render();
    // XLim is now 8 wide, so y becomes 11 - 4 to 11 + 4.
    EXPECT_EQ(r[2], 7);
    EXPECT_EQ(r[3], 15);
}

TEST_F(Limits, StretchingALogAxisNeverReachesZero) {
    setWord("YScale", "log");
    // Widening y evenly about its centre to match the x range of 100 would push the minimum below
    // zero, so only the maximum may move.
    child(0, 100, 1, 10, kNaN, kNaN);
    set("DataAspectRatio", {1, 1, 1});
    set("PlotBoxAspectRatio", {1, 1, 1});
    const double *r = render();
    EXPECT_EQ(r[2], 1) << "the minimum stays";
    EXPECT_GT(r[3], 10);
    EXPECT_TRUE(std::isfinite(r[3]));
}

TEST_F(Limits, NoAspectSolutionForInfiniteWidths) {
    set("XLim", {-1e308, 1e308});
    set("DataAspectRatio", {1, 1, 1});
    set("PlotBoxAspectRatio", {1, 1, 1});
    // The x span of 2e308 overflows to infinity, which leaves no finite scale to apply to y and z.
    const double *r = render();
    EXPECT_EQ(r[2], 0) << "the other axes are left as they are";
    EXPECT_EQ(r[3], 1);
}

}  // namespace

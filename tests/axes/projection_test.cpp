/* Point projection, polyline clipping and decimation, unprojection and
 * CurrentPoint, on the factory 2-D axes whose plot box is known:
 * x 0..1 runs over pixels 73..507, y 0..1 over 374..32. */
#include <algorithm>
#include <cmath>
#include <limits>

#include "axes/axes_camera.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/* ------------------------------------------------------- the decimator */

struct Decimation {
    // The decimator writes here through d.out, which the constructor points at this very member. A
    // copied Decimation would still write into the original's polyline.
    ProjectedPolyline out;
    PixelDecimator d{};
    // out, capacity and total are filled in before gs_decimate_init runs. decimate picks between
    // column reduction (true) and dropping repeated pixels only (false).
    explicit Decimation(bool decimate, int capacity = 1500, int total = 1000) {
        d.out = &out;
        d.capacity = capacity;
        d.total = total;
        gs_decimate_init(&d, decimate);
    }
    // word is the index of the input point. It travels with the pixel into out.words, which is how
    // the tests tell which inputs survived.
    void feed(double x, double y, int word) { gs_decimate_add_point(&d, PixelRecord{x, y, 0}, word); }
    // Ends the line. Tests that feed points call this before they look at out, since the decimator
    // may still hold part of the last run.
    void done() { gs_decimate_flush(&d); }
};

TEST(Decimator, AColumnKeepsItsFirstHighestAndLowestPoints) {
    Decimation dec(true);
    int w = 0;
    // x 10.5 and 10.2 both fall in pixel column 10, so all 1000 points form one run. The first
    // loop gives words 0..499 to y 500..999, the second 500..999 to y 499..0. The highest point is
    // therefore word 499 and the lowest word 999.
    for (int y = 500; y < 1000; ++y) dec.feed(10.5, y, w++);
    for (int y = 499; y >= 0; --y) dec.feed(10.2, y, w++);
    dec.done();
    ASSERT_EQ(dec.out.points.size(), 3u);
    EXPECT_EQ(dec.out.points[0].y, 500);
    EXPECT_EQ(dec.out.points[1].y, 999);
    EXPECT_EQ(dec.out.points[2].y, 0);
    EXPECT_EQ(dec.out.words[1], 499);
    EXPECT_EQ(dec.out.words[2], 999);
}

TEST(Decimator, WithMarkersOnlyRepeatsAreDropped) {
    Decimation dec(false);
    // 1.4 and 1.9 have the integer parts of the first point, so word 1 goes and word 2 moves up to
    // index 1. The other three share column 1 and still all stay, because nothing is reduced by
    // column here.
    dec.feed(1, 1, 0);
    dec.feed(1.4, 1.9, 1); /* same pixel */
    dec.feed(1, 2, 2);
    dec.feed(1, 3, 3);
    dec.done();
    ASSERT_EQ(dec.out.points.size(), 3u);
    EXPECT_EQ(dec.out.words[1], 2);
}

TEST(Decimator, AStaircaseBecomesDiagonals) {
    Decimation dec(true);
    const double steps[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}};
    // The unit steps alternate between right and vertical. The corners (1,0) and (2,1), words 1
    // and 3, vanish, which leaves two diagonal steps through (0,0), (1,1) and (2,2).
    for (int i = 0; i < 5; ++i) dec.feed(steps[i][0], steps[i][1], i);
    dec.done();
    ASSERT_EQ(dec.out.points.size(), 3u);
    EXPECT_EQ(dec.out.words[0], 0);
    EXPECT_EQ(dec.out.words[1], 2);
    EXPECT_EQ(dec.out.words[2], 4);
}

TEST(Decimator, ACornerAfterALongStepIsKept) {
    /* A unit step right, a long step, then a unit step down: the long
     * step's end is a corner of the line and stays. */
    Decimation dec(true);
    dec.feed(0, 0, 0);
    dec.feed(1, 0, 1);
    dec.feed(5, 3, 2);
    dec.feed(5, 4, 3);
    dec.done();
    ASSERT_GE(dec.out.points.size(), 3u);
    EXPECT_EQ(dec.out.words[2], 2);
}

TEST(Decimator, APendingBreakJoinsInTheSameColumn) {
    Decimation dec(true);
    dec.feed(3, 0, 0);
    dec.feed(3, 5, 1);                                  /* opens a run in column 3 */
    // An x of -32768 with word -1 stands for a break in the line. It can only be decided on when
    // the next point arrives: in column 3 again it is dropped, in another column it has to be
    // written.
    gs_decimate_add_point(&dec.d, PixelRecord{-32768, -32768, 0}, -1);
    dec.feed(3, 2, 2);                                  /* same column: the pieces join */
    dec.feed(9, 2, 3);
    dec.done();
    // Nothing is clipped in this test, so a word of -1 in the output could only be the break.
    for (int32_t w : dec.out.words) EXPECT_NE(w, -1) << "no break was written";
    Decimation apart(true);
    apart.feed(3, 0, 0);
    apart.feed(3, 5, 1);
    gs_decimate_add_point(&apart.d, PixelRecord{-32768, -32768, 0}, -1);
    apart.feed(7, 2, 2);
    apart.done();
    bool broke = false;
    for (const PixelRecord &r : apart.out.points) broke = broke || r.x == -32768;
    EXPECT_TRUE(broke) << "another column: the break stands";
}

TEST(Decimator, GrowthBeforeAnyPointIsProcessed) {
    // The third of the five appends outgrows a capacity of 2 while processed is still 0, so
    // growing must work without any processed points to estimate from.
    Decimation dec(false, 2, 100);
    dec.d.processed = 0;
    for (int i = 0; i < 5; ++i) gs_decimate_append(&dec.d, PixelRecord{double(i), 0, 0}, i);
    EXPECT_EQ(dec.out.points.size(), 5u);
    EXPECT_GE(dec.d.capacity, 5);
}

/* ------------------------------------------------ through an axes */

class Projection : public axestest::FigureAndAxes {
protected:
    void set(const char *name, std::vector<double> v) { axestest::setValues(ax, name, v); }
    void setWord(const char *name, const char *word) { axestest::setWord(ax, name, word); }
};

TEST_F(Projection, ANaNBreaksTheLineOnce) {
    const double x[] = {0, 0.5, kNaN, 0.6, 1}, y[] = {0, 0.5, 0.5, 0.6, 1};
    ProjectedPolyline out;
    // Without a clip rectangle no edge crossings are added, so the only entries at -32768 are
    // those the NaN causes.
    gs_project_clip_points(x, y, nullptr, ax, out, 5, nullptr, true);
    int breaks = 0;
    for (const PixelRecord &r : out.points) breaks += r.x == -32768;
    EXPECT_EQ(breaks, 1);
    const double x2[] = {0, 0.5, kNaN, kNaN, 0.6, 1};
    const double y2[] = {0, 0.5, 0.5, 0.5, 0.6, 1};
    // The same out is used again and has to be replaced, not extended: three breaks would mean
    // that the first line's was still there. Two NaNs in a row give two breaks, they are not
    // merged.
    gs_project_clip_points(x2, y2, nullptr, ax, out, 6, nullptr, true);
    breaks = 0;
    for (const PixelRecord &r : out.points) breaks += r.x == -32768;
    EXPECT_EQ(breaks, 2);
    // x = 0 is pixel 73 and y = 1 is pixel 32. The breaks' -32768 must stay out of the extent, or
    // it would show up as the minimum.
    EXPECT_EQ(out.extent.xmin, 73);
    EXPECT_EQ(out.extent.ymin, 32);
}

TEST_F(Projection, ClippingEndsAndStartsAtTheBox) {
    const Rect clip = *get_axis_smallbounds(ax);
    // The line leaves the box on the right, runs outside from the second to the third point and
    // comes back. Five entries result: point 0, the exit crossing, a break, the entry crossing and
    // point 3. Crossings have no input point and carry word -1; the outside segment adds nothing.
    const double x[] = {0.5, 3, 3, 0.5}, y[] = {0.5, 0.5, 0.6, 0.6};
    ProjectedPolyline out;
    const int n = gs_project_clip_points(x, y, nullptr, ax, out, 4, &clip, true);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(out.words[0], 0);
    EXPECT_EQ(out.words[1], -1);
    EXPECT_DOUBLE_EQ(out.points[1].x, clip.right) << "the exit crossing on the edge";
    EXPECT_EQ(out.points[2].x, -32768) << "re-entering starts with a break";
    EXPECT_EQ(out.words[3], -1);
    EXPECT_DOUBLE_EQ(out.points[3].x, clip.right);
    EXPECT_EQ(out.words[4], 3);
    for (const PixelRecord &r : out.points) {
        // A break's coordinates lie outside any clip rectangle, so breaks are left out of the
        // range test.
        if (r.x != -32768) {
            EXPECT_TRUE(r.x >= clip.left && r.x <= clip.right && r.y >= clip.top && r.y <= clip.bottom);
        }
    }
}

TEST_F(Projection, LogAxesMarkWhatTheyCannotShow) {
    setWord("XScale", "log");
    set("XLim", {1, 100});
    // 0 and -5 have no logarithm and are marked with -32768. log10 of 10 is 1, half of the range
    // 0..2, which gives 73 + 434 / 2 = 290.
    const double x[] = {0, -5, 10}, y[] = {0.5, 0.5, 0.5};
    PixelRecord r[3];
    gs_data3_to_pixel_array(x, y, nullptr, ax, r, 3);
    EXPECT_EQ(r[0].x, -32768);
    EXPECT_EQ(r[1].x, -32768);
    EXPECT_NEAR(r[2].x, 290, 1e-9) << "10 is half way in log space";
    set("XLim", {-100, -1});
    const double xn[] = {-5, 5};
    gs_data3_to_pixel_array(xn, y, nullptr, ax, r, 2);
    // With negative limits the position comes from the logarithm of the magnitude, mirrored: -100
    // maps to -2 and -1 to 0. For -5 that is (-0.699 + 2) / 2 = 0.6505 of the width, about pixel
    // 355.3. Now the positive value is the one without a place.
    EXPECT_NEAR(r[0].x, 73 + 434 * (-std::log10(5.0) + 2) / 2, 1e-9);
    EXPECT_EQ(r[1].x, -32768);
}

TEST_F(Projection, PointsAtTheCameraPlaneAreInvalid) {
    set("View", {-37.5, 30});
    setWord("Projection", "perspective");
    const double *c = get_axis_cameraposition(ax);
    // The first point is the camera position itself, where the depth that perspective divides by
    // is zero. The second is the middle of the box and projects normally.
    const double x[] = {c[0], 0.5}, y[] = {c[1], 0.5}, z[] = {c[2], 0.5};
    PixelRecord r[2];
    gs_data3_to_pixel_array(x, y, z, ax, r, 2);
    EXPECT_EQ(r[0].x, -32768);
    EXPECT_EQ(r[0].depth, 0);
    EXPECT_NE(r[1].x, -32768);
    ProjectedPolyline out;
    gs_project_clip_points(x, y, z, ax, out, 2, nullptr, true);
    ASSERT_GE(out.points.size(), 2u);
    EXPECT_EQ(out.points[0].x, -32768) << "flushed and broken, never truncated";
}

TEST_F(Projection, UnitBoxPointsToIntegerPixels) {
    int32_t p[2];
    double depth;
    // The render data are refreshed by hand here and again after the XDir change, so that each
    // projection sees the axis direction just set.
    update_axis_render_data(ax);
    gs_point3_to_pixel(0, 0, 0, ax, p, &depth);
    EXPECT_EQ(p[0], 73);
    EXPECT_EQ(p[1], 374);
    gs_point3_to_pixel(kNaN, 0, 0, ax, p, &depth);
    EXPECT_EQ(p[0], -32768);
    EXPECT_EQ(depth, 0);
    setWord("XDir", "reverse");
    update_axis_render_data(ax);
    gs_point3_to_pixel(0, 0, 0, ax, p, &depth);
    EXPECT_EQ(p[0], 507) << "0 is the lower limit, on the right of a reversed axis";
    // Clearing the last warning ensures that the text compared below comes from this call. A
    // 2-by-2 matrix lacks the third column, so the output pointers stay null and there is nothing
    // to release.
    vxSetLastWarning("", "");
    vxArray *two = vxCreateDoubleMatrix(2, 2, vxREAL);
    int32_t *pixels = nullptr;
    double *depths = nullptr;
    gs_normalized3Dmatrix_to_pixel(two, ax, &pixels, &depths);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_STREQ(vxGetLastWarnMsg(), "gs_normalized3Dmatrix_to_pixel:  Was not passed a three-column vector as required");
    vxDestroyArray(two);
}

TEST_F(Projection, PixelsBackToData) {
    double x[2], y[2], z[2];
    // A depth of NaN asks for both ends of the line of sight, hence two points; a number as depth
    // gives one. The pixel stands for its centre, so x is 217.5 / 434 = 0.501. y is measured up
    // from 374 because pixel rows grow downwards.
    ASSERT_EQ(gs_pixel_to_data_points(ax, 290, 203, kNaN, x, y, z), 2);
    EXPECT_NEAR(x[0], (290.5 - 73) / 434, 1e-9);
    EXPECT_NEAR(y[0], (374 - 203.5) / 342, 1e-9);
    EXPECT_NEAR(x[1], x[0], 1e-9) << "the line of sight of a top view is vertical";
    EXPECT_GT(z[0], z[1]) << "the front point is nearer the camera";
}

TEST_F(Projection, CurrentPointMeetsBothZLimits) {
    double x[2], y[2], z[2];
    compute_axis_currentpoint(x, y, z, ax, 290, 203);
    EXPECT_NEAR(x[0], x[1], 1e-9);
    EXPECT_NEAR(y[0], y[1], 1e-9);
    EXPECT_NEAR(z[0], 1, 1e-9) << "front on the upper Z limit, nearer the viewer";
    EXPECT_NEAR(z[1], 0, 1e-9);
    setWord("XScale", "log");
    set("XLim", {1, 100});
    compute_axis_currentpoint(x, y, z, ax, 290, 203);
    // The fraction 0.501 of two decades is an exponent of 1.0023, so the value is about 10.05 and
    // not the exponent itself.
    EXPECT_NEAR(x[0], std::pow(10.0, 2 * (290.5 - 73) / 434), 1e-6) << "data values on a log axis";
}

TEST_F(Projection, CurrentPointOutsideTheBoxUsesTheCameraPlanes) {
    double x[2], y[2], z[2];
    // Pixel (5, 5) lies left of and above the plot box, so the line of sight misses it. The ends
    // are then taken where the line crosses the planes through the camera position and the target,
    // which in a top view are planes of constant z.
    compute_axis_currentpoint(x, y, z, ax, 5, 5);
    const double *C = get_axis_cameraposition(ax), *T = get_axis_cameratarget(ax);
    EXPECT_NEAR(z[0], C[2], 1e-9);
    EXPECT_NEAR(z[1], T[2], 1e-9);
}

/* A line of sight perpendicular to the viewing direction never crosses the
 * camera planes: every coordinate is not a number, none infinite. */
TEST_F(Projection, CameraFallbackWithoutACrossingIsNaN) {
    set("View", {-37.5, 30});
    double px[2], py[2], pz[2];
    ASSERT_EQ(gs_pixel_to_render_points(ax, 5, 5, kNaN, px, py, pz), 2);
    const double d[2] = {px[1] - px[0], py[1] - py[0]};
    // If both differences were zero, T below would equal C, and the test would no longer be about
    // a perpendicular line.
    ASSERT_NE(d[0], 0);
    ASSERT_NE(d[1], 0);
    AxesData *data = axes_data(ax);
    // The new viewing direction (-d1, d0, 0) has a dot product of -d1*d0 + d0*d1 = 0 with the line
    // of sight, whatever its z part. The values go straight into the record, not through a
    // property set, because the line of sight measured above has to stay as it is.
    const double C[3] = {0, 0, 0}, T[3] = {-d[1], d[0], 0};
    std::copy(C, C + 3, data->cameraPosition);
    std::copy(T, T + 3, data->cameraTarget);
    double x[2], y[2], z[2];
    compute_axis_currentpoint(x, y, z, ax, 5, 5);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::isnan(x[i])) << i << ": " << x[i];
        EXPECT_TRUE(std::isnan(y[i])) << i << ": " << y[i];
        EXPECT_TRUE(std::isnan(z[i])) << i << ": " << z[i];
    }
}

/* A render matrix whose inverse sends the pixel to infinity (q3 = 0). */
TEST_F(Projection, UnprojectingToInfinityIsNaN) {
    auto *Minv = const_cast<double *>(get_axis_inverserendertransform(ax));
    ASSERT_NE(Minv, nullptr);
    // The matrix is stored by columns, so these four elements are its bottom row. With them at
    // zero the homogeneous divisor is 0 for every pixel. A refresh of the render data before the
    // call would undo this.
    Minv[3] = Minv[7] = Minv[11] = Minv[15] = 0;
    double x[2], y[2], z[2];
    ASSERT_EQ(gs_pixel_to_render_points(ax, 290, 203, 0.5, x, y, z), 1);
    EXPECT_TRUE(std::isnan(x[0])) << x[0];
    EXPECT_TRUE(std::isnan(y[0])) << y[0];
    EXPECT_TRUE(std::isnan(z[0])) << z[0];
}

TEST_F(Projection, EachGetOfCurrentPointIsItsOwnArray) {
    const PropertyRecord *rec = nullptr;
    PropertyRecord *found = nullptr;
    ASSERT_EQ(FindPropertyByName(goGetPropertyTable(ax), "CurrentPoint", &found, nullptr), 1);
    rec = found;
    // Both pointers are held at the same time, so a buffer shared between gets would show as equal
    // addresses. Each one is handed back through prop_ReleasePointer with the same record and
    // object.
    void *a = prop_GetPointer(rec, ax);
    void *b = prop_GetPointer(rec, ax);
    EXPECT_NE(a, b);
    EXPECT_NE(a, static_cast<void *>(axes_data(ax)->currentPoint));
    prop_ReleasePointer(rec, ax, a);
    prop_ReleasePointer(rec, ax, b);
    vxArray *v = GO_Get(ax, "CurrentPoint");
    EXPECT_EQ(vxGetM(v), 2u);
    EXPECT_EQ(vxGetN(v), 3u);
    vxDestroyArray(v);
}

}  // namespace

namespace {

TEST(Decimator, PixelsFarOffTheWindowDoNotOverflow) {
    Decimation dec(true);
    // 1e12 and 3e9 are beyond 2147483647, the largest 32-bit integer, and C++ leaves the
    // conversion of such a double undefined. No two neighbouring points share a column, so all
    // four must come through.
    dec.feed(1e12, -1e12, 0);
    dec.feed(-3e9, 5, 1);
    dec.feed(3e9, 5, 2);
    dec.feed(10, 10, 3);
    dec.done();
    EXPECT_EQ(dec.out.points.size(), 4u);
}

}  // namespace

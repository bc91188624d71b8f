/* line_hit_test.cpp — the line's hit test, checked against the line's own
 * projection: clicks beside a segment, the width's tolerance, markers'
 * territory, lines that cannot be hit, and the hit depth. */
#include <cmath>
#include <vector>

#include "core/kd_fixture.h"
#include "core/property.h"
#include "plotobj/line_record.h"
#include "axes/projection.h"
#include "plotobj/plotobj_services.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// Puts a line in real axes and clicks at pixels found by projecting data points through those same
// axes, so no pixel position is written into the tests. After a change to the data, width or
// markers, line_Transform is run again before clicks that should hit.
class LineHit : public Started {
protected:
    // The base set-up must come first, since the figure is made under its root.
    void SetUp() override {
        Started::SetUp();
        GObject *figure = makeChild(FIGURE_object, root);
        axes = makeChild(AXES_object, figure);
        line = makeChild(LINE_object, axes);
        set("Clipping", vxCreateString("off"));
    }
    // Takes over the array and destroys it once it is set, so callers must not use it afterwards.
    void set(const char *name, vxArray *value) {
        GO_Set(line, name, value);
        vxDestroyArray(value);
    }
    // The two lists may differ in length, which one test uses on purpose.
    void data(std::vector<double> x, std::vector<double> y) {
        vxArray *a = vxCreateDoubleMatrix(1, x.size(), vxREAL), *b = vxCreateDoubleMatrix(1, y.size(), vxREAL);
        for (size_t i = 0; i < x.size(); ++i) vxGetPr(a)[i] = x[i];
        for (size_t i = 0; i < y.size(); ++i) vxGetPr(b)[i] = y[i];
        set("XData", a);
        set("YData", b);
        // The returned result is freed at once; the call is made for what it leaves in the line
        // for the hit test.
        goFreeTransformResult(line_Transform(line, nullptr, nullptr));
    }
    /* Pixel of data point (x, y). */
    std::vector<double> pixel(double x, double y) {
        PixelRecord r;
        gs_data3_to_pixel_array(&x, &y, nullptr, axes, &r, 1);
        return {r.x, r.y, r.depth};
    }
    // Rounds to the nearest pixel and tests a rectangle whose opposite corners are that same
    // pixel. The fields are given as y, x, y, x.
    bool clickAt(double px, double py) {
        const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
        const Rect r{y, x, y, x};
        return line_ObjectInRect(line, &r);
    }
    GObject *axes = nullptr;
    GObject *line = nullptr;
};

TEST_F(LineHit, BesideAThinSegmentWithinThreePixels) {
    data({10, 50}, {10, 10});
    const std::vector<double> a = pixel(10, 10), b = pixel(50, 10);
    const double mx = (a[0] + b[0]) / 2, my = a[1];
    EXPECT_TRUE(clickAt(mx, my + 1));
    EXPECT_TRUE(clickAt(mx, my - 3));
    EXPECT_FALSE(clickAt(mx, my + 6));
    set("LineWidth", vxCreateDoubleScalar(10)); /* tolerance trunc(ppp x 10 x 0.5 + 1) */
    goFreeTransformResult(line_Transform(line, nullptr, nullptr));
    // Six pixels missed the thin line. At one pixel per point, width 10 gives 10 x 0.5 + 1 = 6, so
    // the same click now hits.
    EXPECT_TRUE(clickAt(mx, my + 6));
    EXPECT_FALSE(clickAt(mx, my + 12));
}

TEST_F(LineHit, SlantedSegmentAndTheHitDepth) {
    data({10, 50}, {10, 50});
    const std::vector<double> a = pixel(10, 10), b = pixel(50, 50);
    const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
    EXPECT_TRUE(clickAt(mx + 1, my));
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::sqrt(dx * dx + dy * dy);
    // (-dy, dx) / len is the unit vector at right angles to the segment, so the click is ten
    // pixels away at any slope.
    EXPECT_FALSE(clickAt(mx - 10 * dy / len, my + 10 * dx / len)) << "ten pixels off the segment";
    // NaN equals nothing, so the depth check can pass only if this hit stores a new value.
    sgo_hitz(line, NAN);
    EXPECT_TRUE(clickAt(a[0], a[1]));
    EXPECT_EQ(ggo_hitz(line), a[2]) << "a vertex hit takes the vertex's depth";
}

TEST_F(LineHit, MarkersOnlyHitAtTheirPoints) {
    data({10, 50}, {10, 10});
    set("LineStyle", vxCreateString("none"));
    set("Marker", vxCreateString("o"));
    set("MarkerSize", vxCreateDoubleScalar(20));
    goFreeTransformResult(line_Transform(line, nullptr, nullptr));
    const std::vector<double> a = pixel(10, 10), b = pixel(50, 10);
    EXPECT_FALSE(clickAt((a[0] + b[0]) / 2, a[1])) << "no line between the markers";
    // Eight pixels from the centre would miss a thin line's end, but it lies inside a marker of
    // size 20.
    EXPECT_TRUE(clickAt(b[0] + 8, b[1])) << "inside the circle's territory";
}

TEST_F(LineHit, LinesThatCannotBeHit) {
    data({10, 50}, {10, 10});
    const std::vector<double> a = pixel(10, 10);
    set("YData", vxCreateDoubleMatrix(0, 0, vxREAL));
    EXPECT_FALSE(clickAt(a[0], a[1])) << "empty YData";
    data({10, 50, 90}, {10, 10});
    EXPECT_FALSE(clickAt(a[0], a[1])) << "unequal lengths are never hit";
    // The NaN parts the two outer points, so the midpoint misses while the last point can still be
    // hit.
    data({10, NAN, 50}, {10, 10, 10});
    const std::vector<double> b = pixel(50, 10);
    EXPECT_FALSE(clickAt((a[0] + b[0]) / 2, a[1])) << "a break has no segment across it";
    EXPECT_TRUE(clickAt(b[0], b[1]));
}

}  // namespace

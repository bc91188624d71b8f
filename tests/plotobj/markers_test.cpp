/* markers_test.cpp — marker outlines, marker hit tests, the z-buffer
 * markers of a line through the render device, the painter's markers, and
 * the selection-handle positions of a line. */
#include <string>
#include <vector>

#include "core/kd_fixture.h"
#include "core/property.h"
#include "plotobj/line_record.h"
#include "plotobj/markers.h"
#include "plotobj/plotobj_services.h"
#include "render/render_fixture.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// Checks markers at three levels: the whole-pixel outlines and hit tests, the z-buffer calls a
// line's markers make, and the pixels the painter's window ends up with. The geometry tests use
// poly, which flattens an outline into x, y pairs. The z-buffer tests go through
// LineMarkers::draw, which swaps counting functions into the device for one draw and shares state
// with them through g_counts and g_real, so draws cannot be nested. A closing test draws each
// shape with both engines and compares the extents.
std::vector<int> poly(int marker, int s, int x, int y) {
    WMMarkerPoly p;
    geoGetMarkerPoly(marker, s, x, y, &p);
    // The count is in vertices, two ints each; a marker without an outline gives an empty vector.
    return std::vector<int>(p.points, p.points + 2 * p.count);
}

TEST(MarkerPoly, VertexOrderOfEachShape) {
    struct Case {
        int marker;
        std::vector<int> points;
    } cases[] = {
        {5, {7, 17, 13, 17, 13, 23, 7, 23}},  /* square, clockwise from the top left */
        {6, {10, 17, 13, 20, 10, 23, 7, 20}}, /* diamond from the top */
        {7, {7, 17, 13, 17, 10, 23}},         /* v */
        {8, {10, 17, 13, 23, 7, 23}},         /* ^ */
        {9, {7, 17, 13, 20, 7, 23}},          /* > */
        {10, {13, 17, 13, 23, 7, 20}},        /* < */
        {0, {}}, {1, {}}, {3, {}}, {13, {}},
    };
    // Half size 3 about (10, 20) spans x 7 to 13 and y 17 to 23, and y runs down, so 17 is the
    // top. The codes with an empty list have no polygon.
    for (const Case &c : cases) EXPECT_EQ(poly(c.marker, 3, 10, 20), c.points) << "marker " << c.marker;
}

TEST(MarkerPoly, StarsAlternateTipsAndInnerVertices) {
    for (int marker : {11, 12}) {
        const std::vector<int> p = poly(marker, 10, 50, 50);
        // Five tips give 10 vertices and six give 12, since an inner vertex follows each tip.
        const size_t n = marker == 11 ? 10 : 12;
        ASSERT_EQ(p.size(), 2 * n);
        EXPECT_EQ(p[0], 50);
        EXPECT_EQ(p[1], 40) << "P0 is the top tip";
        for (size_t k = 0; k < n; ++k) {
            const double dx = p[2 * k] - 50, dy = p[2 * k + 1] - 50, r = std::sqrt(dx * dx + dy * dy);
            // Vertices are whole pixels, so radii are approximate: half a pixel of rounding in
            // both x and y shifts a vertex by about 0.71, within the 0.8. In a regular six-pointed
            // star the inner vertices lie at 10 / sqrt(3), about 5.77, and the same shift gives
            // 6.48, just under 6.5.
            if (k % 2 == 0) EXPECT_NEAR(r, 10, 0.8) << "tip " << k;
            else EXPECT_LT(r, 6.5) << "inner vertex " << k;
        }
    }
}

TEST(MarkerPoly, PointInPolygonCountsTheOutline) {
    const std::vector<int> sq = poly(5, 3, 10, 20);
    struct Case {
        int x, y;
        bool in;
    } cases[] = {{10, 20, true}, {7, 17, true}, {13, 20, true}, {14, 20, false}, {10, 24, false}, {6, 16, false}};
    // The square covers 7 to 13 by 17 to 23 with its border, so the corner (7, 17) is in and x 14,
    // one pixel past the side, is out.
    for (const Case &c : cases) EXPECT_EQ(geoPtInPolygon(sq.data(), 4, c.x, c.y), c.in) << c.x << "," << c.y;
    const std::vector<int> tri = poly(8, 4, 0, 0); /* ^: (0,-4) (4,4) (-4,4) */
    EXPECT_TRUE(geoPtInPolygon(tri.data(), 3, 0, 0));
    // At y -2 the triangle is just 1 wide on each side of its axis, so x 3 is outside although it
    // lies in the bounding box.
    EXPECT_FALSE(geoPtInPolygon(tri.data(), 3, 3, -2));
    EXPECT_FALSE(geoPtInPolygon(nullptr, 0, 0, 0));
}

TEST(MarkerPoly, TerritoryGrowsWithTheLineWidth) {
    /* No window: one pixel per point.  Size 6 gives half size 3, width 1
     * a slack of 1. */
    EXPECT_TRUE(geoIsPtInMarkerTerritory(nullptr, 14, 10, 1, 6, 1, 10, 10));
    // The reach is 3 + 1 = 4 pixels from the centre: 14 is the last x inside, 15 the first
    // outside.
    EXPECT_FALSE(geoIsPtInMarkerTerritory(nullptr, 15, 10, 1, 6, 1, 10, 10));
    EXPECT_TRUE(geoIsPtInMarkerTerritory(nullptr, 17, 10, 1, 6, 6, 10, 10));
    EXPECT_TRUE(geoIsPtInMarkerTerritory(nullptr, 14, 14, 0, 6, 1, 10, 10)); /* "+": its square */
    EXPECT_FALSE(geoIsPtInMarkerTerritory(nullptr, 14, 10, 13, 6, 1, 10, 10)); /* none */
    // The slack moves the tip of "^" up from y 7 to y 6.
    EXPECT_TRUE(geoIsPtInMarkerTerritory(nullptr, 10, 6, 8, 6, 1, 10, 10));
    // Same row as the tip but 4 to the side: inside the grown square, outside the grown triangle,
    // so this marker is tested by its shape.
    EXPECT_FALSE(geoIsPtInMarkerTerritory(nullptr, 14, 6, 8, 6, 1, 10, 10));
}

/* --------------------------------------------------------- z-buffer */

/* Counts the device's marker slots while forwarding them. */
struct SlotCounts {
    int triangles = 0, lines = 0, circles = 0, discs = 0, points = 0;
    // Kept because the count alone cannot show the size a "." was drawn with.
    double lastDiscOuter = 0;
};
// The slots are plain function pointers with no room for a context, so the counters are reached
// through this global. It points at a local of draw and is null outside it.
SlotCounts *g_counts = nullptr;
// The device as it was before the swap; the counting functions call its slots.
RenderBuffer g_real;

// Counts, then calls the saved slot with the live buffer, so the pixels come out as without
// counting. The other counters work the same way.
void countTriangle(RB rb, RBVertex a, RBVertex b, RBVertex c, const double *rgb) {
    ++g_counts->triangles;
    g_real.Triangle(rb, a, b, c, rgb);
}
void countLine(RB rb, RBVertex a, RBVertex b, const double *rgb, int w) {
    ++g_counts->lines;
    g_real.Line(rb, a, b, rgb, w);
}
void countCircle(RB rb, RBVertex v, double r, const double *rgb, int w) {
    ++g_counts->circles;
    g_real.Circle(rb, v, r, rgb, w);
}
void countDisc(RB rb, RBVertex v, double outer, double inner, const double *rgb) {
    ++g_counts->discs;
    g_counts->lastDiscOuter = outer;
    g_real.Disc(rb, v, outer, inner, rgb);
}
void countPoint(RB rb, RBVertex v, const double *rgb) {
    ++g_counts->points;
    g_real.Point(rb, v, rgb);
}

class LineMarkers : public Started {
protected:
    void SetUp() override {
        Started::SetUp();
        line = makeChild(LINE_object, nullptr);
    }
    void set(const char *name, vxArray *value) {
        GO_Set(line, name, value);
        vxDestroyArray(value);
    }
    void setMarker(const char *marker, double size) {
        set("Marker", vxCreateString(marker));
        set("MarkerSize", vxCreateDoubleScalar(size));
    }
    /* Draws the markers of the points (x, y pairs, depth 100). */
    SlotCounts draw(rtest::Device &d, const std::vector<double> &xy, std::vector<int32_t> words = {}) {
        const int n = static_cast<int>(xy.size() / 2);
        std::vector<double> pts;
        for (int i = 0; i < n; ++i) pts.insert(pts.end(), {xy[2 * i], xy[2 * i + 1], 100});
        // Without words from the caller, each point gets 0, which means it has a marker.
        if (words.empty()) words.assign(static_cast<size_t>(n), 0);
        TransformResult r{pts.data(), words.data()};
        SlotCounts counts;
        g_counts = &counts;
        // Must be copied before the slots are replaced; otherwise the counting functions would
        // call themselves without end.
        g_real = *d.rb;
        d.rb->Triangle = countTriangle;
        d.rb->Line = countLine;
        d.rb->Circle = countCircle;
        d.rb->Disc = countDisc;
        d.rb->Point = countPoint;
        draw_markers(line, &r, d.rb, n, 1, nullptr);
        *d.rb = g_real;
        g_counts = nullptr;
        return counts;
    }
    GObject *line = nullptr;
};

TEST_F(LineMarkers, PentagramIsEightTrianglesAndTenLines) {
    rtest::Device d(kRenderBufferTrueColor, 60, 60);
    setMarker("pentagram", 12);
    set("MarkerFaceColor", vxCreateString("r"));
    const SlotCounts c = draw(d, {30, 30});
    // A polygon of 10 vertices cuts into 10 - 2 = 8 triangles, and its outline has 10 edges.
    EXPECT_EQ(c.triangles, 8);
    EXPECT_EQ(c.lines, 10);
    EXPECT_EQ(d.px(30, 30), rtest::rgbPixel(1, 0, 0)) << "filled in the face colour";
    // Size 12 is half size 6, so the tip is at 30 - 6 = 24.
    EXPECT_EQ(d.px(30, 24), rtest::rgbPixel(1, 1, 1)) << "the top tip in the line colour";
}

TEST_F(LineMarkers, ShapesAndSizesOfTheStrokeMarkers) {
    rtest::Device d(kRenderBufferTrueColor, 60, 60);
    setMarker("x", 6); /* s 3, d 2 */
    SlotCounts c = draw(d, {30, 30});
    EXPECT_EQ(c.lines, 2);
    // With d 2 the strokes end at 30 + 2 = 32 and 30 - 2 = 28.
    EXPECT_TRUE(d.drawn(32, 32));
    EXPECT_TRUE(d.drawn(28, 32));
    EXPECT_FALSE(d.drawn(33, 33)) << "the strokes reach 2 pixels each way";
    EXPECT_FALSE(d.drawn(30, 33)) << "no upright stroke in an x";

    rtest::Device d2(kRenderBufferTrueColor, 60, 60);
    setMarker(".", 6);
    c = draw(d2, {30, 30});
    // A small "." is a single pixel; at size 12 it becomes a disc of radius 1.5.
    EXPECT_EQ(c.points, 1);
    EXPECT_EQ(d2.countDrawn(), 1);
    setMarker(".", 12);
    // The device still holds the first dot, so each later marker here is checked by its own slot
    // counts, which start at zero for each draw.
    c = draw(d2, {10, 10});
    EXPECT_EQ(c.discs, 1);
    EXPECT_DOUBLE_EQ(c.lastDiscOuter, 1.5);

    setMarker("o", 6);
    c = draw(d2, {40, 40});
    EXPECT_EQ(c.circles, 1);
    EXPECT_EQ(c.discs, 0) << "MarkerFaceColor none: no fill";
    setMarker("+", 6);
    c = draw(d2, {50, 10});
    EXPECT_EQ(c.lines, 2);
    setMarker("*", 6);
    c = draw(d2, {50, 50});
    EXPECT_EQ(c.lines, 4);
}

TEST_F(LineMarkers, ClipTestsTheCentreAndDeviceStateIsKept) {
    rtest::Device d(kRenderBufferTrueColor, 60, 60);
    const int clip[4] = {10, 10, 40, 40};
    RenderBufferSetClip(d.rb, clip);
    // An unusual value, so a draw that resets the factor instead of keeping it would show.
    d.rb->SetFaceOffsetFactor(d.rb, 2.5);
    setMarker("square", 6);
    const int *c0 = RenderBufferGetClip(d.rb);
    // Copied out of the device, so the later comparison uses the values from before the draw.
    const std::vector<int> before(c0, c0 + 4);
    // The centres (40, 25) and (25, 10) lie on the clip's edge and count as inside; 41 and 9 are
    // one pixel out. Two squares of four lines make 8.
    SlotCounts c = draw(d, {40, 25, 41, 25, 9, 25, 25, 10});
    EXPECT_EQ(c.lines, 8) << "two markers: on the edge drawn, a pixel outside not";
    // The square reaches 40 + 3 = 43: the clip decides whether a marker is drawn and does not cut
    // it.
    EXPECT_TRUE(d.drawn(43, 25)) << "a marker on the edge is drawn whole, beyond the clip";
    const int *c1 = RenderBufferGetClip(d.rb);
    EXPECT_EQ(std::vector<int>(c1, c1 + 4), before);
    EXPECT_DOUBLE_EQ(d.rb->GetFaceOffsetFactor(d.rb), 2.5);

    c = draw(d, {20, 20, 25, 25}, {0, -1});
    EXPECT_EQ(c.lines, 4) << "a point word of -1 has no marker";
    setMarker("none", 6);
    c = draw(d, {20, 20});
    EXPECT_EQ(c.lines + c.triangles + c.points + c.discs + c.circles, 0);
    EXPECT_EQ(std::vector<int>(c1, c1 + 4), before);
}

TEST_F(LineMarkers, MarkerColoursResolveByMode) {
    // Starts true, so the false below proves that the call writes it.
    bool perVertex = true;
    // Null means that this part of the marker is not drawn.
    EXPECT_EQ(resolveMarkerFaceColor(line, &perVertex), nullptr) << "factory face colour none";
    EXPECT_FALSE(perVertex);
    EXPECT_EQ(resolveMarkerEdgeColor(line, &perVertex), get_line_Color(line)) << "edge auto is the line colour";
    set("MarkerEdgeColor", vxCreateString("g"));
    ColorPtr edge = resolveMarkerEdgeColor(line, &perVertex);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->rgb[1], 1.0);
    set("MarkerEdgeColor", vxCreateString("none"));
    EXPECT_EQ(resolveMarkerEdgeColor(line, &perVertex), nullptr);
}

/* ------------------------------------------------------------- painter's */

TEST(PainterMarkers, DrawMarkersDrawsEachPointWithThePen) {
    rtest::Device d(kRenderBufferTrueColor, 40, 40);
    WindowPtr w = d.window;
    WMColor red{{1, 0, 0}};
    wm_SetLineMarker(w, 6); /* diamond */
    wm_SetMarkerSize(w, 8);
    wm_SetLineMarkerFrameColor(w, &red);
    // Two points as x, y pairs; the count passed below is in points, not ints.
    const int pts[4] = {10, 10, 30, 30};
    wm_DrawMarkers(w, pts, 2);
    const uint32_t kRedPixel = 0xFF0000;
    // Size 8 is half size 4: the first diamond's top tip is at (10, 6), the second's right tip at
    // (34, 30).
    EXPECT_EQ(wm_GetWindowPixel(w, 10, 6), kRedPixel);
    EXPECT_EQ(wm_GetWindowPixel(w, 34, 30), kRedPixel);
    EXPECT_NE(wm_GetWindowPixel(w, 10, 10), kRedPixel) << "no fill colour: the inside stays";
    // (6, 6) is the corner a square of the same size would have.
    EXPECT_NE(wm_GetWindowPixel(w, 6, 6), kRedPixel) << "a diamond, not a square";
}

/* ------------------------------------------------------- selection handles */

TEST(LineSelection, SixteenHandlesEvenlySpread) {
    // Sixteen is the largest number of handles returned here, so the array needs no more room.
    int out[16];
    ASSERT_EQ(line_SelectionHandleIndices(100, out), 16);
    // Both ends are taken, and the 15 steps between 0 and 99 are 6 or 7 points long.
    EXPECT_EQ(std::vector<int>(out, out + 16),
              (std::vector<int>{0, 6, 13, 20, 26, 33, 40, 46, 53, 59, 66, 73, 80, 86, 93, 99}));
    // With fewer points than handles each point gets one, with no index repeated.
    ASSERT_EQ(line_SelectionHandleIndices(5, out), 5);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(line_SelectionHandleIndices(1, out), 1);
    EXPECT_EQ(line_SelectionHandleIndices(0, out), 0);
}

}  // namespace

namespace {

/* The bounding box {left, top, right, bottom} of the pixels not black. */
template <typename At>
std::vector<int> litBox(int w, int h, At &&at) {
    // Starts inside out, so the first lit pixel sets all four sides. If nothing is lit, right
    // stays -1, which the caller can test.
    std::vector<int> box{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y)) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
}

// The position in the list is the marker code, 0 to 12, and the engine comparison passes it to
// wm_SetLineMarker; keep the order.
const char *kMarkerNames[] = {"+", "o", "*", ".", "x", "square", "diamond", "v", "^", ">", "<", "pentagram", "hexagram"};

TEST_F(LineMarkers, BothEnginesGiveEachMarkerTheSameExtent) {
    for (int code = 0; code <= 12; ++code) {
        SCOPED_TRACE(kMarkerNames[code]);
        setMarker(kMarkerNames[code], 12);
        // Both devices are new for each marker, so no earlier shape can widen a box.
        rtest::Device z(kRenderBufferTrueColor, 40, 40);
        draw(z, {20, 20});
        const std::vector<int> zbox = litBox(40, 40, [&](int x, int y) { return z.drawn(x, y); });

        rtest::Device p(kRenderBufferTrueColor, 40, 40);
        WMColor white{{1, 1, 1}};
        wm_SetLineMarker(p.window, code);
        wm_SetMarkerSize(p.window, 12);
        wm_SetLineWidth(p.window, 0.5);
        wm_SetLineMarkerFrameColor(p.window, &white);
        wm_SetLineMarkerFillColor(p.window, nullptr);
        const int at[2] = {20, 20};
        wm_DrawMarkers(p.window, at, 1);
        const std::vector<int> pbox = litBox(40, 40, [&](int x, int y) { return wm_GetWindowPixel(p.window, x, y) != 0; });
        // Two empty boxes would be equal, so without this check engines that both drew nothing
        // would pass.
        ASSERT_GE(zbox[2], 0) << "the z-buffer drew nothing";
        // The engines may round differently, so each side may be off by one pixel.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(pbox[k], zbox[k], 1) << "side " << k;
    }
}

}  // namespace

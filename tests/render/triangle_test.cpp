/* triangle_test.cpp — the triangle pipeline: clipping at every side, the
 * face offset, edge walks and span ownership, the depth rule, each colour
 * mode, faulty vertices, and the fast paths against the reference. */
#include <cmath>
#include <cstring>
#include <random>

#include "render/zb_reference.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

// It also serves as a colour plane in FaultyVerticesDrawNothingAndEnd, where its three numbers are
// one component at three vertices.
const double kRed[3] = {1, 0, 0};
const double kBlue[3] = {0, 0, 1};

}  // namespace

/* ------------------------------------------------------------- the clipper */

TEST(TriangleClip, LeftSideCutsIntoTwoPieces) {
    Device d(kRenderBufferTrueColor, 100, 100);
    const double P0[3] = {-10, 10, 100}, P1[3] = {10, 10, 100}, P2[3] = {10, 30, 100};
    double A[3], B[3], tA, tB;
    // Result 3 means the first vertex was cut off. A is the cut on P0 to P1 and B the cut on P0 to
    // P2, with tA and tB measured from P0: x runs from -10 to 10, so it reaches 0 at 0.5.
    ASSERT_EQ(zbClipTriangle(d.rb, P0, P1, P2, A, B, &tA, &tB), 3);
    EXPECT_DOUBLE_EQ(A[0], 0);
    EXPECT_DOUBLE_EQ(A[1], 10);
    EXPECT_DOUBLE_EQ(A[2], 100);
    EXPECT_DOUBLE_EQ(B[0], 0);
    EXPECT_DOUBLE_EQ(B[1], 20);
    EXPECT_DOUBLE_EQ(tA, 0.5);
    EXPECT_DOUBLE_EQ(tB, 0.5);
    /* The pieces cover the visible part: column 0 from row 10 to 19. */
    d.rb->Triangle(d.rb, P0, P1, P2, kRed);
    // range takes in both ends. The left edge goes straight down from A (0, 10) to B (0, 20) and
    // then slants towards P2, so row 20 still begins in column 0 and row 21 begins in column 1.
    EXPECT_EQ(d.colPixels(0), range(10, 20));
    // The vertical edge P1 to P2 lies at x = 10, and a span leaves out its right end, so column 9
    // is the last one drawn.
    for (int y = 0; y < 100; ++y) EXPECT_FALSE(d.drawn(10, y)) << y;
}

TEST(TriangleClip, ResultsOfEachSide) {
    Device d(kRenderBufferTrueColor, 100, 100);
    // The bounds in the cases below are those of the whole 100 x 100 buffer.
    RenderBufferSetClip(d.rb, nullptr);
    struct Case {
        const char *name;
        double p[3][3];
        // 7 keeps the triangle whole and 0 drops it. Otherwise the bit missing from 7 tells which
        // vertex was cut off: 3 for the first, 5 for the second, 6 for the third.
        int result;
    } cases[] = {
        {"inside", {{10, 10, 10}, {50, 10, 10}, {10, 50, 10}}, 7},
        {"two points equal in x and y", {{10, 10, 10}, {10, 10, 99}, {10, 50, 10}}, 0},
        {"all left", {{-10, 10, 10}, {-5, 10, 10}, {-10, 50, 10}}, 0},
        {"near cut, third behind", {{10, 10, 10}, {50, 10, 10}, {10, 50, -1}}, 6},
        {"depth 1 inside passes the fast test", {{10, 10, 10}, {50, 10, 10}, {10, 50, 1}}, 7},
        {"right side, second outside", {{10, 10, 10}, {150, 20, 10}, {10, 50, 10}}, 5},
        {"top side, first outside", {{10, -10, 10}, {50, 10, 10}, {10, 50, 10}}, 3},
        {"bottom side, third outside", {{10, 10, 10}, {50, 10, 10}, {10, 150, 10}}, 6},
        {"on the right bound counts inside", {{10, 10, 10}, {100, 10, 10}, {10, 50, 10}}, 7},
        {"on the bottom bound counts inside", {{10, 10, 10}, {50, 10, 10}, {10, 100, 10}}, 7},
        {"depth 2 inside the rectangle", {{10, 10, 2}, {50, 10, 2}, {10, 50, 2}}, 7},
        {"depth 2 with a vertex outside", {{-10, 10, 2}, {50, 10, 2}, {10, 50, 2}}, 0},
        {"NaN vertex", {{NAN, 10, 10}, {50, 10, 10}, {10, 50, 10}}, 0},
        {"infinite vertex", {{10, 10, 10}, {INFINITY, 10, 10}, {10, 50, 10}}, 0},
        {"huge finite depth is not cut", {{10, 10, 3e9}, {50, 10, 3e9}, {10, 50, 3e9}}, 7},
    };
    for (const Case &c : cases) {
        double A[3], B[3], tA, tB;
        EXPECT_EQ(zbClipTriangle(d.rb, c.p[0], c.p[1], c.p[2], A, B, &tA, &tB), c.result) << c.name;
    }
}

TEST(TriangleClip, RightSideCrossesHalfAPixelInside) {
    const double P0[3] = {90, 10, 10}, P1[3] = {110, 10, 10}, P2[3] = {90, 30, 10};
    double A[3], B[3], tA, tB;
    // The 0 after the bound keeps the side below it, so P1 at 110 goes; the depth cut in the next
    // test passes 1 and keeps the side above. The cut is placed at 99.5 because that truncates to
    // column 99, while 100 in a buffer 100 wide would be the first pixel of the next row.
    ASSERT_EQ(zbClipTriangleX(P0, P1, P2, 100, 0, A, B, &tA, &tB), 5);
    EXPECT_DOUBLE_EQ(A[0], 99.5);
    // Measured from P0: (99.5 - 90) / (110 - 90) = 0.475.
    EXPECT_DOUBLE_EQ(tA, 9.5 / 20);
    EXPECT_DOUBLE_EQ(B[0], 99.5);
}

TEST(TriangleClip, PerspectiveDepthCutKeepsPixelsAndCallersVertices) {
    const double P0[3] = {10, 10, 10}, P1[3] = {20, 10, 10}, P2[3] = {10, 20, 1};
    double copy[3][3];
    // The perspective cut works on x z and y z instead of x and y, so the vertices are copied
    // first to show that the products are not left behind in the caller's arrays.
    std::memcpy(copy[0], P0, sizeof P0);
    std::memcpy(copy[1], P1, sizeof P1);
    std::memcpy(copy[2], P2, sizeof P2);
    zbPerspective = 1;
    double A[3], B[3], tA, tB;
    ASSERT_EQ(zbClipTriangleZ(P0, P1, P2, 5, 1, A, B, &tA, &tB), 6);
    // The flag is global and would change later cuts, so it goes back to 0 straight after the
    // call. The constructor of Device also clears it, but a test that calls the clipper without a
    // Device depends on this line.
    zbPerspective = 0;
    EXPECT_EQ(std::memcmp(copy[0], P0, sizeof P0), 0);
    EXPECT_EQ(std::memcmp(copy[1], P1, sizeof P1), 0);
    EXPECT_EQ(std::memcmp(copy[2], P2, sizeof P2), 0);
    /* A on P1 -> P2 in the x z, y z space, divided back by its depth 5. */
    EXPECT_DOUBLE_EQ(A[2], 5);
    // P1 has x z = 200 and P2 has 10; depth 5 is reached at (10 - 5) / (10 - 1) = 5/9 of the way.
    // That gives 94.44 / 5 = 18.89, where a plain cut in x would give 14.44.
    EXPECT_NEAR(A[0], (200 + (10 - 200) * (5.0 / 9)) / 5, 1e-12);
    EXPECT_NEAR(A[1], (100 + (20 - 100) * (5.0 / 9)) / 5, 1e-12);
    // B lies on the other cut edge, between P0 and P2, which has x = 10 at both ends.
    EXPECT_GE(B[0], 10);
    EXPECT_LE(B[0], 20);
}

TEST(TriangleClip, FaultyVerticesDrawNothingAndEnd) {
    Device d(kRenderBufferTrueColor, 40, 40);
    const double bad[][3] = {{NAN, 5, 10}, {5, INFINITY, 10}, {5, 5, NAN}, {-INFINITY, 5, 10}};
    const double b[3] = {30, 5, 10}, c[3] = {5, 30, 10};
    // Read as three vertex colours by TriangleVertexColor and as a texture of one row and three
    // columns by TriangleTexture.
    ColorPlanes planes{kRed, kRed, kRed, 1, 3};
    const double tex[6] = {0, 0, 1, 0, 0, 1};
    for (const auto &v : bad) {
        // The faulty vertex takes the first place here, then the second, the third and the first
        // again, so that the test does not rest on one position in the argument list.
        d.rb->Triangle(d.rb, v, b, c, kRed);
        d.rb->TriangleVertexColor(d.rb, b, v, c, &planes);
        d.rb->TriangleIndexInterp(d.rb, b, c, v, 0, 1, 2);
        d.rb->TriangleTexture(d.rb, v, b, c, tex, &planes);
    }
    EXPECT_EQ(d.countDrawn(), 0);
    /* Huge but finite vertices are cut to the buffer. */
    const double h0[3] = {-1e300, -1e300, 10}, h1[3] = {1e300, 5, 10}, h2[3] = {5, 1e300, 10};
    // No pixel is checked from here on: what counts is that the calls return, although the
    // coordinates are far beyond the range of int.
    d.rb->Triangle(d.rb, h0, h1, h2, kRed);
    // A nearly level edge: it falls half a row, from 20 to 20.5, over 2e15 columns.
    const double h3[3] = {-1e15, 20, 10}, h4[3] = {1e15, 20.5, 10}, h5[3] = {3, 1e15, 10};
    d.rb->Triangle(d.rb, h3, h4, h5, kRed);
}

/* ----------------------------------------------------- set-up and spans */

TEST(TriangleSetup, FaceOffsetAndFlatTop) {
    Device d(kRenderBufferTrueColor, 20, 20);
    // The depth rises by 1000 over the 10 rows down to P2 and not at all along a row. That is the
    // slope of 100 in the offset below, and the reason why both ends of a row are expected to have
    // the same depth.
    const double P0[3] = {0, 0, 1000}, P1[3] = {10, 0, 1000}, P2[3] = {0, 10, 2000};
    d.rb->Triangle(d.rb, P0, P1, P2, kRed);
    /* offset = 1.5 x 100 + 0.0001 x 16777215: depths 2827 at the top, 3827
     * at the bottom vertex; row k spans columns 0 .. 9 - k at 2827 + 100 k. */
    for (int k = 0; k < 10; ++k) {
        // The slanted edge starts at column 10 and moves one column left per row. The pixel on it
        // is left out, so row 0 ends at column 9 and row 9 is the single pixel in column 0.
        EXPECT_EQ(d.rowPixels(k), range(0, 9 - k)) << "row " << k;
        EXPECT_EQ(d.depth(0, k), 2827u + 100u * k);
        EXPECT_EQ(d.depth(9 - k, k), 2827u + 100u * k);
    }
    // The row of the lowest vertex ends the walk and is not drawn itself.
    EXPECT_TRUE(d.rowPixels(10).empty());
    EXPECT_EQ(d.px(0, 0), rgbPixel(1, 0, 0));
}

TEST(TriangleSetup, ParallelFaceMovesBackByTheBias) {
    Device d(kRenderBufferTrueColor, 20, 20);
    const double P0[3] = {0, 0, 1000}, P1[3] = {10, 0, 1000}, P2[3] = {0, 10, 1000};
    d.rb->Triangle(d.rb, P0, P1, P2, kRed);
    // The slope is 0, so the bias part stands alone: 1000 + 0.0001 x 16777215 = 2677.7, stored as
    // 2677. PolygonMask gives its mask of depth 1000 the same value.
    EXPECT_EQ(d.depth(3, 3), 2677u);
    /* Without offset the face keeps its depth; an offset pushing beyond the
     * far value is held there. */
    Device e(kRenderBufferTrueColor, 20, 20);
    e.rb->SetFaceOffsetBias(e.rb, 0);
    e.rb->SetFaceOffsetFactor(e.rb, 0);
    e.rb->Triangle(e.rb, P0, P1, P2, kRed);
    EXPECT_EQ(e.depth(3, 3), 1000u);
    e.rb->SetFaceOffsetBias(e.rb, 1e6);
    // Rows 12 to 18 are clear of the first triangle, which ends at row 9, so its depths cannot
    // take part in the check.
    const double Q0[3] = {0, 12, 5}, Q1[3] = {10, 12, 5}, Q2[3] = {0, 19, 5};
    e.rb->Triangle(e.rb, Q0, Q1, Q2, kRed);
    EXPECT_EQ(e.depth(1, 13), kZFar);
}

TEST(TriangleSetup, EdgeWalks) {
    Device d(kRenderBufferTrueColor, 10, 10);
    // -1 is no valid entry, so a slot that still holds it shows that the walk stopped in time.
    int32_t entries[4] = {-1, -1, -1, -1};
    // An entry is y x width + x, and a shallow edge stores the last pixel of its run in each row.
    // From (0, 0) to (4, 2) the runs end at columns 1 and 3, giving 1 and 13; the row of the end
    // point stores nothing.
    zbEdgeTable32(d.rb, {0, 0, 0}, {4, 2, 0}, entries);
    EXPECT_EQ(entries[0], 1);
    EXPECT_EQ(entries[1], 1 * 10 + 3);
    EXPECT_EQ(entries[2], -1);
    int32_t steep[4] = {-1, -1, -1, -1};
    // A steep edge has one pixel per row. The walk steps to column 1 after the second row, so the
    // entries are 0, 10 and 2 x 10 + 1 = 21.
    zbEdgeTable8(d.rb, {0, 0, 0}, {1, 3, 0}, steep);
    EXPECT_EQ(steep[0], 0);
    EXPECT_EQ(steep[1], 10);
    EXPECT_EQ(steep[2], 21);
    EXPECT_EQ(steep[3], -1);
}

TEST(TriangleSetup, SharedEdgeBelongsToTheTriangleOnItsRight) {
    Device d(kRenderBufferTrueColor, 20, 20);
    const double a[3] = {0, 0, 100}, b[3] = {10, 0, 100}, c[3] = {0, 10, 100}, e[3] = {10, 10, 100};
    d.rb->Triangle(d.rb, a, b, c, kRed);
    d.rb->Triangle(d.rb, b, e, c, kBlue);
    int red = 0, blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            red += d.px(x, y) == rgbPixel(1, 0, 0);
            blue += d.px(x, y) == rgbPixel(0, 0, 1);
        }
    // Row y has 10 - y red pixels and y blue ones, which sum to 55 and 45 over the ten rows.
    // Together they make 100, the whole 10 x 10 square. Were the diagonal drawn by both, blue
    // would win it at equal depth and red would fall short; were it drawn by neither, the sum
    // would.
    EXPECT_EQ(red, 55);
    EXPECT_EQ(blue, 45);
    // In row 3 the diagonal passes through column 7: red covers columns 0 to 6 and blue 7 to 9.
    EXPECT_EQ(d.px(10 - 3, 3), rgbPixel(0, 0, 1));
    EXPECT_EQ(d.px(10 - 3 - 1, 3), rgbPixel(1, 0, 0));
}

TEST(TriangleSetup, BoundsAndDegenerates) {
    Device d(kRenderBufferTrueColor, 100, 100);
    /* x = right - 0.25 passes the fast test and lands in column 99; spans
     * exclude it. */
    const double a[3] = {90, 10, 10}, b[3] = {99.75, 10, 10}, c[3] = {90, 20, 10};
    d.rb->Triangle(d.rb, a, b, c, kRed);
    EXPECT_TRUE(d.drawn(98, 10));
    EXPECT_FALSE(d.drawn(99, 10));
    /* A vertex exactly on the right bound: nothing spills to the next row. */
    Device e(kRenderBufferTrueColor, 100, 100);
    const double r0[3] = {90, 10, 10}, r1[3] = {100, 10, 10}, r2[3] = {90, 20, 10};
    e.rb->Triangle(e.rb, r0, r1, r2, kRed);
    EXPECT_TRUE(e.drawn(99, 10));
    // Column 100 of row 10 would be entry 10 x 100 + 100 = 1100, which is column 0 of row 11. A
    // span that included its right end would show up there.
    EXPECT_FALSE(e.drawn(0, 11));
    /* A vertex at y = bottom is accepted; rows stop at bottom - 1. */
    Device f(kRenderBufferTrueColor, 30, 30);
    const double s0[3] = {0, 20, 10}, s1[3] = {20, 20, 10}, s2[3] = {0, 30, 10};
    f.rb->Triangle(f.rb, s0, s1, s2, kRed);
    EXPECT_TRUE(f.drawn(0, 29));
    /* Degenerates: one row after truncation; two vertices alike in x, y. */
    Device g(kRenderBufferTrueColor, 30, 30);
    const double t0[3] = {1, 5.1, 10}, t1[3] = {20, 5.9, 10}, t2[3] = {10, 5.5, 10};
    g.rb->Triangle(g.rb, t0, t1, t2, kRed);
    // This one crosses rows 5 to 19, but u0 and u1 differ in depth alone, so the face is seen edge
    // on and has no width.
    const double u0[3] = {1, 5, 10}, u1[3] = {1, 5, 20}, u2[3] = {10, 20, 10};
    g.rb->Triangle(g.rb, u0, u1, u2, kRed);
    EXPECT_EQ(g.countDrawn(), 0);
}

TEST(TriangleDepth, EqualDepthLaterWinsNearerStays) {
    Device d(kRenderBufferTrueColor, 20, 20);
    const double a[3] = {0, 0, 500}, b[3] = {15, 0, 500}, c[3] = {0, 15, 500};
    d.rb->Triangle(d.rb, a, b, c, kRed);
    // The same vertices get the same face offset, so each pixel meets exactly the depth already
    // stored, and the later face has to replace it.
    d.rb->Triangle(d.rb, a, b, c, kBlue);
    EXPECT_EQ(d.px(2, 2), rgbPixel(0, 0, 1));
    // Parallel to the first face, so both are moved back by the same amount and 900 stays behind
    // 500.
    const double fa[3] = {0, 0, 900}, fb[3] = {15, 0, 900}, fc[3] = {0, 15, 900};
    d.rb->Triangle(d.rb, fa, fb, fc, kRed);
    EXPECT_EQ(d.px(2, 2), rgbPixel(0, 0, 1));
}

/* A sliver whose face offset takes its depths near the far end: the edge
 * steps run one row past the last, beyond any int, and wrap there unused. */
TEST(TriangleDepth, SliverOffsetToTheFarEndDrawsAsTheReference) {
    // Truncated, the vertices are (62, 29), (59, 30) and (58, 30), so there is one row to draw.
    // The two edges store columns 61 and 60 in it, and with the right end left out the span is the
    // single pixel (60, 29).
    const double a[3] = {62.55515268997987, 29.720519170105877, 546550949.05819869},
                 b[3] = {59.547380095769796, 30.869906236457606, 677634796.02893305},
                 c[3] = {58.31514291034923, 30.910975537581511, 390472432.49735725};
    Device fast(kRenderBufferTrueColor, 96, 72), ref(kRenderBufferTrueColor, 96, 72);
    fast.rb->Triangle(fast.rb, a, b, c, kRed);
    zbRefTriFlat(ref.rb, a, b, c, kRed);
    const size_t n = size_t(96) * 72;
    EXPECT_EQ(std::memcmp(fast.rb->colourBuffer, ref.rb->colourBuffer, n * 4), 0);
    EXPECT_EQ(std::memcmp(fast.rb->depthBuffer, ref.rb->depthBuffer, n * 4), 0);
    // Two blank buffers would compare equal too, so the one pixel of the sliver is checked by
    // itself.
    EXPECT_EQ(fast.px(60, 29), rgbPixel(1, 0, 0));
}

/* --------------------------------------------------------- colour modes */

TEST(TriangleColour, IndexRowsAreHeldToTheColormap) {
    // The index is cut to a whole row and held to 0 .. 7. NaN goes to row 0, and 1e300 has to be
    // held rather than simply cast, since a cast of a value beyond int is undefined.
    Device d(kRenderBufferTrueColor, 30, 10);
    const double a[3] = {0, 0, 10}, b[3] = {9, 0, 10}, c[3] = {0, 9, 10};
    struct Case {
        double index;
        int row;
    } cases[] = {{4.9, 4}, {0, 0}, {100, 7}, {-3, 0}, {NAN, 0}, {1e300, 7}};
    for (const Case &k : cases) {
        d.rb->ClearDepth(d.rb);
        d.rb->TriangleIndex(d.rb, a, b, c, k.index);
        EXPECT_EQ(d.px(1, 1), rgbPixel(k.row / 7.0, 0.5, 1 - k.row / 7.0)) << k.index;
    }
}

TEST(TriangleColour, InterpolatedIndexClampsPerPixel) {
    Device d(kRenderBufferTrueColor, 64, 64);
    /* Along row 0 of a wide triangle the index runs 0 .. 13 over 26 pixels. */
    const double a[3] = {0, 0, 10}, b[3] = {26, 0, 10}, c[3] = {0, 26, 10};
    // The index grows by 0.5 per column. Held to 0 .. 7 at the vertices instead of at the pixels,
    // it would grow by 7 / 26, and column 3 would have 0.81 and show row 0 instead of row 1.
    d.rb->TriangleIndexInterp(d.rb, a, b, c, 0, 13, -0.7);
    EXPECT_EQ(d.px(0, 0), rgbPixel(0, 0.5, 1));
    EXPECT_EQ(d.px(25, 0), rgbPixel(1, 0.5, 0)); /* 12.5 and up: the last row */
    EXPECT_EQ(d.px(3, 0), rgbPixel(1 / 7.0, 0.5, 1 - 1 / 7.0)); /* 1.5 */
    EXPECT_EQ(d.px(0, 24), rgbPixel(0, 0.5, 1)); /* towards -0.7: row 0 */
}

TEST(TriangleColour, VertexColoursClampAfterInterpolation) {
    Device d(kRenderBufferTrueColor, 64, 64);
    const double r[3] = {-0.5, 1.5, -0.5}, g[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    ColorPlanes planes{r, g, b, 1, 3};
    const double a[3] = {0, 0, 10}, p1[3] = {40, 0, 10}, p2[3] = {0, 40, 10};
    d.rb->TriangleVertexColor(d.rb, a, p1, p2, &planes);
    EXPECT_EQ(d.px(0, 0), 0u);                 /* below 0: black */
    EXPECT_EQ(d.px(20, 0), rgbPixel(0.5, 0, 0)); /* half way: 0.5 */
    // Red grows by 0.05 per column from -0.5, so column 39 has 1.45 and is held to 1. Clamping the
    // vertex colours first would give 39 / 40 here, which is not full red.
    EXPECT_EQ(d.px(39, 0), rgbPixel(1, 0, 0)); /* beyond 1: full */
}

TEST(TriangleColour, VertexColoursAcrossACut) {
    /* A cut triangle shows the colours of the uncut one along the cut. */
    Device d(kRenderBufferTrueColor, 60, 60);
    Device e(kRenderBufferTrueColor, 60, 60);
    const double r[3] = {1, 0, 0}, g[3] = {0, 1, 0}, b[3] = {0, 0, 1};
    ColorPlanes planes{r, g, b, 1, 3};
    const double a[3] = {-20, 10, 10}, p1[3] = {40, 10, 10}, p2[3] = {10, 50, 10};
    d.rb->TriangleVertexColor(d.rb, a, p1, p2, &planes);
    // In the order top, left, bottom, right. The first vertex is at x = -20, so d cuts the face at
    // column 0 and e at column 10, and the two draw it from different pieces.
    int c[4] = {0, 10, 60, 60};
    RenderBufferSetClip(e.rb, c);
    e.rb->TriangleVertexColor(e.rb, a, p1, p2, &planes);
    for (int y = 12; y < 40; y += 7)
        for (int x = 12; x < 35; x += 5) {
            // The grid of sample points is a rectangle, and some of them may fall outside the
            // face.
            if (!d.drawn(x, y)) continue;
            uint32_t p = d.px(x, y), q = e.px(x, y);
            // Each byte of the pixel is compared by itself. A difference of 2 is allowed because
            // the pieces start from interpolated colours and can round differently.
            for (int s = 0; s < 24; s += 8) EXPECT_NEAR(int((p >> s) & 0xFF), int((q >> s) & 0xFF), 2) << x << "," << y;
        }
}

TEST(TriangleTexture, TexelsByTruncationAndIndexTextureMatches) {
    /* A 4 x 3 texture (rows x cols) whose texel k has red k / 11. */
    double red[12], green[12], blue[12];
    uint8_t idx[12];
    for (int k = 0; k < 12; ++k) {
        red[k] = k / 11.0;
        green[k] = blue[k] = 0;
        // The colormap has eight rows, so texels 8 to 11 use rows 0 to 3 again.
        idx[k] = static_cast<uint8_t>(k % 8);
    }
    ColorPlanes tex{red, green, blue, 4, 3};
    Device d(kRenderBufferTrueColor, 40, 40);
    const double a[3] = {0, 0, 10}, b[3] = {30, 0, 10}, c[3] = {0, 30, 10};
    /* Coordinates 2.99999 everywhere pick texel (row 2, column 2). */
    const double flat[6] = {2.99999, 2.99999, 2.99999, 2.99999, 2.99999, 2.99999};
    d.rb->TriangleTexture(d.rb, a, b, c, flat, &tex);
    // 2.99999 truncates to 2, where rounding would give 3. Texels lie row by row, three to a row,
    // so row 2, column 2 is texel 2 x 3 + 2 = 8.
    EXPECT_EQ(d.px(5, 5), rgbPixel(8 / 11.0, 0, 0));
    /* Coordinates beyond the image stay on its last texel; negative ones
     * stay inside it. */
    const double wild[6] = {-5, -7, 1e6, 3, 2, 1e6};
    d.rb->ClearDepth(d.rb);
    d.rb->TriangleTexture(d.rb, a, b, c, wild, &tex);
    /* The index texture draws what the colour texture of its colormap rows draws. */
    double ir[12], ig[12], ib[12];
    std::vector<double> map = testColormap();
    for (int k = 0; k < 12; ++k) {
        // The map is stored column by column: eight reds, then eight greens, then eight blues,
        // hence the steps of 8 and 16.
        ir[k] = map[idx[k]];
        ig[k] = map[idx[k] + 8];
        ib[k] = map[idx[k] + 16];
    }
    ColorPlanes asColours{ir, ig, ib, 4, 3};
    IndexTexture asIndices{idx, 4, 3};
    // The pairs run to 3 and to 4, the columns and rows of the texture, so that the face spans its
    // full width and height.
    const double coords[6] = {0, 0, 3, 0, 0, 4};
    Device e(kRenderBufferTrueColor, 40, 40), f(kRenderBufferTrueColor, 40, 40);
    e.rb->TriangleTexture(e.rb, a, b, c, coords, &asColours);
    f.rb->TriangleTextureIndex(f.rb, a, b, c, coords, &asIndices);
    EXPECT_EQ(std::memcmp(rbPixels32(e.rb), rbPixels32(f.rb), 40 * 40 * 4), 0);
    // The face covers 465 pixels (30 + 29 + ... + 1), so this rules out two blank buffers that
    // merely agree.
    EXPECT_GT(e.countDrawn(), 300);
    /* Index bytes beyond the colormap use its last row. */
    const uint8_t high[1] = {200};
    // With a single texel every coordinate is held to it, and its byte 200 to colormap row 7.
    IndexTexture one{high, 1, 1};
    Device g(kRenderBufferTrueColor, 40, 40);
    g.rb->TriangleTextureIndex(g.rb, a, b, c, coords, &one);
    EXPECT_EQ(g.px(2, 2), rgbPixel(1, 0.5, 0));
    /* An empty texture draws nothing. */
    IndexTexture none{high, 0, 5};
    Device h(kRenderBufferTrueColor, 40, 40);
    h.rb->TriangleTextureIndex(h.rb, a, b, c, coords, &none);
    EXPECT_EQ(h.countDrawn(), 0);
}

/* ---------------------------------------------- fast paths and reference */

namespace {

struct RandomTriangles {
    // The seed is fixed and compareRandom makes a new generator for each run, so every colour mode
    // gets the same triangles and a failure can be repeated.
    std::mt19937 rng{20240611};
    double coord(double hi) { return std::uniform_real_distribution<double>(0, hi)(rng); }
    void vertex(double v[3], int w, int h) {
        // x stays below the right bound and y below the bottom, so no vertex has to be cut and the
        // comparison is about set-up and spans rather than the clipper.
        v[0] = coord(w - 0.01);
        v[1] = coord(h);
        v[2] = coord(1e6);
    }
};

template <typename Fast, typename Ref>
void compareRandom(int kind, Fast fast, Ref ref) {
    // Neither device is cleared between triangles. Faces pile up over one another, so the depth
    // rule is compared as well as the pixels of each face.
    Device a(kind, 64, 48), b(kind, 64, 48);
    RandomTriangles r;
    for (int i = 0; i < 400; ++i) {
        double p[3][3];
        for (auto &v : p) r.vertex(v, 64, 48);
        // Both sides get the same array, so a draw function that changed p would give the
        // reference other vertices.
        fast(a.rb, p, i);
        ref(b.rb, p, i);
        const size_t n = 64 * 48;
        for (size_t e = 0; e < n; ++e) {
            uint32_t pa = kind == kRenderBufferTrueColor ? rbPixels32(a.rb)[e] : rbPixels8(a.rb)[e];
            uint32_t pb = kind == kRenderBufferTrueColor ? rbPixels32(b.rb)[e] : rbPixels8(b.rb)[e];
            // The buffers are compared after each triangle, so the first mismatch belongs to the
            // triangle just drawn. The return keeps it from being reported again for all those
            // that follow.
            if (pa != pb || a.rb->depthBuffer[e] != b.rb->depthBuffer[e]) {
                ADD_FAILURE() << "triangle " << i << " (" << p[0][0] << "," << p[0][1] << "," << p[0][2] << ") ("
                              << p[1][0] << "," << p[1][1] << "," << p[1][2] << ") (" << p[2][0] << "," << p[2][1]
                              << "," << p[2][2] << "): first mismatch at pixel " << e % 64 << "," << e / 64;
                return;
            }
        }
    }
}

}  // namespace

TEST(TriangleReference, FlatMatches) {
    compareRandom(
        kRenderBufferTrueColor,
        [](RB rb, double p[3][3], int i) {
            // The colour changes from one triangle to the next, so that a wrong owner of a pixel
            // shows. The same formula stands in the reference function below and has to be kept
            // equal to it.
            const double c[3] = {(i % 7) / 7.0, 0.25, 1 - (i % 5) / 5.0};
            rb->Triangle(rb, p[0], p[1], p[2], c);
        },
        [](RB rb, double p[3][3], int i) {
            const double c[3] = {(i % 7) / 7.0, 0.25, 1 - (i % 5) / 5.0};
            zbRefTriFlat(rb, p[0], p[1], p[2], c);
        });
}

TEST(TriangleReference, VertexColourMatches) {
    // Blue runs from -0.2 to 1.3, so the clamping at both ends is compared too.
    const double r[3] = {0, 1, 0.3}, g[3] = {1, 0.2, 0.6}, b[3] = {-0.2, 0.5, 1.3};
    ColorPlanes planes{r, g, b, 1, 3};
    compareRandom(
        kRenderBufferTrueColor, [&](RB rb, double p[3][3], int) { rb->TriangleVertexColor(rb, p[0], p[1], p[2], &planes); },
        [&](RB rb, double p[3][3], int) { zbRefTriVertexColor(rb, p[0], p[1], p[2], &planes); });
}

TEST(TriangleReference, InterpolatedIndexMatches) {
    // Indices -1 and 9 lie on either side of the eight colormap rows, so both limits are reached
    // inside the faces.
    compareRandom(
        kRenderBufferTrueColor, [](RB rb, double p[3][3], int i) { rb->TriangleIndexInterp(rb, p[0], p[1], p[2], -1, 9, i % 8); },
        [](RB rb, double p[3][3], int i) { zbRefTriIndexInterp(rb, p[0], p[1], p[2], -1, 9, i % 8); });
}

TEST(TriangleReference, ColourIndexFlatMatches) {
    // Indices run up to 299, beyond the colormap and beyond what the one-byte pixels of this
    // device can hold, so both sides must limit them alike.
    compareRandom(
        kRenderBufferIndexed, [](RB rb, double p[3][3], int i) { rb->TriangleIndex(rb, p[0], p[1], p[2], i % 300); },
        [](RB rb, double p[3][3], int i) { zbRefTriIndex8(rb, p[0], p[1], p[2], i % 300); });
}

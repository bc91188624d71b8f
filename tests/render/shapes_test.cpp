/* shapes_test.cpp — points, glyph bitmaps, polygon masks, circles, discs
 * and images of the true-colour device. */
#include <cmath>

#include "render_fixture.h"

using namespace rtest;

namespace {
const double kRed[3] = {1, 0, 0};
}

TEST(Point, BufferBoundsAndDepth) {
    Device d(kRenderBufferTrueColor, 10, 6);
    struct Case {
        double x, y, z;
        bool drawn;
        int px, py;
    } cases[] = {
        {9.5, 3, 10, true, 9, 3}, {10, 3, 10, false, 0, 0}, {-0.25, 3, 10, false, 0, 0},
        {4, 5.9, 10, true, 4, 5}, {4, 6, 10, false, 0, 0},  {2, 2, -2, false, 2, 2},
        {NAN, 2, 1, false, 0, 0},
    };
    for (const Case &c : cases) {
        d.rb->ClearDepth(d.rb);
        const double v[3] = {c.x, c.y, c.z};
        d.rb->Point(d.rb, v, kRed);
        EXPECT_EQ(d.countDrawn() == 1, c.drawn) << c.x << "," << c.y << "," << c.z;
        if (c.drawn) {
            EXPECT_EQ(d.depth(c.px, c.py), uint32_t(c.z));
        }
        const double black[3] = {0, 0, 0};
        d.rb->ClearColor(d.rb, black);
    }
    /* The index form looks the colormap up and goes through Point. */
    const double v[3] = {1, 1, 5};
    d.rb->ClearDepth(d.rb);
    d.rb->PointIndex(d.rb, v, 3);
    EXPECT_EQ(d.px(1, 1), rgbPixel(3 / 7.0, 0.5, 1 - 3 / 7.0));
}

TEST(Bump, AnchorClipAndDepth) {
    /* A 3 x 4 glyph whose anchor is column 1, row 3 (its bottom row). */
    const uint8_t data[12] = {1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1};
    BumpPtr bump = wm_CreateBump(3, 4, 1, 3, data);
    Device d(kRenderBufferTrueColor, 20, 20);
    const double v[3] = {10.7, 10.2, 50};
    d.rb->Bump(d.rb, v, bump, kRed);
    /* Top-left at (9, 7). */
    EXPECT_EQ(d.rowPixels(7), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(d.rowPixels(8), (std::vector<int>{10}));
    EXPECT_EQ(d.rowPixels(10), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(d.depth(10, 8), 50u);
    /* Anchored two rows above the clip's top: the first two rows go. */
    Device e(kRenderBufferTrueColor, 20, 20);
    const int clip[4] = {9, 0, 20, 20};
    RenderBufferSetClip(e.rb, clip);
    const double u[3] = {10.7, 10.2, 50}; /* top at row 7, two rows above the clip */
    e.rb->Bump(e.rb, u, bump, kRed);
    EXPECT_TRUE(e.rowPixels(7).empty());
    EXPECT_TRUE(e.rowPixels(8).empty());
    EXPECT_EQ(e.rowPixels(9), (std::vector<int>{10}));
    EXPECT_EQ(e.rowPixels(10), (std::vector<int>{9, 10, 11}));
    /* Null bump, and a bump wholly outside. */
    e.rb->Bump(e.rb, u, nullptr, kRed);
    const double far[3] = {-100, 3, 0};
    e.rb->Bump(e.rb, far, bump, kRed);
    DestroyBump(bump);
}

TEST(PolygonMask, BottomRowFirstPaddedAndOffset) {
    /* rect {10, 20, 12, 25}: 3 rows, pitch 8; mask row 0 is buffer row 12. */
    uint8_t mask[24] = {};
    for (int i = 0; i < 6; ++i) mask[0 * 8 + i] = 1; /* row 12: columns 20 .. 25 */
    mask[1 * 8 + 0] = 1;                             /* row 11: column 20 */
    mask[2 * 8 + 5] = 1;                             /* row 10: column 25 */
    mask[2 * 8 + 7] = 1;                             /* padding: column 27 */
    const int rect[4] = {10, 20, 12, 25};
    Device d(kRenderBufferTrueColor, 40, 20);
    d.rb->PolygonMask(d.rb, rect, 1000, mask, kRed);
    EXPECT_EQ(d.rowPixels(12), range(20, 25));
    EXPECT_EQ(d.rowPixels(11), (std::vector<int>{20}));
    EXPECT_EQ(d.rowPixels(10), (std::vector<int>{25, 27}));
    EXPECT_EQ(d.depth(20, 12), 2677u);
    Device e(kRenderBufferTrueColor, 40, 20);
    const int clip[4] = {11, 0, 20, 26};
    RenderBufferSetClip(e.rb, clip);
    e.rb->PolygonMask(e.rb, rect, 1000, mask, kRed);
    EXPECT_TRUE(e.rowPixels(10).empty());
    EXPECT_EQ(e.rowPixels(11), (std::vector<int>{20}));
    EXPECT_EQ(e.rowPixels(12), range(20, 25));
    e.rb->PolygonMask(e.rb, rect, 1000, nullptr, kRed);
}

TEST(Circle, OutlinePointsAndRings) {
    Device d(kRenderBufferTrueColor, 30, 30);
    const double c[3] = {10, 10, 5};
    d.rb->Circle(d.rb, c, 3, kRed, 1);
    for (auto p : {std::pair{13, 10}, {10, 13}, {13, 11}, {12, 12}, {7, 10}, {10, 7}, {8, 8}})
        EXPECT_TRUE(d.drawn(p.first, p.second)) << p.first << "," << p.second;
    EXPECT_FALSE(d.drawn(10, 10));
    EXPECT_FALSE(d.drawn(14, 10));
    EXPECT_EQ(d.depth(13, 10), 5u);
    /* Radius 0.5: one point; with width 3 a filled disc of radius 1. */
    Device e(kRenderBufferTrueColor, 30, 30);
    e.rb->Circle(e.rb, c, 0.5, kRed, 1);
    EXPECT_EQ(e.countDrawn(), 1);
    Device f(kRenderBufferTrueColor, 30, 30);
    f.rb->Circle(f.rb, c, 0.5, kRed, 3);
    EXPECT_TRUE(f.drawn(10, 10));
    EXPECT_TRUE(f.drawn(11, 10));
    EXPECT_TRUE(f.drawn(10, 9));
    EXPECT_FALSE(f.drawn(12, 10));
    /* Far left of the buffer: nothing. */
    Device g(kRenderBufferTrueColor, 30, 30);
    const double left[3] = {-20, 10, 5};
    g.rb->Circle(g.rb, left, 3, kRed, 1);
    const double huge[3] = {15, 15, 5};
    g.rb->Circle(g.rb, huge, 1e12, kRed, 1);
    EXPECT_EQ(g.countDrawn(), 0);
}

TEST(Disc, FilledRingAndBufferEdge) {
    Device d(kRenderBufferTrueColor, 100, 20);
    const double c[3] = {1, 5, 5};
    d.rb->Disc(d.rb, c, 3, 0, kRed);
    EXPECT_EQ(d.rowPixels(5), range(0, 4));
    EXPECT_EQ(d.rowPixels(2), range(0, 2)); /* row cy - j at i = 1: half length 1 */
    Device e(kRenderBufferTrueColor, 40, 40);
    const double m[3] = {20, 20, 5};
    e.rb->Disc(e.rb, m, 6, 3, kRed);
    EXPECT_FALSE(e.drawn(20, 20));
    EXPECT_FALSE(e.drawn(22, 20));
    EXPECT_TRUE(e.drawn(23, 20));
    EXPECT_TRUE(e.drawn(26, 20));
    EXPECT_FALSE(e.drawn(27, 20));
    /* Inner radius above the outer: filled to nothing but the outer ring's
     * rule (hole = outer). */
    const double n[3] = {20, 5, 5};
    e.rb->Disc(e.rb, n, 2, -4, kRed);
    EXPECT_TRUE(e.drawn(20, 5));
}

TEST(Image, WritesWithoutDepthAndStaysInTheBuffer) {
    Device d(kRenderBufferTrueColor, 20, 20);
    /* 2 x 2 indexed image, 1-based double rows 1, 2 / 3, 4 (column by column). */
    const double data[4] = {1, 3, 2, 4};
    RBImage img{2, 2, data, 0, nullptr, 0, 0};
    const double v0[3] = {0, 0, 10}, v1[3] = {19, 0, 10}, v2[3] = {0, 19, 10};
    d.rb->SetFaceOffsetBias(d.rb, 0);
    d.rb->Triangle(d.rb, v0, v1, v2, kRed);
    const int corners[8] = {2, 2, 2, 6, 6, 6, 6, 2};
    d.rb->ImageIndexed(d.rb, corners, &img);
    EXPECT_EQ(d.px(2, 2), rgbPixel(0, 0.5, 1));              /* row 0 */
    EXPECT_EQ(d.px(5, 2), rgbPixel(1 / 7.0, 0.5, 6 / 7.0));  /* row 1 */
    EXPECT_EQ(d.px(2, 5), rgbPixel(2 / 7.0, 0.5, 5 / 7.0));  /* row 2 */
    EXPECT_EQ(d.depth(3, 3), 10u);
    /* Corners beyond the buffer: only the buffer is written. */
    const int wide[8] = {-100, -50, -100, 300, 300, 300, 300, -50};
    d.rb->ImageIndexed(d.rb, wide, &img);
    const double rgbData[12] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    RBImage tc{2, 2, rgbData, 0, nullptr, 0, 0};
    d.rb->ImageTrueColor(d.rb, wide, &tc);
    EXPECT_EQ(d.px(10, 10), 0xFF0000u);
    /* The clip rectangle holds it too. */
    Device e(kRenderBufferTrueColor, 20, 20);
    const int clip[4] = {0, 0, 10, 10};
    RenderBufferSetClip(e.rb, clip);
    e.rb->ImageTrueColor(e.rb, wide, &tc);
    EXPECT_TRUE(e.drawn(9, 9));
    EXPECT_FALSE(e.drawn(10, 10));
}

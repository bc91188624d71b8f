/* line_test.cpp — the segment clipper, the one-pixel skeleton, wide lines,
 * interpolated lines, styled lines and their running phase, faulty ends,
 * and the fast line against the reference. */
#include <cmath>
#include <random>

#include "render/zb_reference.h"
#include "render_fixture.h"

using namespace rtest;

namespace {
const double kRed[3] = {1, 0, 0};
const double kBlue[3] = {0, 0, 1};
}  // namespace

/* ------------------------------------------------------------- clipping */

TEST(LineClip, Cases) {
    // The clip array runs top, left, bottom, right. The clipper works half a pixel inside it, so
    // that a cut end lands on the centre of the last pixel: right edge 60 gives 59.5, the centre
    // of pixel 59.
    Device d(kRenderBufferTrueColor, 100, 80);
    int clip[4] = {10, 20, 50, 60}; /* shrunk: L 20.5, R 59.5, T 10.5, B 49.5 */
    RenderBufferSetClip(d.rb, clip);
    struct Case {
        const char *name;
        double a[3], b[3];
        int result;
        double ea[3], eb[3];
        double t0, t1;
    } cases[] = {
        {"inside, bounds included", {20.5, 10.5, 3}, {59.5, 49.5, 9}, 0, {20.5, 10.5, 3}, {59.5, 49.5, 9}, -1, -1},
        {"both beyond the left side", {5, 12, 0}, {19, 40, 0}, 1, {}, {}, -1, -1},
        {"both behind", {30, 20, -1}, {40, 30, -5}, 1, {}, {}, -1, -1},
        {"second end past the right", {40.5, 20, 0}, {80.5, 20, 100}, 0, {40.5, 20, 0}, {59.5, 20, 47.5}, -1, 19.0 / 40},
        {"first end past the right", {80.5, 20, 100}, {40.5, 20, 0}, 0, {59.5, 20, 47.5}, {40.5, 20, 0}, 1 - 19.0 / 40,
         -1},
        {"through a corner only", {19.5, 48.5, 0}, {21.5, 50.5, 0}, 0, {20.5, 49.5, 0}, {20.5, 49.5, 0}, 0.5, 0.5},
        {"misses the rectangle", {0, 45, 0}, {30, 75, 0}, 1, {}, {}, -1, -1},
    };
    for (const Case &c : cases) {
        // The clipper moves the ends in place, so it gets copies of the table's values. Both
        // parameters start at -1, and an end that was not cut must leave its own at -1. Both are
        // measured from the first end as passed: in "first end past the right" the cut lies (80.5
        // - 59.5) / 40 = 21/40 along, which is 1 - 19/40.
        double a[3] = {c.a[0], c.a[1], c.a[2]}, b[3] = {c.b[0], c.b[1], c.b[2]}, t[2] = {-1, -1};
        ASSERT_EQ(zbClipSegment(d.rb, a, b, t), c.result) << c.name;
        // For a rejected segment only the result counts; the expected ends in the table are left
        // empty.
        if (c.result) continue;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[k], c.ea[k], 1e-9) << c.name << " first " << k;
            EXPECT_NEAR(b[k], c.eb[k], 1e-9) << c.name << " second " << k;
        }
        EXPECT_NEAR(t[0], c.t0, 1e-12) << c.name;
        EXPECT_NEAR(t[1], c.t1, 1e-12) << c.name;
    }
}

// A segment that passes through depth zero is shortened to the part in front. Here z runs from -10
// to 10, so the cut falls halfway, at (5, 2, 0), and the visible end stays where it was.
TEST(LineClip, NearCutMovesTheHiddenEndToDepthZero) {
    double a[3] = {0, 0, -10}, b[3] = {10, 4, 10}, t;
    ASSERT_EQ(zbClipSegmentNear(a, b, &t), 0);
    EXPECT_DOUBLE_EQ(a[0], 5);
    EXPECT_DOUBLE_EQ(a[1], 2);
    EXPECT_DOUBLE_EQ(a[2], 0);
    EXPECT_DOUBLE_EQ(b[2], 10);
    /* The moved end keeps its own colour: the near cut sets no clip
     * parameter. */
    Device d(kRenderBufferTrueColor, 20, 10);
    const double r[2] = {1, 0}, g[2] = {0, 0}, bl[2] = {0, 1};
    ColorPlanes planes{r, g, bl, 1, 2};
    // Depth reaches zero halfway between x 0.5 and 16.5, at 8.5, so pixel 8 is the first one
    // drawn. It has to be pure red; had the cut set a clip parameter, the colour there would
    // already be half way to blue.
    const double p[3] = {0.5, 2.5, -10}, q[3] = {16.5, 2.5, 10};
    d.rb->LineVertexColor(d.rb, p, q, &planes, 1);
    EXPECT_FALSE(d.drawn(7, 2));
    EXPECT_EQ(d.px(8, 2), rgbPixel(1, 0, 0));
    EXPECT_EQ(d.depth(8, 2), 0u);
}

// The result tells three situations apart: 1 for a crossing, 0 for no contact, and 2 for segments
// lying on the same line and overlapping, as 2..8 does inside 0..10.
TEST(LineClip, SegmentIntersect) {
    const double p1[2] = {0, 0}, p2[2] = {10, 0}, p3[2] = {5, -5}, p4[2] = {5, 5}, far1[2] = {20, -5}, far2[2] = {20, 5};
    double out[2], t;
    EXPECT_EQ(zbSegmentIntersect(p1, p2, p3, p4, out, &t), 1);
    EXPECT_DOUBLE_EQ(out[0], 5);
    EXPECT_DOUBLE_EQ(out[1], 0);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(zbSegmentIntersect(p1, p2, far1, far2, out, &t), 0);
    const double c3[2] = {2, 0}, c4[2] = {8, 0};
    EXPECT_EQ(zbSegmentIntersect(p1, p2, c3, c4, out, &t), 2);
}

/* ------------------------------------------------------------ one pixel */

TEST(LineFlat, DrawsFromTheUpperEnd) {
    Device d(kRenderBufferTrueColor, 30, 10);
    // Ends are truncated to pixels, so both lie in row 5, at columns 20 and 10. Both end pixels
    // are drawn, which makes 11 in all, and depth follows the position whichever end was passed
    // first.
    const double a[3] = {20.9, 5.1, 0}, b[3] = {10.2, 5.7, 100};
    d.rb->Line(d.rb, a, b, kRed, 1);
    EXPECT_EQ(d.rowPixels(5), range(10, 20));
    /* Drawn from (10, 5) with its depth 100 down to 0 at (20, 5). */
    EXPECT_EQ(d.depth(10, 5), 100u);
    EXPECT_EQ(d.depth(20, 5), 0u);
    EXPECT_EQ(d.countDrawn(), 11);
}

// The depth step is an integer, the difference divided by the number of steps and truncated toward
// zero. Over 9 steps a rise of 5 gives step 0 and the depth stays flat, while a fall of 100 gives
// -11, so the last pixel holds 100 - 99 = 1 and not the end's own depth.
TEST(LineFlat, DepthSteps) {
    struct Case {
        double z0, z1;
        uint32_t at[10];
    } cases[] = {
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {100, 0, {100, 89, 78, 67, 56, 45, 34, 23, 12, 1}},
    };
    for (const Case &c : cases) {
        // A new device for every case keeps the depths left by one line from deciding the pixels
        // of the next.
        Device d(kRenderBufferTrueColor, 20, 5);
        const double a[3] = {0.5, 2.5, c.z0}, b[3] = {9.5, 2.5, c.z1};
        d.rb->Line(d.rb, a, b, kRed, 1);
        for (int x = 0; x < 10; ++x) EXPECT_EQ(d.depth(x, 2), c.at[x]) << c.z1 << " at " << x;
    }
}

TEST(LineFlat, SinglePixelAndCornerCut) {
    Device d(kRenderBufferTrueColor, 100, 80);
    int clip[4] = {10, 20, 50, 60};
    RenderBufferSetClip(d.rb, clip);
    // The segment touches the shrunk rectangle at its corner (20.5, 49.5), so both ends are cut to
    // that one point. The flat line still draws the pixel.
    const double a[3] = {19.5, 48.5, 7}, b[3] = {21.5, 50.5, 7};
    d.rb->Line(d.rb, a, b, kRed, 1);
    EXPECT_EQ(d.countDrawn(), 1);
    EXPECT_TRUE(d.drawn(20, 49));
    // The same cut leaves the interpolating lines no step to divide by, and all three are expected
    // to draw nothing. This differs from the flat line on purpose of the test, so keep the two
    // halves apart.
    Device e(kRenderBufferTrueColor, 100, 80);
    RenderBufferSetClip(e.rb, clip);
    const double r[2] = {1, 0}, g[2] = {0, 1}, bl[2] = {0, 0};
    ColorPlanes planes{r, g, bl, 1, 2};
    e.rb->LineVertexColor(e.rb, a, b, &planes, 1);
    e.rb->LineIndexInterp(e.rb, a, b, 0, 7, 1);
    const double tex[4] = {0, 0, 1, 0};
    e.rb->LineTexture(e.rb, a, b, tex, &planes, 1);
    EXPECT_EQ(e.countDrawn(), 0);
}

TEST(LineInterp, IndexRowsAndLimit) {
    Device d(kRenderBufferTrueColor, 20, 5);
    const double a[3] = {0.5, 1.5, 0}, b[3] = {6.5, 1.5, 0};
    d.rb->LineIndexInterp(d.rb, a, b, 0, 3, 1);
    // The index gains 3 / 6 = 0.5 a pixel and is truncated to a row: 0, 0.5, 1, 1.5, 2, 2.5, 3
    // become these seven.
    const int rows[7] = {0, 0, 1, 1, 2, 2, 3};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(d.px(x, 1), rgbPixel(rows[x] / 7.0, 0.5, 1 - rows[x] / 7.0)) << x;
    /* Indices outside the colormap take its end rows. */
    const double c[3] = {0.5, 3.5, 0}, e[3] = {6.5, 3.5, 0};
    d.rb->LineIndexInterp(d.rb, c, e, -40, 400, 1);
    EXPECT_EQ(d.px(0, 3), rgbPixel(0, 0.5, 1));
    EXPECT_EQ(d.px(6, 3), rgbPixel(1, 0.5, 0));
}

TEST(LineInterp, ColoursFollowThePassedDirectionWhenTheCutSwapsEnds) {
    Device d(kRenderBufferTrueColor, 20, 20);
    const double r[2] = {1, 0}, g[2] = {0, 0}, b[2] = {0, 1};
    ColorPlanes planes{r, g, b, 1, 2};
    /* Steep, entering through the left side and leaving through the bottom. */
    const double first[3] = {-5, 2, 0}, second[3] = {5, 32, 0};
    d.rb->LineVertexColor(d.rb, first, second, &planes, 1);
    int topY = -1, bottomY = -1, topX = 0, bottomX = 0;
    // The scan goes row by row, so the first drawn pixel found is the top one and the last one
    // found is the bottom one.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (d.drawn(x, y)) {
                if (topY < 0) {
                    topY = y;
                    topX = x;
                }
                bottomY = y;
                bottomX = x;
            }
    ASSERT_GE(topY, 0);
    ASSERT_GT(bottomY, topY);
    const uint32_t top = d.px(topX, topY), bottom = d.px(bottomX, bottomY);
    // Red sits in bits 16 to 23 of the pixel and blue in the low byte.
    EXPECT_GT(top >> 16 & 0xFF, bottom >> 16 & 0xFF);
    EXPECT_LT(top & 0xFF, bottom & 0xFF);
}

TEST(LineTexture, TexelsAndIndexTexture) {
    // The texture is stored row by row, two rows of three, so row 1, column 0 is element 3, the
    // 0.6 expected below.
    double red[6] = {0, 0.2, 0.4, 0.6, 0.8, 1}, zero[6] = {};
    ColorPlanes tex{red, zero, zero, 2, 3};
    Device d(kRenderBufferTrueColor, 20, 5);
    const double a[3] = {0.5, 1.5, 0}, b[3] = {4.5, 1.5, 0};
    const double coords[4] = {0, 1, 2.9, 1}; /* row 1, columns 0 .. 2 */
    d.rb->LineTexture(d.rb, a, b, coords, &tex, 1);
    EXPECT_EQ(d.px(0, 1), rgbPixel(0.6, 0, 0));
    EXPECT_EQ(d.px(4, 1), rgbPixel(0.6, 0, 0)); /* steps of trunc(2 / 4) = 0: the drift */
    /* Coordinates outside the texture stay inside it. */
    const double wild[4] = {-50, -50, 5000, 5000};
    // No expectation follows this call; it is here to run the lookup with coordinates far outside
    // both sides.
    d.rb->LineTexture(d.rb, a, b, wild, &tex, 1);
    const uint8_t idx[6] = {0, 1, 2, 3, 4, 200};
    IndexTexture it{idx, 2, 3};
    Device e(kRenderBufferTrueColor, 20, 5);
    e.rb->LineTextureIndex(e.rb, a, b, coords, &it, 1);
    // The texel at row 1, column 0 holds index 3, which is looked up in the colormap.
    EXPECT_EQ(e.px(0, 1), rgbPixel(3 / 7.0, 0.5, 1 - 3 / 7.0));
}

/* ----------------------------------------------------------- wide lines */

TEST(LineWide, CopiesAcrossTheWidth) {
    // An empty list means that direction is not checked. Even widths put the extra copy on the
    // lower side: width 4 about column 10 covers 8 to 11. Width 65537 is 65536 + 1, so its low 16
    // bits leave 1, and zero or negative widths fall back to one pixel.
    struct Case {
        const char *name;
        double a[2], b[2];
        int width;
        std::vector<int> rows, cols; /* drawn rows of column 10, or columns of row 10 */
    } cases[] = {
        {"vertical width 4", {10.5, 5.5}, {10.5, 15.5}, 4, {}, {8, 9, 10, 11}},
        {"horizontal width 2", {2.5, 10.5}, {18.5, 10.5}, 2, {9, 10}, {}},
        {"horizontal width 3", {2.5, 10.5}, {18.5, 10.5}, 3, {9, 10, 11}, {}},
        {"low 16 bits 1", {2.5, 10.5}, {18.5, 10.5}, 65537, {10}, {}},
        {"negative width", {2.5, 10.5}, {18.5, 10.5}, -3, {10}, {}},
        {"zero width", {2.5, 10.5}, {18.5, 10.5}, 0, {10}, {}},
    };
    for (const Case &c : cases) {
        Device d(kRenderBufferTrueColor, 30, 30);
        const double a[3] = {c.a[0], c.a[1], 0}, b[3] = {c.b[0], c.b[1], 0};
        d.rb->Line(d.rb, a, b, kRed, c.width);
        if (!c.rows.empty()) {
            EXPECT_EQ(d.colPixels(10), c.rows) << c.name;
        }
        if (!c.cols.empty()) {
            EXPECT_EQ(d.rowPixels(10), c.cols) << c.name;
        }
    }
}

TEST(LineWide, DiagonalIsAsWideAsAsked) {
    Device d(kRenderBufferTrueColor, 60, 60);
    const double a[3] = {10, 10, 0}, b[3] = {50, 50, 0};
    d.rb->Line(d.rb, a, b, kRed, 5);
    /* Along a row the band is 5 x sqrt 2 pixels wide, about the line. */
    std::vector<int> row = d.rowPixels(30);
    // front() and back() on an empty vector are undefined, so the test has to stop here if nothing
    // was drawn.
    ASSERT_FALSE(row.empty());
    EXPECT_GE(row.size(), 6u);
    EXPECT_LE(row.size(), 8u);
    EXPECT_GE(row.front(), 26);
    EXPECT_LE(row.back(), 34);
    EXPECT_EQ(int(row.back() - row.front() + 1), int(row.size())); /* no holes */
}

// A NaN makes every ordered comparison false, so it can slip through range tests that look
// complete. The bad end is tried as first and as second, with thin and wide lines.
TEST(LineWide, FaultyEndsEndAndDrawNothing) {
    Device d(kRenderBufferTrueColor, 30, 30);
    const double bad[][3] = {{NAN, 5, 0}, {5, INFINITY, 0}, {5, 5, NAN}};
    const double ok[3] = {20, 20, 0};
    const LineStylePattern *dash = &LineStylePatternTable[1];
    for (const auto &v : bad)
        for (int w : {1, 7}) {
            d.rb->Line(d.rb, v, ok, kRed, w);
            d.rb->Line(d.rb, ok, v, kRed, w);
            d.rb->StyledLine(d.rb, v, ok, dash, kRed, nullptr, w);
            d.rb->LineIndexInterp(d.rb, ok, v, 0, 3, w);
        }
    EXPECT_EQ(d.countDrawn(), 0);
    /* Ends so large that half-pixel steps vanish: the walk still ends. */
    const double h0[3] = {1e17, 3, 0}, h1[3] = {-1e17, 1e17, 0};
    d.rb->Line(d.rb, h0, h1, kRed, 9);
    d.rb->StyledLine(d.rb, h0, h1, dash, kRed, nullptr, 9);
}

/* --------------------------------------------------------- styled lines */

TEST(LineStyled, DashesRunOnAcrossSegments) {
    Device d(kRenderBufferTrueColor, 50, 20);
    const LineStylePattern *dash = &LineStylePatternTable[1];
    // The phase is a global that outlives the device, so without this reset the result would
    // depend on which tests ran before.
    d.rb->ResetLinePattern(d.rb);
    const double a[3] = {0.5, 10.5, 0}, b[3] = {29.5, 10.5, 0}, c[3] = {40.5, 10.5, 0};
    d.rb->StyledLine(d.rb, a, b, dash, kRed, nullptr, 1);
    EXPECT_EQ(d.rowPixels(10), concat(range(4, 13), range(18, 27)));
    EXPECT_EQ(zbPatternPhase32, 1);
    d.rb->StyledLine(d.rb, b, c, dash, kRed, nullptr, 1);
    EXPECT_EQ(d.rowPixels(10), concat(concat(range(4, 13), range(18, 27)), range(32, 40)));
    EXPECT_EQ(zbPatternPhase32, 12);
}

TEST(LineStyled, ReversedSegmentCountsFromItsFirstEnd) {
    Device d(kRenderBufferTrueColor, 50, 20);
    d.rb->ResetLinePattern(d.rb);
    const double a[3] = {29.5, 10.5, 0}, b[3] = {0.5, 10.5, 0};
    d.rb->StyledLine(d.rb, a, b, &LineStylePatternTable[1], kRed, kBlue, 1);
    // Counting starts at pixel 29 and goes left, so the first dash covers 29 - 4 = 25 down to 16.
    // The gaps stay undrawn even though a second colour is passed.
    EXPECT_EQ(d.rowPixels(10), concat(range(2, 11), range(16, 25)));
    EXPECT_EQ(zbPatternPhase32, 1);
}

TEST(LineStyled, DottedNoneAndOnePixel) {
    Device d(kRenderBufferTrueColor, 20, 60);
    d.rb->ResetLinePattern(d.rb);
    const double a[3] = {5.5, 0.5, 0}, b[3] = {5.5, 40.5, 0};
    d.rb->StyledLine(d.rb, a, b, &LineStylePatternTable[2], kRed, nullptr, 1);
    EXPECT_EQ(d.colPixels(5), (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40}));
    // The three calls that follow draw nothing, each for another reason, and none may move the
    // phase: a pattern entry without dashes, a segment whose ends truncate to the same pixel (12,
    // 3), and one wholly left of the device.
    const int phase = zbPatternPhase32;
    const double c[3] = {10.5, 0.5, 0}, e[3] = {10.5, 40.5, 0};
    d.rb->StyledLine(d.rb, c, e, &LineStylePatternTable[4], kRed, nullptr, 1);
    const double p[3] = {12.2, 3.3, 0}, q[3] = {12.7, 3.9, 0};
    d.rb->StyledLine(d.rb, p, q, &LineStylePatternTable[0], kRed, nullptr, 1);
    EXPECT_EQ(zbPatternPhase32, phase);
    EXPECT_TRUE(d.colPixels(10).empty());
    EXPECT_TRUE(d.colPixels(12).empty());
    /* A segment clipped away leaves the phase too. */
    const double o1[3] = {-5, 3, 0}, o2[3] = {-9, 30, 0};
    d.rb->StyledLine(d.rb, o1, o2, &LineStylePatternTable[1], kRed, nullptr, 1);
    EXPECT_EQ(zbPatternPhase32, phase);
}

TEST(LineStyled, WideCopiesShareThePhaseAndHiddenPixelsCount) {
    Device d(kRenderBufferTrueColor, 50, 20);
    d.rb->ResetLinePattern(d.rb);
    const double a[3] = {0.5, 10.5, 0}, b[3] = {29.5, 10.5, 0};
    d.rb->StyledLine(d.rb, a, b, &LineStylePatternTable[1], kRed, nullptr, 3);
    EXPECT_EQ(d.rowPixels(9), d.rowPixels(10));
    EXPECT_EQ(d.rowPixels(11), d.rowPixels(10));
    EXPECT_EQ(d.rowPixels(10), concat(range(4, 13), range(18, 27)));
    // The phase moves on once for the whole line, not once per copy: three copies of 29 steps
    // would make 87, which leaves 3.
    EXPECT_EQ(zbPatternPhase32, 1);
    /* A triangle in front hides part of a dash; the dashes after it keep
     * their places. */
    Device e(kRenderBufferTrueColor, 50, 20);
    e.rb->SetFaceOffsetBias(e.rb, 0);
    const double t0[3] = {0, 0, 0}, t1[3] = {8, 0, 0}, t2[3] = {0, 20, 0};
    e.rb->Triangle(e.rb, t0, t1, t2, kBlue);
    e.rb->ResetLinePattern(e.rb);
    const double la[3] = {0.5, 10.5, 100}, lb[3] = {29.5, 10.5, 100};
    e.rb->StyledLine(e.rb, la, lb, &LineStylePatternTable[1], kRed, nullptr, 1);
    // Pixel 18 has phase 4 and opens the second dash, 17 is the last pixel of the gap, and 13
    // closes the first dash.
    EXPECT_EQ(e.px(18, 10), rgbPixel(1, 0, 0));
    EXPECT_EQ(e.px(17, 10), 0u);
    EXPECT_EQ(e.px(13, 10), rgbPixel(1, 0, 0));
}

/* ----------------------------------------------- fast line and reference */

TEST(LineReference, FlatMatches) {
    Device a(kRenderBufferTrueColor, 64, 48), b(kRenderBufferTrueColor, 64, 48);
    // The fixed seed repeats the same lines on each run with one standard library; another may map
    // the generator's numbers to different coordinates.
    std::mt19937 rng(77);
    // Coordinates stay between the centres of the outermost pixels, so clipping does not enter
    // into this comparison.
    std::uniform_real_distribution<double> x(0.5, 63.5), y(0.5, 47.5), z(0, 1e6);
    for (int i = 0; i < 600; ++i) {
        const double p[3] = {x(rng), y(rng), z(rng)}, q[3] = {x(rng), y(rng), z(rng)};
        // Lines that fall within a single pixel are left out of the comparison.
        if (int(p[0]) == int(q[0]) && int(p[1]) == int(q[1])) continue;
        const double c[3] = {(i % 9) / 9.0, 0.5, 0.25};
        a.rb->Line(a.rb, p, q, c, 1);
        zbRefLineFlat(b.rb, p, q, c);
        // Both devices keep their earlier lines, so later ones are also compared where they cross
        // older depths. Checking the full colour and depth buffers after every line makes the
        // failure name the line that caused it.
        for (size_t e = 0; e < 64 * 48; ++e)
            if (rbPixels32(a.rb)[e] != rbPixels32(b.rb)[e] || a.rb->depthBuffer[e] != b.rb->depthBuffer[e]) {
                FAIL() << "line " << i << " (" << p[0] << "," << p[1] << "," << p[2] << ")-(" << q[0] << "," << q[1]
                       << "," << q[2] << "): first mismatch at " << e % 64 << "," << e / 64;
            }
    }
}

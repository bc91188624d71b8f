/* lit_line_test.cpp — the lit line slots: unlit modes, the flat branches'
 * normals, a red light on white edges in every mode, the specular colour,
 * hidden and cut segments, styled and wide lit lines, and the per-pixel
 * line against the reference. */
#include <cstring>
#include <random>

#include "lighting_fixture.h"
#include "render/zb_reference.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

// The x span of 41 exceeds the y span of 16, so a one-pixel line steps by column, from 3 to 44.
// That gives the 42 pixels the tests below count. The depths 1000 to 9000 leave room for a nearer
// occluder at 10.
const double A[3] = {3.5, 4.5, 1000}, B[3] = {44.5, 20.5, 9000};
const double *const kSeg[2] = {A, B};
const double kUp[3] = {0, 0, 1};

// Compares colour and depth bit for bit, so a depth written differently fails even where the
// colours agree. The size is taken from a alone; both devices must have the same dimensions.
bool sameFrame(const Device &a, const Device &b) {
    const size_t n = size_t(a.rb->width) * a.rb->height;
    return std::memcmp(a.rb->colourBuffer, b.rb->colourBuffer, n * 4) == 0 &&
           std::memcmp(a.rb->depthBuffer, b.rb->depthBuffer, n * 4) == 0;
}

/* All drawn pixels, each as its red, green and blue bytes. */
template <typename Check>
void eachDrawn(const Device &d, Check &&check) {
    // Visits row by row, and by column within a row. A caller that looks for an extreme column
    // must therefore compare x itself, since the last pixel visited is the last of the bottom
    // drawn row, not necessarily the rightmost.
    for (int y = 0; y < d.rb->height; ++y)
        for (int x = 0; x < d.rb->width; ++x)
            if (d.drawn(x, y)) check(x, y, (d.px(x, y) >> 16) & 0xFF, (d.px(x, y) >> 8) & 0xFF, d.px(x, y) & 0xFF);
}

}  // namespace

TEST(LitLine, ModesOutsideOneToThreeDrawTheUnlitSlot) {
    const double rgb[3] = {0.3, 0.6, 0.9}, bg[3] = {1, 1, 0};
    const double r[2] = {1, 0}, g[2] = {0, 1}, b[2] = {0.2, 0.4};
    const ColorPlanes planes{r, g, b, 1, 2};
    const LineStylePattern *dashed = &LineStylePatternTable[1];
    // The value 9 lies above the three lit modes and must fall back to unlit drawing just as
    // kLightingNone does.
    for (int mode : {int(kLightingNone), 9}) {
        for (int width : {1, 3}) {
            LitScene s;
            s.facing(kSeg, 2, kUp);
            s.material.lightingMode = mode;
            // A new pair of devices for each mode and width. Within one pass the lines pile up on
            // the same two frames, so each later comparison also covers what the earlier calls
            // left in colour and depth.
            Device lit(kRenderBufferTrueColor, 48, 36), plain(kRenderBufferTrueColor, 48, 36);
            lit.rb->LitLine(lit.rb, A, B, rgb, width, s.g(), s.m(), s.v(), s.l());
            plain.rb->Line(plain.rb, A, B, rgb, width);
            // The ends are swapped here, so the fallback must also pass them on in the order
            // given; the line above ran from A to B.
            lit.rb->LitLineIndex(lit.rb, B, A, 3, width, s.g(), s.m(), s.v(), s.l());
            plain.rb->LineIndex(plain.rb, B, A, 3, width);
            EXPECT_TRUE(sameFrame(lit, plain)) << "LitLine, LitLineIndex " << mode;
            lit.rb->LitLineVertexColor(lit.rb, A, B, &planes, width, s.g(), s.m(), s.v(), s.l());
            plain.rb->LineVertexColor(plain.rb, A, B, &planes, width);
            lit.rb->LitLineIndexInterp(lit.rb, B, A, 0, 7, width, s.g(), s.m(), s.v(), s.l());
            plain.rb->LineIndexInterp(plain.rb, B, A, 0, 7, width);
            EXPECT_TRUE(sameFrame(lit, plain)) << "LitLineVertexColor, LitLineIndexInterp " << mode;
            // The phase is one global shared by both devices, and a styled line can move it. It is
            // set to the same value before each call of a pair, or the second line would start its
            // pattern where the first stopped.
            zbPatternPhase32 = 3;
            lit.rb->LitStyledLine(lit.rb, A, B, dashed, rgb, bg, width, s.g(), s.m(), s.v(), s.l());
            // Saved before the plain call, which works on the same global and would overwrite it.
            const int litPhase = zbPatternPhase32;
            zbPatternPhase32 = 3;
            plain.rb->StyledLine(plain.rb, A, B, dashed, rgb, bg, width);
            EXPECT_EQ(litPhase, zbPatternPhase32);
            zbPatternPhase32 = 11;
            lit.rb->LitStyledLineIndex(lit.rb, B, A, dashed, 2, 5, width, s.g(), s.m(), s.v(), s.l());
            zbPatternPhase32 = 11;
            plain.rb->StyledLineIndex(plain.rb, B, A, dashed, 2, 5, width);
            EXPECT_TRUE(sameFrame(lit, plain)) << "styled " << mode;
        }
    }
}

TEST(LitLine, FlatBranchesTakeTheirNormalsByHand) {
    /* Vertex normals (1, 0, 0.5) and (-1, 0, 0.5) sum to (0, 0, 1): the
     * flat lit line is lit head-on (Kd only: the colour x 0.8), which
     * either normal alone would not give. */
    LitScene s;
    s.facing(kSeg, 2, kUp);
    // Ambient and specular strengths are 0, so the result is the colour times the diffuse 0.8
    // times the cosine to the light. With the summed normal the cosine is 1.
    s.material = {kLightingFlat, kBackFaceLit, 0.0, 0.8, 0.0, 1.0, 1};
    s.geometry.normals[0][0] = 1;
    s.geometry.normals[0][2] = 0.5;
    s.geometry.normals[1][0] = -1;
    s.geometry.normals[1][2] = 0.5;
    s.geometry.faceNormal[2] = -1; /* flat colour lines ignore it */
    const double grey[3] = {0.5, 0.5, 0.5};
    Device line(kRenderBufferTrueColor, 48, 36), styled(kRenderBufferTrueColor, 48, 36);
    line.rb->LitLine(line.rb, A, B, grey, 1, s.g(), s.m(), s.v(), s.l());
    styled.rb->LitStyledLine(styled.rb, A, B, &LineStylePatternTable[0], grey, grey, 1, s.g(), s.m(), s.v(), s.l());
    int n = 0;
    // 0.5 x 0.8 x 255 is 102. The expected value is worked out here by hand, not by the lighting
    // code under test.
    const int grey8 = int(0.5 * 0.8 * 255.0);
    for (const Device *d : {&line, &styled})
        eachDrawn(*d, [&](int, int, int r, int g, int b) {
            ++n;
            EXPECT_EQ(r, grey8);
            EXPECT_EQ(g, grey8);
            EXPECT_EQ(b, grey8);
        });
    // The count matters because the checks above run only for drawn pixels: two empty frames would
    // pass them. Each line covers the 42 columns from 3 to 44.
    EXPECT_EQ(n, 2 * 42);
    /* Flat vertex colours use the face normal and vertex 0 for both ends:
     * face normal up lights them; vertex normals down would not. */
    s.geometry.faceNormal[2] = 1;
    s.geometry.normals[0][2] = s.geometry.normals[1][2] = -1;
    s.geometry.normals[0][0] = s.geometry.normals[1][0] = 0;
    const double r[2] = {1, 0}, g[2] = {0, 0}, b[2] = {0, 1};
    const ColorPlanes planes{r, g, b, 1, 2};
    // The expected frame comes from the unlit vertex colour line, given end colours already scaled
    // by 0.8. Comparing whole frames checks the interpolation between the ends and the depths as
    // well.
    Device vc(kRenderBufferTrueColor, 48, 36), want(kRenderBufferTrueColor, 48, 36);
    vc.rb->LitLineVertexColor(vc.rb, A, B, &planes, 1, s.g(), s.m(), s.v(), s.l());
    const double lr[2] = {0.8, 0}, lg[2] = {0, 0}, lb[2] = {0, 0.8};
    const ColorPlanes lit{lr, lg, lb, 1, 2};
    want.rb->LineVertexColor(want.rb, A, B, &lit, 1);
    EXPECT_TRUE(sameFrame(vc, want));
}

TEST(LitLine, RedLightOnWhiteEdgesLeavesOnlyRedInEveryMode) {
    /* A colormap of white rows; a red light and no ambient light. */
    for (int mode : {int(kLightingFlat), int(kLightingGouraud), int(kLightingPhong)}) {
        LitScene s;
        s.facing(kSeg, 2, kUp);
        // The light's green and blue are 0, so diffuse and specular terms can add only red,
        // whatever the edge colour. The ambient strength stays at 0.3, and it is the black ambient
        // colour below that keeps that term out.
        s.light(0.3, 0.1, 1, kLightInfinite, 1, 0, 0);
        s.ambient = {{0, 0, 0}};
        s.material = {mode, kBackFaceLit, 0.3, 0.7, 0.5, 0.5, 4};
        // Tilts the normal at B only, so that the two ends are lit differently and the modes that
        // interpolate have something to vary.
        s.geometry.normals[1][1] = 0.7;
        Device idx(kRenderBufferTrueColor, 48, 36, 1), one(kRenderBufferTrueColor, 48, 36, 1);
        const double white[3] = {1, 1, 1};
        const double whiteRow[3] = {1, 1, 1};
        // Only idx needs the colormap, as the other device is handed white directly. It holds a
        // single row, so both ends of the index line use index 0.
        wm_SetColortableColormap(idx.ct, whiteRow, 1);
        idx.rb->LitLineIndexInterp(idx.rb, A, B, 0, 0, 1, s.g(), s.m(), s.v(), s.l());
        one.rb->LitLine(one.rb, A, B, white, 1, s.g(), s.m(), s.v(), s.l());
        for (const Device *d : {&idx, &one}) {
            int reds = 0;
            eachDrawn(*d, [&](int, int, int r, int g, int b) {
                reds += r > 0;
                EXPECT_EQ(g, 0);
                EXPECT_EQ(b, 0);
            });
            // Each of the 42 pixels must keep some red; without this a wholly black line would
            // satisfy the two zero checks.
            EXPECT_EQ(reds, 42) << "mode " << mode;
        }
    }
}

TEST(LitLine, SpecularReflectanceWhiteOrColormapColour) {
    /* Head-on highlight only: the pixel is the specular colour. */
    struct Case {
        // At reflectance 1 the highlight is white; at 0 it takes the edge's own colour, here that
        // of colormap index 2, expected as (2/7, 0.5, 5/7).
        double reflectance;
        uint32_t want;
    } cases[] = {{1.0, rgbPixel(1, 1, 1)}, {0.0, rgbPixel(2 / 7.0, 0.5, 5 / 7.0)}};
    for (const Case &c : cases)
        for (int mode : {int(kLightingFlat), int(kLightingGouraud), int(kLightingPhong)}) {
            LitScene s;
            s.facing(kSeg, 2, kUp);
            s.material = {mode, kBackFaceLit, 0.0, 0.0, 1.0, c.reflectance, 3};
            // Each normal has length 0.5, so the Gouraud and Phong lines must not depend on its
            // length: taken raw, the cosine 0.5 to the exponent 3 would give a highlight of 0.125
            // instead of 1.
            s.geometry.normals[0][2] = s.geometry.normals[1][2] = 0.5; /* sum still head-on */
            Device d(kRenderBufferTrueColor, 48, 36);
            // Both ends use index 2, so interpolation cannot change the index and one pixel value
            // holds for the whole line.
            d.rb->LitLineIndexInterp(d.rb, A, B, 2, 2, 1, s.g(), s.m(), s.v(), s.l());
            int n = 0;
            eachDrawn(d, [&](int x, int y, int, int, int) {
                ++n;
                EXPECT_EQ(d.px(x, y), c.want) << "mode " << mode << " reflectance " << c.reflectance;
            });
            EXPECT_EQ(n, 42);
        }
}

TEST(LitLine, HiddenPixelsStillAdvanceAndCutEndsAreLitWhereTheyAre) {
    LitScene s;
    s.facing(kSeg, 2, kUp);
    // A local light and unequal normals make the shade depend on the place along the line, so a
    // step skipped behind the square would show in the pixels after it.
    s.light(0.1, 0.2, 0.3, kLightLocal);
    s.material = {kLightingPhong, kBackFaceLit, 0.1, 0.8, 0.5, 0.5, 6};
    s.geometry.normals[1][0] = 1;
    const double rgb[3] = {0.9, 0.7, 0.2};
    Device hidden(kRenderBufferTrueColor, 48, 36), open(kRenderBufferTrueColor, 48, 36);
    /* A nearer square over columns 15 to 25. */
    for (int y = 0; y < 36; ++y)
        for (int x = 15; x <= 25; ++x) hidden.rb->depthBuffer[size_t(y) * 48 + x] = 10;
    hidden.rb->LitLine(hidden.rb, A, B, rgb, 1, s.g(), s.m(), s.v(), s.l());
    open.rb->LitLine(open.rb, A, B, rgb, 1, s.g(), s.m(), s.v(), s.l());
    int visible = 0;
    eachDrawn(open, [&](int x, int y, int, int, int) {
        if (x >= 15 && x <= 25) {
            EXPECT_EQ(hidden.px(x, y), hidden.background);
        } else {
            ++visible;
            EXPECT_EQ(hidden.px(x, y), open.px(x, y)) << x << "," << y;
        }
    });
    // The square hides 11 of the 42 columns, which leaves 31 to compare.
    EXPECT_GT(visible, 25);
    /* The far end cut at column 30: the last pixel drawn is lit from the
     * position and normal interpolated to the cut, so it matches the uncut
     * line there to within the step's rounding. */
    Device cut(kRenderBufferTrueColor, 48, 36);
    // The third value bounds the rows and the fourth the columns, both exclusive: 31 keeps column
    // 30 as the last.
    const int clip[4] = {0, 0, 36, 31};
    RenderBufferSetClip(cut.rb, clip);
    cut.rb->LitLine(cut.rb, A, B, rgb, 1, s.g(), s.m(), s.v(), s.l());
    int lastX = -1, lastY = -1;
    eachDrawn(cut, [&](int x, int y, int, int, int) {
        if (x > lastX) lastX = x, lastY = y;
    });
    ASSERT_EQ(lastX, 30);
    // The line steps by column, so column 30 of the uncut line holds exactly one pixel to compare
    // with.
    const std::vector<int> rows = open.colPixels(30);
    ASSERT_EQ(rows.size(), 1u);
    // Compares the blue, green and red bytes in turn, each to within 2 levels. Exact equality is
    // not asked, because the cut line steps from A to a different end.
    for (int sh : {0, 8, 16})
        EXPECT_NEAR(double((cut.px(lastX, lastY) >> sh) & 0xFF), double((open.px(30, rows[0]) >> sh) & 0xFF), 2.0);
}

TEST(LitLine, StyledAndWideLitLinesStepThePixelsOfTheUnlitOnes) {
    const double rgb[3] = {0.2, 0.9, 0.4};
    for (int mode : {int(kLightingGouraud), int(kLightingPhong)})
        for (int width : {1, 4}) {
            LitScene s;
            s.facing(kSeg, 2, kUp);
            s.material.lightingMode = mode;
            Device lit(kRenderBufferTrueColor, 48, 36), plain(kRenderBufferTrueColor, 48, 36);
            zbPatternPhase32 = 5;
            lit.rb->LitStyledLine(lit.rb, A, B, &LineStylePatternTable[3], rgb, nullptr, width, s.g(), s.m(), s.v(),
                                  s.l());
            const int phase = zbPatternPhase32;
            zbPatternPhase32 = 5;
            plain.rb->StyledLine(plain.rb, A, B, &LineStylePatternTable[3], rgb, nullptr, width);
            EXPECT_EQ(phase, zbPatternPhase32) << mode << " width " << width;
            // Only coverage is compared, since lighting changes the colours.
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 48; ++x) ASSERT_EQ(lit.drawn(x, y), plain.drawn(x, y)) << x << "," << y;
            /* Nothing to draw: no bits, and one pixel, leave the phase. */
            zbPatternPhase32 = 7;
            lit.rb->LitStyledLine(lit.rb, A, B, &LineStylePatternTable[4], rgb, nullptr, 1, s.g(), s.m(), s.v(), s.l());
            lit.rb->LitStyledLine(lit.rb, A, A, &LineStylePatternTable[0], rgb, nullptr, 1, s.g(), s.m(), s.v(), s.l());
            EXPECT_EQ(zbPatternPhase32, 7);
            /* Wide lit index lines cover the unlit one's pixels. */
            Device wl(kRenderBufferTrueColor, 48, 36), wp(kRenderBufferTrueColor, 48, 36);
            // Fresh devices, because lit and plain already hold the styled lines and their pixels
            // would be counted too.
            wl.rb->LitLineIndexInterp(wl.rb, A, B, 1, 6, width, s.g(), s.m(), s.v(), s.l());
            wp.rb->LineIndexInterp(wp.rb, A, B, 1, 6, width);
            EXPECT_EQ(wl.countDrawn(), wp.countDrawn());
        }
}

TEST(LitLine, ColourIndexDeviceLeavesTheLitSlotsEmpty) {
    LitScene s;
    s.facing(kSeg, 2, kUp);
    Device d(kRenderBufferIndexed, 48, 36);
    const double rgb[3] = {1, 1, 1};
    // The slots are called with no null check, so they must be callable on this device and simply
    // draw nothing.
    d.rb->LitLine(d.rb, A, B, rgb, 1, s.g(), s.m(), s.v(), s.l());
    d.rb->LitLineIndexInterp(d.rb, A, B, 1, 2, 1, s.g(), s.m(), s.v(), s.l());
    EXPECT_EQ(d.countDrawn(), 0);
}

TEST(LitLineReference, PerPixelLineMatches) {
    Device a(kRenderBufferTrueColor, 64, 48), b(kRenderBufferTrueColor, 64, 48);
    // The fixed seed repeats the same segments from run to run, so a reported segment number can
    // be found again with the same standard library.
    std::mt19937 rng(20240708);
    auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const double rgb[3] = {0.8, 0.6, 0.3};
    // Both frames keep the earlier segments, so later ones also meet occupied depths and are
    // partly hidden.
    for (int i = 0; i < 400; ++i) {
        /* Ends inside the shrunk clip rectangle, so nothing is cut. */
        double p[2][3];
        for (auto &v : p) {
            v[0] = u(0.5, 63.5);
            v[1] = u(0.5, 47.5);
            v[2] = u(0, 1e6);
        }
        LitScene s;
        const double *const seg[2] = {p[0], p[1]};
        s.facing(seg, 2, kUp);
        for (int k = 0; k < 2; ++k) {
            // Only x and y are varied; z keeps the 1 from kUp, so no normal can be zero.
            s.geometry.normals[k][0] = u(-1, 1);
            s.geometry.normals[k][1] = u(-1, 1);
        }
        // One local and one infinite light, so a direction that changes from pixel to pixel and a
        // constant one are both exercised.
        s.light(0.5, 0.2, 0.4, kLightLocal, 1, 0.8, 0.6).addLight(-0.3, 0.5, 1, kLightInfinite, 0.3, 0.3, 0.9);
        s.material = {kLightingPhong, kBackFaceReverseLit, 0.2, 0.7, 0.6, 0.4, 8};
        a.rb->LitLine(a.rb, p[0], p[1], rgb, 1, s.g(), s.m(), s.v(), s.l());
        zbRefLinePhong(b.rb, p[0], p[1], rgb, s.g(), s.m(), s.v(), s.l());
        for (size_t e = 0; e < 64 * 48; ++e)
            if (rbPixels32(a.rb)[e] != rbPixels32(b.rb)[e] || a.rb->depthBuffer[e] != b.rb->depthBuffer[e]) {
                ADD_FAILURE() << "segment " << i << " (" << p[0][0] << "," << p[0][1] << ") (" << p[1][0] << ","
                              << p[1][1] << "): first mismatch at pixel " << e % 64 << "," << e / 64;
                // Stops at the first mismatch, as the frames accumulate and the same pixel could
                // be reported again for the segments that follow.
                return;
            }
    }
    // Guards against agreement between two nearly empty frames.
    EXPECT_GT(a.countDrawn(), 1000);
}

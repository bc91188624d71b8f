/* index8_test.cpp — the colour-index device: index bytes, palette indices
 * of colours, dithered vertex colours, lines that shrink to one pixel,
 * styled lines, shapes and images. */
#include "render_fixture.h"

using namespace rtest;

TEST(Index8, TriangleBytes) {
    Device d(kRenderBufferIndexed, 20, 20);
    const double a[3] = {0, 0, 10}, b[3] = {10, 0, 10}, c[3] = {0, 10, 10};
    struct Case {
        // The index is cut to an integer and its low byte kept: 4.9 gives 4, 260 - 256 gives 4,
        // and -1 gives 255. NaN gives 0.
        double index;
        int byte;
    } cases[] = {{4.9, 4}, {260, 4}, {-1, 255}, {NAN, 0}};
    for (const Case &k : cases) {
        // The same triangle is drawn at the same depth, 10, in each round, so the depths are
        // cleared to let each result stand on its own.
        d.rb->ClearDepth(d.rb);
        d.rb->TriangleIndex(d.rb, a, b, c, k.index);
        EXPECT_EQ(d.px(1, 1), uint32_t(k.byte)) << k.index;
    }
    /* Interpolated: 255.5 writes 255, 256 writes 0. */
    d.rb->ClearDepth(d.rb);
    // Equal values at the three corners make the interpolation constant, so only the conversion to
    // a byte shows: 255.5 is cut to 255, and 256 has a low byte of 0.
    d.rb->TriangleIndexInterp(d.rb, a, b, c, 255.5, 255.5, 255.5);
    EXPECT_EQ(d.px(1, 1), 255u);
    d.rb->ClearDepth(d.rb);
    d.rb->TriangleIndexInterp(d.rb, a, b, c, 256, 256, 256);
    EXPECT_EQ(d.px(1, 1), 0u);
}

TEST(Index8, ColoursBecomePaletteIndices) {
    Device d(kRenderBufferIndexed, 20, 20, 64);
    const double fixed[6] = {0, 0, 0, 1, 1, 1};
    // The fixed colours follow the 64 colormap rows: black takes index 64 and white 64 + 1 = 65,
    // the byte expected for both the triangle and the point.
    wm_SetColortableFixedColors(d.ct, fixed, 2);
    const double white[3] = {1, 1, 1};
    const double a[3] = {0, 0, 10}, b[3] = {10, 0, 10}, c[3] = {0, 10, 10};
    d.rb->Triangle(d.rb, a, b, c, white);
    EXPECT_EQ(d.px(1, 1), 65u);
    // The point falls in pixel (15, 15), outside the triangle, so its byte cannot be left over
    // from the first draw.
    const double p[3] = {15.5, 15.5, 0};
    d.rb->Point(d.rb, p, white);
    EXPECT_EQ(d.px(15, 15), 65u);
}

TEST(Index8, VertexColoursAreDitheredPerVertex) {
    Device d(kRenderBufferIndexed, 40, 40);
    /* Vertex colours equal to colormap rows 0, 7 and 7: dithered to those. */
    const double r[3] = {0, 1, 1}, g[3] = {0.5, 0.5, 0.5}, b[3] = {1, 0, 0};
    // The planes hold one component each: vertex 0 is (0, 0.5, 1), and vertices 1 and 2 are (1,
    // 0.5, 0).
    ColorPlanes planes{r, g, b, 1, 3};
    const double a[3] = {0, 0, 10}, p1[3] = {28, 0, 10}, p2[3] = {0, 28, 10};
    d.rb->TriangleVertexColor(d.rb, a, p1, p2, &planes);
    EXPECT_EQ(d.px(0, 0), 0u);
    // Indices, not colours, are interpolated after the dithering: 14 of 28 pixels from 0 to 7 is
    // about 3.5, cut to 3.
    EXPECT_EQ(d.px(0, 14), 3u);
    EXPECT_EQ(d.px(14, 0), 3u); /* half way from 0 to 7 */
    /* Equal colours still go through the interpolated slot. */
    const double r2[3] = {1, 1, 1}, b2[3] = {0, 0, 0};
    ColorPlanes same{r2, g, b2, 1, 3};
    d.rb->ClearDepth(d.rb);
    d.rb->TriangleVertexColor(d.rb, a, p1, p2, &same);
    EXPECT_EQ(d.px(5, 5), 7u);
}

TEST(Index8, LinesThatShrinkToOnePixel) {
    Device d(kRenderBufferIndexed, 20, 20);
    // Both ends fall in pixel (5, 5), since 5.2 and 5.8 are cut to 5, as are 5.3 and 5.9. The line
    // has no length in pixels but must still draw one.
    const double a[3] = {5.2, 5.3, 0}, b[3] = {5.8, 5.9, 0};
    d.rb->LineIndex(d.rb, a, b, 3, 1);
    EXPECT_EQ(d.px(5, 5), 3u);
    const double c[3] = {7.2, 5.3, 0}, e[3] = {7.8, 5.9, 0};
    d.rb->LineIndexInterp(d.rb, c, e, 4, 6, 1);
    // The single pixel takes the value of the first end, 4, not the mean 5 or the last value 6.
    EXPECT_EQ(d.px(7, 5), 4u);
    const uint8_t idx[4] = {1, 2, 5, 6};
    IndexTexture tex{idx, 2, 2};
    const double coords[4] = {1, 1, 0, 0};
    const double f[3] = {9.2, 5.3, 0}, g[3] = {9.8, 5.9, 0};
    d.rb->LineTextureIndex(d.rb, f, g, coords, &tex, 1);
    // The first end again: its coordinates (1, 1) pick the last texel, 6, while the other end's
    // (0, 0) would give 1.
    EXPECT_EQ(d.px(9, 5), 6u);
    EXPECT_EQ(d.countDrawn(), 3);
}

TEST(Index8, InterpolatedLineAndStyledLine) {
    Device d(kRenderBufferIndexed, 50, 20);
    const double a[3] = {0.5, 1.5, 0}, b[3] = {6.5, 1.5, 0};
    d.rb->LineIndexInterp(d.rb, a, b, 0, 3, 1);
    // From 0 to 3 over six steps is 0.5 a pixel: 0, 0.5, 1, 1.5, 2, 2.5, 3, each cut to an
    // integer.
    const int bytes[7] = {0, 0, 1, 1, 2, 2, 3};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(d.px(x, 1), uint32_t(bytes[x])) << x;
    /* Only foreground dashes, with the colour-index phase. */
    d.rb->ResetLinePattern(d.rb);
    // Set after the reset as a marker: it must still be 5 after the line, which shows that this
    // device advances only zbPatternPhase8.
    zbPatternPhase32 = 5;
    const double s[3] = {0.5, 10.5, 0}, e[3] = {29.5, 10.5, 0};
    d.rb->StyledLineIndex(d.rb, s, e, &LineStylePatternTable[1], 6, 2, 1);
    // The 30 pixels start with a gap of 4, then repeat 10 drawn and 4 left out; the gaps stay
    // undrawn.
    EXPECT_EQ(d.rowPixels(10), concat(range(4, 13), range(18, 27)));
    EXPECT_EQ(d.px(4, 10), 6u);
    EXPECT_EQ(zbPatternPhase8, 1);
    EXPECT_EQ(zbPatternPhase32, 5);
    /* The colour front end with a background colour draws only the dashes. */
    const double fg[3] = {1, 0.5, 0}, bg[3] = {0, 0.5, 1};
    const double s2[3] = {0.5, 12.5, 0}, e2[3] = {29.5, 12.5, 0};
    // Without this reset the second line would carry on from the phase the first one left, and its
    // dashes would not fall on the same columns.
    d.rb->ResetLinePattern(d.rb);
    d.rb->StyledLine(d.rb, s2, e2, &LineStylePatternTable[1], fg, bg, 1);
    EXPECT_EQ(d.rowPixels(12), concat(range(4, 13), range(18, 27)));
    /* Wide colour-index lines copy themselves too. */
    const double w0[3] = {2.5, 16.5, 0}, w1[3] = {20.5, 16.5, 0};
    d.rb->LineIndex(d.rb, w0, w1, 2, 3);
    // Column 10 lies inside a dash of both styled lines, hence rows 10 and 12; the line of width 3
    // centred on row 16 adds rows 15 to 17.
    EXPECT_EQ(d.colPixels(10), concat(std::vector<int>{10, 12}, range(15, 17)));
}

TEST(Index8, ShapesAndImage) {
    Device d(kRenderBufferIndexed, 40, 40);
    const double c[3] = {10, 10, 5};
    d.rb->CircleIndex(d.rb, c, 3, 5, 1);
    // Centre 10 plus radius 3 puts this pixel on the circle's rightmost point.
    EXPECT_EQ(d.px(13, 10), 5u);
    const double centre[3] = {30, 30, 5};
    d.rb->DiscIndex(d.rb, centre, 3, 0, 6);
    EXPECT_EQ(d.px(30, 30), 6u);
    uint8_t mask[4] = {1, 1, 0, 0};
    // The order is top, left, bottom, right with both ends included: row 20, columns 5 to 6. The
    // first two mask bytes cover these two pixels, and 4.7 is cut to 4.
    const int rect[4] = {20, 5, 20, 6};
    d.rb->PolygonMaskIndex(d.rb, rect, 0, mask, 4.7);
    EXPECT_EQ(d.px(5, 20), 4u);
    EXPECT_EQ(d.px(6, 20), 4u);
    const uint8_t glyph[1] = {1};
    BumpPtr bump = wm_CreateBump(1, 1, 0, 0, glyph);
    const double anchor[3] = {2, 30, 0};
    d.rb->BumpIndex(d.rb, anchor, bump, 2);
    EXPECT_EQ(d.px(2, 30), 2u);
    DestroyBump(bump);
    /* uint8 image data are 0-based rows. */
    const uint8_t data[1] = {6};
    RBImage img{1, 1, data, 1, nullptr, 0, 0};
    const int corners[8] = {0, 0, 0, 2, 2, 2, 2, 0};
    d.rb->ImageIndexed(d.rb, corners, &img);
    EXPECT_EQ(d.px(1, 1), 6u);
    d.rb->ImageTrueColor(d.rb, corners, &img); /* empty in this kind */
    EXPECT_EQ(d.px(1, 1), 6u);
}

TEST(Index8, TexturesWriteIndexBytesOrDitheredColours) {
    Device d(kRenderBufferIndexed, 40, 40);
    /* Index texture: the texel's byte itself; held to the texture. */
    const uint8_t idx[4] = {1, 2, 5, 6};
    IndexTexture tex{idx, 2, 2};
    const double a[3] = {0, 0, 10}, b[3] = {30, 0, 10}, c[3] = {0, 30, 10};
    // Each vertex has a pair of coordinates; 1.5 is cut to 1 in both directions, which picks the
    // last of the four texels, 6.
    const double coords[6] = {1.5, 1.5, 1.5, 1.5, 1.5, 1.5};
    d.rb->TriangleTextureIndex(d.rb, a, b, c, coords, &tex);
    EXPECT_EQ(d.px(3, 3), 6u);
    // Coordinates far below and above the 2 by 2 texture: no pixel is compared, the draw only has
    // to finish.
    const double wild[6] = {-9, -9, 1e7, 0, 0, 1e7};
    d.rb->ClearDepth(d.rb);
    d.rb->TriangleTextureIndex(d.rb, a, b, c, wild, &tex);
    /* A colour texture is dithered to palette indices first. */
    const double r[4] = {0, 1, 0, 1}, g[4] = {0.5, 0.5, 0.5, 0.5}, bl[4] = {1, 0, 1, 0};
    ColorPlanes colours{r, g, bl, 2, 2};
    // 1.2 is cut to 1 and 0.2 to 0, which selects element 1 of the planes, the colour (1, 0.5, 0).
    const double right[6] = {1.2, 0.2, 1.2, 0.2, 1.2, 0.2};
    d.rb->ClearDepth(d.rb);
    d.rb->TriangleTexture(d.rb, a, b, c, right, &colours);
    EXPECT_EQ(d.px(3, 3), 7u); /* texel (0, 1): colormap row 7 */
    /* The line front ends dither their colours too. */
    const double l0[3] = {0.5, 35.5, 0}, l1[3] = {6.5, 35.5, 0};
    const double er[2] = {0, 1}, eg[2] = {0.5, 0.5}, eb[2] = {1, 0};
    ColorPlanes ends{er, eg, eb, 1, 2};
    d.rb->LineVertexColor(d.rb, l0, l1, &ends, 1);
    // The two end colours become indices 0 and 7, and each end pixel shows its own.
    EXPECT_EQ(d.px(0, 35), 0u);
    EXPECT_EQ(d.px(6, 35), 7u);
    const double lt[4] = {1.2, 0.2, 1.2, 0.2};
    const double m0[3] = {0.5, 37.5, 0}, m1[3] = {6.5, 37.5, 0};
    d.rb->LineTexture(d.rb, m0, m1, lt, &colours, 1);
    EXPECT_EQ(d.px(3, 37), 7u);
}

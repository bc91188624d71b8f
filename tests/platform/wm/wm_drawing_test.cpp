/* wm_drawing_test.cpp — the window manager's drawing stand-ins: colour
 * tables and palette indices, dithering, row flips, the window bitmap and
 * blits, coverage masks, image scaling and glyph bitmaps. */
#include <gtest/gtest.h>

#include <vector>

#include "wm.h"
#include "ws.h"

namespace {

// Exercises the drawing layer below the painter: colours are turned into palette indices and back,
// bitmaps are clipped and blitted, and polygons, images and text are rendered into plain buffers.
// Most tests fetch the window's colour table, load it with red, green and blue, and compare the
// output with small hand-worked arrays. The palette then has five entries: colormap rows 0 to 2,
// followed by the fixed black at 3 and white at 4. Window state such as the clip and font ends
// with each test's window, but the screen depth is shared and has to be put back.
struct Window {
    Window(int w, int h) : win(wr_Create()) { wm_SetDrawableSize(win, w, h); }
    ~Window() { wr_Destroy(win); }
    WindowPtr win;
};

/* Colormap of 3 rows: red, green, blue. */
ColortablePtr threeRows(WindowPtr w) {
    // The table comes from the window and the tests never free it. The map is the identity matrix,
    // which reads the same by rows or by columns, so nothing here depends on its storage order.
    ColortablePtr ct = wm_GetWindowColortable(w);
    const double map[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    wm_SetColortableColormap(ct, map, 3);
    return ct;
}

}  // namespace

TEST(WMColortable, PaletteAndFixedColours) {
    Window w(4, 4);
    ColortablePtr ct = threeRows(w.win);
    EXPECT_EQ(wm_ColortableRows(ct), 3);
    EXPECT_EQ(wm_ColortableFixedCount(ct), 2); /* black and white */
    double rgb[3];
    wm_PaletteColor(ct, 1, rgb);
    EXPECT_EQ(rgb[1], 1);
    wm_PaletteColor(ct, 4, rgb); /* fixed colour 1: white */
    EXPECT_EQ(rgb[0], 1);
    // Index 9 is past the five palette entries and must give black rather than read beyond the
    // table.
    wm_PaletteColor(ct, 9, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    // The result counts within the fixed colours alone, 0 for black and 1 for white, and is not
    // the palette index 3 or 4.
    const double nearWhite[3] = {0.9, 0.8, 0.95}, nearBlack[3] = {0.1, 0.2, 0};
    EXPECT_EQ(fixed_ColorPtr_to_index(nearWhite, ct), 1);
    EXPECT_EQ(fixed_ColorPtr_to_index(nearBlack, ct), 0);
    // The cast gives the null a definite pointer type, as the same function name is also called
    // with a ColorPtr below. A null colour counts as black.
    EXPECT_EQ(fixed_ColorPtr_to_index(static_cast<const double *>(nullptr), ct), 0);
    ColorPtr c = create_ColorPtr();
    set_ColorPtr_red(c, 1);
    set_ColorPtr_green(c, 1);
    set_ColorPtr_blue(c, 1);
    EXPECT_EQ(fixed_ColorPtr_to_index(c, ct), 1);
    EXPECT_EQ(ColorRGB(c)[2], 1);
    destroy_ColorPtr(c);
}

TEST(WMDither, NearestPaletteEntryInPlace) {
    Window w(1, 1);
    ColortablePtr ct = threeRows(w.win);
    // The last pixel is the close case: its red of 128 is 127 away from full red and 128 from
    // black, so it becomes index 0 and not 3. 0x00F000 and 0xF0F0F0 are inexact matches for green
    // and white.
    const uint32_t packed[6] = {0xFF0000, 0x00F000, 0x0000FF, 0x000000, 0xF0F0F0, 0x800000};
    uint8_t out[6];
    dither_wrapper(w.win, 3, 2, packed, out, ct);
    const uint8_t expect[6] = {0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expect[i]) << i;
    uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    // Width 2 and height 3: the outer rows {1, 2} and {5, 6} trade places, the middle row stays,
    // and the order inside a row is kept.
    UIW_Flipud_Pixmap(rows, 2, 3);
    const uint8_t flipped[6] = {5, 6, 3, 4, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i], flipped[i]);
}

TEST(WMBitmap, BlitsAreCutToWindowAndClip) {
    Window w(4, 3);
    EXPECT_EQ(wm_GetVisualType(w.win), 2);
    TrueColorPixelInfo f;
    wm_GetTrueColorPixelInfo(w.win, &f);
    EXPECT_EQ(f.shift[0], 16);
    EXPECT_EQ(f.scale[2], 255.0);
    // The source is 6 x 5, larger than the 4 x 3 window, so the blit has to be cut by the window
    // as well as by the clip.
    std::vector<uint32_t> src(6 * 5, 0x123456);
    const Rect big{0, 0, 5, 6};
    // Box only, with an empty rectangle list: the box itself is then the region. It covers row 1,
    // columns 1 and 2, which leaves exactly two pixels to paint.
    WMRegion clip{{1, 1, 2, 3}, {}};
    wm_SetClipRegion(w.win, &clip);
    wm_BlitTrue32(w.win, &big, src.data(), 6);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 1, 1), 0x123456u);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 2, 1), 0x123456u);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 3, 1), 0u);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 1, 2), 0u);
    // The clip has to go before the next blit, since the pixel checked there, (2, 0), lies outside
    // it and would stay 0.
    wm_SetClipRegion(w.win, nullptr);
    ColortablePtr ct = threeRows(w.win);
    // Indices run row by row, four to a row, so entry 4 starts the second row. The bitmap stores
    // resolved colours: index 1 becomes green and index 4 the fixed white.
    const uint8_t idx[12] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
    WinSysBitData b = wm_CreateWinSysBitData(w.win, idx, 4, 3, ct);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pixels[1], 0x00FF00u);
    EXPECT_EQ(b->pixels[4], 0xFFFFFFu);
    const Rect all{0, 0, 3, 4};
    wm_WinSysBitBlit(w.win, &all, b);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 2, 0), 0x0000FFu);
    wm_FreeWinSysBitData(w.win, b);
    Rect d;
    wm_GetDrawableRect(w.win, &d);
    EXPECT_EQ(d.bottom, 3);
    EXPECT_EQ(d.right, 4);
    // The visual type follows the screen depth, 1 at depth 8 and 2 at depth 24. The setting is not
    // tied to the window, so it is restored below for the tests that follow.
    ws_ScreenSettings().depth = 8;
    EXPECT_EQ(wm_GetVisualType(w.win), 1);
    ws_ScreenSettings().depth = 24;
}

TEST(WMMask, CoverageOfPolygons) {
    /* A right triangle (0,0) (4,0) (0,4): point (x, y) inside or on it. */
    const int tri[6] = {10, 20, 14, 20, 10, 24};
    int rect[4];
    double *values;
    uint8_t *mask;
    // The box comes back as top, left, bottom, right with the last two inclusive: 20 to 24 and 10
    // to 14, or 5 x 5 pixels.
    ASSERT_TRUE(AllocatePolygonPixmap(tri, 3, rect, &values, &mask));
    EXPECT_EQ(rect[0], 20);
    EXPECT_EQ(rect[1], 10);
    EXPECT_EQ(rect[2], 24);
    EXPECT_EQ(rect[3], 14);
    // These vertex values make the plane (x - 10) + 2 * (y - 20), so (12, 20) must hold 2.
    const double v[3] = {0, 4, 8};
    FillInterpPoly(tri, 3, v, rect, values, mask);
    // Each row takes 8 elements although the box has 5 columns; the last three are padding.
    const int pitch = 8;
    // Rows are stored bottom up: y = 24 is row 0 and y = 20 is row 4, so (10, 20) is at index 32.
    auto at = [&](int x, int y) { return mask[(24 - y) * pitch + (x - 10)]; };
    for (int y = 20; y <= 24; ++y)
        for (int x = 10; x <= 14; ++x) EXPECT_EQ(at(x, y), (x - 10) + (y - 20) <= 4 ? 1 : 0) << x << "," << y;
    EXPECT_EQ(mask[(24 - 20) * pitch + 5], 0); /* padding stays clear */
    EXPECT_DOUBLE_EQ(values[(24 - 20) * pitch + 2], 2);
    FreePolygonPixmap(values, mask);
    EXPECT_FALSE(AllocatePolygonPixmap(tri, 0, rect, &values, &mask));
    // Two points span a box of about 4e18 pixels, which must be refused. As with zero vertices, a
    // refused call leaves nothing for this test to free.
    const int huge[4] = {0, 0, 2000000000, 2000000000};
    EXPECT_FALSE(AllocatePolygonPixmap(huge, 2, rect, &values, &mask));
}

TEST(WMImage, NearestScalingMirrorsAndClips) {
    Window w(1, 1);
    ColortablePtr ct = threeRows(w.win);
    /* 1 x 3 indexed image, 1-based rows 1 2 3 (one per column). */
    const double data[3] = {1, 2, 3};
    std::vector<uint32_t> buf(6 * 2, 7);
    // Three columns across six pixels give each column two. Data of type double are 1-based, so
    // the value 1 picks colormap row 0, red.
    ExtractSubMatrixAndInterpolateIntoPixmap(w.win, buf.data(), 4, 6, 6, 2, data, 0, 0, 1, 1, 3, 0, 0, nullptr, ct);
    const uint32_t expect[6] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF, 0x0000FF};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buf[i], expect[i]) << i;
    ExtractSubMatrixAndInterpolateIntoPixmap(w.win, buf.data(), 4, 6, 6, 2, data, 0, 0, 1, 1, 3, 1, 0, nullptr, ct);
    EXPECT_EQ(buf[0], 0x0000FFu);
    /* A sub-region and a clipped block in an 8-bit buffer. */
    WMImageRegion region{0, 1, 1, 2};
    // The filler 9 is no palette index, so a pixel that was not drawn can be told from a drawn
    // one.
    std::vector<uint8_t> bytes(4 * 4, 9);
    const int visible[4] = {0, 0, 4, 2};
    // The block is 4 wide and starts at x = -2, so buffer columns 0 and 1 show its columns 2 and
    // 3. The region starts at data column 1 and is two columns wide, two pixels each, which puts
    // value 3, index 2, in both. Buffer column 2 is past the block.
    ExtractSubMatrixAndInterpolateIntoPixmapClipped(w.win, bytes.data(), 1, 4, 4, -2, 0, 4, 4, visible, data, 0, 0,
                                                    0, 1, 3, 0, 0, &region, ct);
    EXPECT_EQ(bytes[0], 2); /* block column 2 shows region column 1: data row 3 */
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 9);
    /* uint8 data are 0-based and held to the colormap; NaN shows row 0. */
    const uint8_t u8[2] = {1, 200};
    std::vector<uint32_t> two(2);
    // The same number means another row here: as uint8, 1 is row 1, green, where as a double it
    // was red. 200 is held to the last row, 2, blue.
    ExtractSubMatrixAndInterpolateIntoPixmap(w.win, two.data(), 4, 2, 2, 1, u8, 1, 0, 1, 1, 2, 0, 0, nullptr, ct);
    EXPECT_EQ(two[0], 0x00FF00u);
    EXPECT_EQ(two[1], 0x0000FFu);
    /* A region beyond the data draws nothing. */
    WMImageRegion bad{0, 2, 1, 5};
    two[0] = 1;
    ExtractSubMatrixAndInterpolateIntoPixmap(w.win, two.data(), 4, 2, 2, 1, u8, 1, 0, 1, 1, 2, 0, 0, &bad, ct);
    EXPECT_EQ(two[0], 1u);
}

TEST(WMBump, TextFromTheDefaultFont) {
    Window w(1, 1);
    // Empty text gives null and no bitmap, so there is nothing to destroy.
    EXPECT_EQ(wm_DrawStringIntoBitmap(w.win, "", 0), nullptr);
    // Sizes are checked as ranges because the exact glyph shapes depend on the font that is found.
    BumpPtr b = wm_DrawStringIntoBitmap(w.win, "Hg", 0);
    ASSERT_NE(b, nullptr);
    int width, height, dx, dy;
    GetBumpSize(b, &width, &height);
    GetBumpOffsets(b, &dx, &dy);
    /* 10 points at 96 pixels per inch: about 13 pixels high with the descender. */
    EXPECT_GT(width, 8);
    EXPECT_LT(width, 30);
    EXPECT_GT(height, 9);
    EXPECT_LT(height, 20);
    EXPECT_GT(dy, 5);     /* the baseline lies below the cap */
    EXPECT_LT(dy, height); /* and above the descender */
    const uint8_t *data = GetBumpData(b);
    int set = 0;
    // The data are one byte per pixel without row padding, as width * height bytes cover them all.
    for (int i = 0; i < width * height; ++i) set += data[i] != 0;
    EXPECT_GT(set, 20);
    /* Turned by 90 degrees, it stands upright. */
    BumpPtr r = wm_DrawStringIntoBitmap(w.win, "Hg", 90);
    ASSERT_NE(r, nullptr);
    int rw, rh;
    GetBumpSize(r, &rw, &rh);
    EXPECT_GT(rh, rw);
    DestroyBump(r);
    DestroyBump(b);
    /* A larger size gives a larger bitmap; an unknown family falls back. */
    wm_SetWindowFontSpec(w.win, "No Such Family Anywhere", 20);
    BumpPtr big = wm_DrawStringIntoBitmap(w.win, "Hg", 0);
    ASSERT_NE(big, nullptr);
    int bw, bh;
    GetBumpSize(big, &bw, &bh);
    EXPECT_GT(bh, height);
    DestroyBump(big);
}

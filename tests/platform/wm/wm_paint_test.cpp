/* wm_paint_test.cpp — the painter's primitives: regions and their unions,
 * clipped blits, filled, interpolated and textured polygons, styled and
 * wide lines, markers, and the call log. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wm.h"

namespace {

// Paints with the window's current colours, line style, marker and clip, then checks the result by
// probing pixels and counting those of one exact colour. Expected counts are worked out by hand
// from the geometry, so a stray or missing pixel shows up even where no probe looks. Windows start
// with a red, green and blue colormap, so interpolated values and image data map to colours that
// are easy to tell apart. Painter state persists between calls: tests set what they need before
// drawing, and set the drawable size again to get an empty window. The call log is separate from
// the windows and records only while it is switched on.
struct Window {
    Window(int w, int h) : win(wr_Create()) {
        wm_SetDrawableSize(win, w, h);
        ColortablePtr ct = wm_GetWindowColortable(win);
        const double map[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; /* red, green, blue */
        wm_SetColortableColormap(ct, map, 3);
    }
    ~Window() { wr_Destroy(win); }
    uint32_t at(int x, int y) const { return wm_GetWindowPixel(win, x, y); }
    // Compares the whole 32-bit pixel, so a blended or slightly wrong colour is not counted.
    // Pixels painted twice count once, which the line and frame totals below rely on.
    int count(uint32_t p) const {
        int n = 0;
        int w, h;
        // Called only for the width and height it stores; the returned pixels are not used.
        wm_GetWindowPixels(win, &w, &h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += at(x, y) == p;
        return n;
    }
    WindowPtr win;
};

// Owns one ColorPtr for the length of a scope. Components run from 0 to 1, so (1, 0, 0) paints
// 0xFF0000.
struct Colour {
    Colour(double r, double g, double b) : c(create_ColorPtr()) {
        set_ColorPtr_red(c, r);
        set_ColorPtr_green(c, g);
        set_ColorPtr_blue(c, b);
    }
    ~Colour() { destroy_ColorPtr(c); }
    ColorPtr c;
};

/* The names of the log entries, in order. */
std::vector<std::string> logNames() {
    std::vector<std::string> names;
    for (int i = 0; i < wm_CallLogCount(); ++i) {
        std::string e = wm_CallLogEntry(i);
        // Keeps the text before the first space. An entry without arguments has none: find then
        // gives npos and substr returns the whole entry.
        names.push_back(e.substr(0, e.find(' ')));
    }
    return names;
}

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

}  // namespace

TEST(WMRegions, UnionsContainTheirRectanglesAndClipBlits) {
    Window w(10, 6);
    WMRegion *r = wm_CreateClipRegion(w.win);
    // A new region is empty and contains no point, not even the origin.
    EXPECT_FALSE(wm_RegionContains(r, 0, 0));
    // Rectangle a is 3 wide and 2 high, b is 4 wide and 2 high, and they do not touch. This gives
    // the 6 + 8 pixels counted after the blit.
    const Rect a{0, 0, 2, 3}, b{4, 6, 6, 10};
    wm_UnionRectRegion(r, &a);
    EXPECT_TRUE(r->rects.empty()); /* one rectangle is its box */
    wm_UnionRectRegion(r, &b);
    // With a second rectangle the list comes into use and the box becomes only the bounds of both.
    // A point must then be looked up in the list: (5, 3) is in the box and still outside the
    // region.
    EXPECT_EQ(r->rects.size(), 2u);
    EXPECT_EQ(r->box.right, 10);
    EXPECT_TRUE(wm_RegionContains(r, 2, 1));
    EXPECT_TRUE(wm_RegionContains(r, 9, 5));
    EXPECT_FALSE(wm_RegionContains(r, 5, 3)); /* in the bounds, in neither rectangle */
    WMRegion *copy = wm_CreateClipRegion(w.win);
    // Joining into an empty region must carry the rectangles over, not just the box, or (5, 3)
    // would count as inside the copy.
    wm_UnionRegions(copy, r);
    EXPECT_TRUE(wm_RegionContains(copy, 9, 5));
    EXPECT_FALSE(wm_RegionContains(copy, 5, 3));
    wm_SetClipRegion(w.win, copy);
    std::vector<uint32_t> src(60, 0x123456);
    const Rect all{0, 0, 6, 10};
    wm_BlitTrue32(w.win, &all, src.data(), 10);
    EXPECT_EQ(w.at(2, 1), 0x123456u);
    EXPECT_EQ(w.at(9, 5), 0x123456u);
    EXPECT_EQ(w.at(5, 3), 0u);
    EXPECT_EQ(w.count(0x123456), 6 + 8);
    wm_DestroyClipRegion(w.win, r);
    wm_DestroyClipRegion(w.win, copy);
    wm_SetClipRegion(w.win, nullptr);
}

TEST(WMPaint, FilledInterpolatedAndTexturedPolygons) {
    Window w(20, 20);
    Colour white(1, 1, 1);
    // Legs of 11 pixels, from 2 to 12 with both ends. The pixels inside satisfy (x - 2) + (y - 2)
    // <= 10, which (8, 8) misses with 12.
    const int tri[6] = {2, 2, 12, 2, 2, 12};
    const WMPointList pts{tri, 3};
    /* No foreground colour: nothing. */
    wm_PaintPoly(w.win, &pts, 0, 0);
    EXPECT_EQ(w.count(kWhite), 0);
    wm_SetFGColorPtr(w.win, white.c);
    wm_PaintPoly(w.win, &pts, 0, 0);
    EXPECT_EQ(w.count(kWhite), 66); /* 11 + 10 + ... + 1, outline included */
    EXPECT_EQ(w.at(12, 2), kWhite);
    EXPECT_EQ(w.at(8, 8), 0u);
    /* Interpolated: row 0 at the left column, row 2 at the right. */
    const int quad[8] = {0, 14, 6, 14, 6, 19, 0, 19};
    const WMPointList q{quad, 4};
    // The value grows from 0 at x = 0 to 2.5 at x = 6. At x = 3 it is 1.25 and picks row 1, green;
    // at the right edge 2.5 still shows the last row, blue.
    const double values[4] = {0, 2.5, 2.5, 0};
    wm_FillInterpPoly(w.win, &q, values, wm_GetWindowColortable(w.win));
    EXPECT_EQ(w.at(0, 16), kRed);
    EXPECT_EQ(w.at(3, 16), kGreen);
    EXPECT_EQ(w.at(6, 16), kBlue);
    /* Textured: a 2 x 2 true-colour texture, u across and v down. */
    const double texData[12] = {1, 0, 0, 1, /* red plane, column by column */ 0, 1, 0, 0, /* green */ 0, 0, 1, 0};
    const WMTextureShape shape{2, 2, 0, 1};
    const int t2[6] = {14, 0, 19, 0, 14, 5};
    const WMPointList tp{t2, 3};
    // One u, v pair for each vertex, in texels. 1.99 stays just below the texture's size of 2, so
    // the far vertices fall in texel 1 and not past the edge.
    const double tex[6] = {0, 0, 1.99, 0, 0, 1.99};
    wm_WarpTriangle(w.win, &tp, wm_GetWindowColortable(w.win), texData, &shape, tex, 0);
    EXPECT_EQ(w.at(14, 0), kRed);   /* texel (0, 0) */
    EXPECT_EQ(w.at(19, 0), kBlue);  /* column 1, row 0: blue only */
    EXPECT_EQ(w.at(14, 5), kGreen); /* column 0, row 1 */
}

/* A flat fill plots the pixels an interpolated fill of the same outline
 * marks, without the interpolated fill's mask: the two agree pixel for
 * pixel on points, segments, thin, self-crossing, clipped and far-off
 * outlines, and on random ones, with and without a clip region. */
TEST(WMPaint, FlatFillCoversWhatTheInterpolatedFillMarks) {
    // Each outline is a flat list of x, y pairs, so its vertex count is half its length. The
    // single point and the triangle of three equal points have no area but still have to match.
    std::vector<std::vector<int>> outlines = {
        {2, 2, 12, 2, 2, 12},           {5, 5},
        {3, 3, 9, 3},                   {4, 4, 4, 4, 4, 4},
        {1, 1, 15, 1, 1, 15, 15, 15},   {0, 0, 19, 3, 2, 19, 17, 8, 5, 10},
        {-30, -5, 40, 8, 10, 60},       {-100000, 5, 100000, 6, 0, 7},
        {7, 2, 8, 2, 8, 18, 7, 18},     {2, 9, 18, 9, 18, 9, 2, 10},
        {30, 30, 40, 35, 35, 40},       {0, 19, 19, 0, 19, 19, 0, 0, 10, 10},
    };
    uint32_t seed = 7;
    // Uses the upper 16 bits, since the low bits of such a generator repeat quickly. The result is
    // at most 65535 and never negative, so the remainders taken below are not negative either.
    auto next = [&] { return static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 16); };
    for (int k = 0; k < 60; ++k) {
        std::vector<int> pts;
        // Gives 3 to 8 vertices with coordinates from -6 to 25, so outlines cross the edges of the
        // 20 x 20 window on all sides. The comma fixes the order of the draws, x before y, which
        // keeps the outlines the same in each run.
        for (int v = 0, n = 3 + next() % 6; v < n; ++v) pts.push_back(next() % 32 - 6), pts.push_back(next() % 32 - 6);
        outlines.push_back(pts);
    }
    Colour red(1, 0, 0);
    int painted = 0;
    for (bool clipped : {false, true}) {
        for (const std::vector<int> &pts : outlines) {
            // Both windows are new for each outline, so paint left by an earlier one cannot cover
            // up a difference.
            Window flat(20, 20), interp(20, 20);
            WMRegion *region = wm_CreateClipRegion(flat.win);
            // The two rectangles leave rows 8 and 9 uncovered and differ in width, so clipped
            // spans end at different columns above and below the gap.
            const Rect a{0, 0, 8, 12}, b{10, 6, 20, 17};
            wm_UnionRectRegion(region, &a);
            wm_UnionRectRegion(region, &b);
            if (clipped) {
                wm_SetClipRegion(flat.win, region);
                wm_SetClipRegion(interp.win, region);
            }
            const int n = static_cast<int>(pts.size() / 2);
            const WMPointList list{pts.data(), n};
            // Equal values at all vertices make the interpolated fill one flat red, the same as
            // the foreground colour, so pixels can be compared directly.
            const std::vector<double> values(static_cast<size_t>(n), 0.0); /* colormap row 0: red */
            wm_SetFGColorPtr(flat.win, red.c);
            wm_PaintPoly(flat.win, &list, 0, 0);
            wm_FillInterpPoly(interp.win, &list, values.data(), wm_GetWindowColortable(interp.win));
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) ASSERT_EQ(flat.at(x, y), interp.at(x, y)) << "outline " << &pts - &outlines[0] << " at " << x << "," << y;
            painted += flat.count(kRed);
            // The region is taken off both windows before it is destroyed.
            wm_SetClipRegion(flat.win, nullptr);
            wm_SetClipRegion(interp.win, nullptr);
            wm_DestroyClipRegion(flat.win, region);
        }
    }
    // Guards against an empty success: two fills that painted nothing would also agree in each
    // comparison.
    EXPECT_GT(painted, 2000);
}

TEST(WMPaint, LinesWidthsTypesAndTheirCuts) {
    Window w(40, 12);
    Colour red(1, 0, 0);
    wm_SetFGColorPtr(w.win, red.c);
    const int xs[3] = {0, 30, 30}, ys[3] = {1, 1, 9};
    wm_PolyLine(w.win, xs, ys, 3);
    // The first segment covers x = 0 to 30, 31 pixels. The second runs down to y = 9 and adds 8,
    // because the corner (30, 1) is shared.
    EXPECT_EQ(w.count(kRed), 31 + 8);
    /* Dashed: 6 on, 4 off along the 31 pixels of row 5. */
    wm_SetDrawableSize(w.win, 40, 12);
    wm_SetLineType(w.win, 1);
    wm_MoveTo(w.win, 0, 5);
    wm_LineTo(w.win, 30, 5);
    // Dashes start at x = 0, 10, 20 and 30. The line ends at 30, so the last dash has a single
    // pixel.
    EXPECT_EQ(w.count(kRed), 6 + 6 + 6 + 1 + 0);
    EXPECT_EQ(w.at(6, 5), 0u);
    EXPECT_EQ(w.at(10, 5), kRed);
    /* None draws nothing; width 3 is three rows deep. */
    wm_SetDrawableSize(w.win, 40, 12);
    wm_SetLineType(w.win, 4);
    wm_MoveTo(w.win, 0, 5);
    wm_LineTo(w.win, 30, 5);
    EXPECT_EQ(w.count(kRed), 0);
    wm_SetLineType(w.win, 0);
    wm_SetLineWidth(w.win, 3);
    wm_MoveTo(w.win, 5, 5);
    wm_LineTo(w.win, 14, 5);
    // Columns 4 to 15 and rows 4 to 6, so 12 x 3 = 36 pixels.
    EXPECT_EQ(w.count(kRed), 3 * 12); /* the square brush reaches one pixel past each end */
    EXPECT_EQ(w.at(9, 4), kRed);
    EXPECT_EQ(w.at(9, 6), kRed);
    /* Ends far outside the window are cut to it, not walked. */
    wm_SetDrawableSize(w.win, 40, 12);
    wm_SetLineWidth(w.win, 1);
    // The ends are 4000000000 apart, more than a 32-bit int can hold, so the cut to the 40 columns
    // must not compute that distance in int.
    const int fx[2] = {-2000000000, 2000000000}, fy[2] = {3, 3};
    wm_PolyLine(w.win, fx, fy, 2);
    EXPECT_EQ(w.count(kRed), 40);
    /* The clip region cuts lines too. */
    wm_SetDrawableSize(w.win, 40, 12);
    WMRegion *clip = wm_CreateClipRegion(w.win);
    // Right edge 10 is exclusive, so columns 0 to 9 remain of the line that filled all 40 before.
    const Rect left{0, 0, 12, 10};
    wm_UnionRectRegion(clip, &left);
    wm_SetClipRegion(w.win, clip);
    // Destroyed while it is set: the window's clip is expected to outlive the region it was set
    // from, as the count of 10 below shows.
    wm_DestroyClipRegion(w.win, clip);
    wm_PolyLine(w.win, fx, fy, 2);
    EXPECT_EQ(w.count(kRed), 10);
    wm_SetClipRegion(w.win, nullptr);
    /* Interpolated segment: red at one end, blue at the other. */
    wm_SetDrawableSize(w.win, 40, 12);
    const int seg[4] = {0, 8, 20, 8};
    const WMPointList sp{seg, 2};
    // The values run from 0 to 2 over 20 pixels, so x = 10 has the value 1, which is green.
    const double v[2] = {0, 2};
    wm_DrawInterpPoly(w.win, &sp, v, wm_GetWindowColortable(w.win));
    EXPECT_EQ(w.at(0, 8), kRed);
    EXPECT_EQ(w.at(10, 8), kGreen);
    EXPECT_EQ(w.at(20, 8), kBlue);
}

TEST(WMPaint, MarkersFillAndFrameOnlyWithTheirColours) {
    Window w(30, 30);
    Colour red(1, 0, 0), blue(0, 0, 1);
    wm_SetLineMarker(w.win, 5); /* square */
    // Size 8 around (10, 10) reaches from 6 to 14, which is 9 pixels a side. The frame takes 4 * 8
    // = 32 of them and the fill the inner 7 x 7 = 49.
    wm_SetMarkerSize(w.win, 8);
    wm_DrawMarker(w.win, 10, 10); /* no colours: nothing */
    EXPECT_EQ(w.count(kRed) + w.count(kBlue), 0);
    wm_SetLineMarkerFillColor(w.win, blue.c);
    wm_SetLineMarkerFrameColor(w.win, red.c);
    wm_DrawMarker(w.win, 10, 10);
    EXPECT_EQ(w.at(10, 10), kBlue);
    EXPECT_EQ(w.at(6, 6), kRed);
    EXPECT_EQ(w.at(14, 10), kRed);
    EXPECT_EQ(w.count(kRed), 32);
    EXPECT_EQ(w.count(kBlue), 49);
    /* A "+" has only a frame; colours may be palette indices (row 1 green). */
    wm_SetLineMarker(w.win, 0);
    wm_SetLineMarkerFrameColorIndex(w.win, 1);
    wm_DrawMarker(w.win, 22, 22);
    EXPECT_EQ(w.at(22, 18), kGreen);
    EXPECT_EQ(w.at(26, 22), kGreen);
    // Two arms of 9 pixels that share the centre: 9 + 9 - 1 = 17.
    EXPECT_EQ(w.count(kGreen), 17);
    // A null colour also removes a frame colour that was given as an index, so the next marker
    // adds nothing to the count.
    wm_SetLineMarkerFrameColor(w.win, nullptr);
    wm_DrawMarker(w.win, 22, 5);
    EXPECT_EQ(w.count(kGreen), 17);
}

TEST(WMCallLog, RecordsCallsInOrderWhileOn) {
    Window w(8, 8);
    // The log takes no window and may hold entries from elsewhere, so it is emptied before
    // anything is counted.
    wm_CallLogClear();
    wm_MoveTo(w.win, 1, 1); /* the log is off */
    EXPECT_EQ(wm_CallLogCount(), 0);
    wm_CallLogEnable(true);
    // Built while the log is on, yet the expected names hold no entry for creating the colour or
    // setting its components. The values are exact in binary and print in short form.
    Colour c(0.5, 0.25, 1);
    const int tri[6] = {0, 0, 5, 0, 0, 5};
    const WMPointList pts{tri, 3};
    wm_SetFGColorPtr(w.win, c.c);
    wm_PaintPoly(w.win, &pts, 0, 0);
    wm_LineTo(w.win, 3, -4);
    wm_CallLogEnable(false);
    wm_MoveTo(w.win, 1, 1);
    // The two wm_MoveTo calls, made before the log was enabled and after it was disabled, must not
    // appear.
    EXPECT_EQ(logNames(), (std::vector<std::string>{"wm_SetFGColorPtr", "wm_PaintPoly", "wm_LineTo"}));
    EXPECT_STREQ(wm_CallLogEntry(0), "wm_SetFGColorPtr 0.5 0.25 1");
    EXPECT_STREQ(wm_CallLogEntry(1), "wm_PaintPoly 3: 0,0 5,0 0,5");
    EXPECT_STREQ(wm_CallLogEntry(2), "wm_LineTo 3,-4");
    // An index past the last entry gives null, so a caller can also walk the log until it meets
    // one.
    EXPECT_EQ(wm_CallLogEntry(3), nullptr);
    wm_CallLogClear();
    EXPECT_EQ(wm_CallLogCount(), 0);
}

TEST(WMShapes, RoundedRectanglesLeaveTheirCornersEmpty) {
    Window w(40, 30);
    // Taken from the untouched window, so the checks for empty corners do not assume a background
    // value.
    const uint32_t blank = w.at(0, 0);
    Colour red(1, 0, 0), blue(0, 0, 1);
    const Rect r{5, 5, 25, 35};
    wm_SetFGColorPtr(w.win, red.c);
    wm_PaintRoundRect(w.win, &r, 11, 11);
    // Columns 5 and 34 and rows 5 and 24 are the outermost inside the rectangle. (6, 6) must be
    // cut away as well while (8, 8) below is painted, which pins the corner curve between the two.
    for (auto [x, y] : {std::pair{5, 5}, {34, 5}, {5, 24}, {34, 24}, {6, 6}}) EXPECT_EQ(w.at(x, y), blank) << x << "," << y;
    for (auto [x, y] : {std::pair{20, 5}, {5, 15}, {34, 15}, {20, 24}, {20, 15}, {8, 8}})
        EXPECT_EQ(w.at(x, y), kRed) << x << "," << y;
    EXPECT_EQ(w.at(35, 15), blank); /* right and bottom exclusive */
    EXPECT_EQ(w.at(20, 25), blank);
    const int painted = w.count(kRed);
    // The full rectangle would be 30 x 20 = 600 pixels; the four corners together must take some,
    // but fewer than 30 each on average.
    EXPECT_LT(painted, 600);
    EXPECT_GT(painted, 600 - 4 * 30);

    /* The frame runs along the outermost painted pixels. */
    wm_SetFGColorPtr(w.win, blue.c);
    wm_FrameRoundRect(w.win, &r, 11, 11);
    for (auto [x, y] : {std::pair{20, 5}, {5, 15}, {34, 15}, {20, 24}}) EXPECT_EQ(w.at(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(w.at(20, 15), kRed);
    EXPECT_EQ(w.at(5, 5), blank);
    // The frame may only recolour pixels that were already painted. One step outside the fill
    // would raise this sum.
    EXPECT_EQ(w.count(kRed) + w.count(kBlue), painted);
}

TEST(WMShapes, OvalsAndRectanglesCoverThePixelsWhoseCentresAreInside) {
    Window w(30, 20);
    const uint32_t blank = w.at(0, 0);
    Colour green(0, 1, 0);
    wm_SetFGColorPtr(w.win, green.c);
    // The centre is (10, 5) and the half axes are 10 and 5. Pixel (6, 0) has its centre at (6.5,
    // 0.5): 0.35² + 0.9² = 0.93, inside. For (5, 0) it is 0.45² + 0.9² = 1.01, just outside.
    const Rect oval{0, 0, 10, 20};
    wm_PaintOval(w.win, &oval);
    struct Probe {
        int x, y;
        bool in;
    };
    for (Probe p : {Probe{5, 0, false}, {6, 0, true}, {13, 0, true}, {14, 0, false}, {0, 5, true}, {19, 5, true},
                    {0, 0, false}, {19, 9, false}, {10, 9, true}})
        EXPECT_EQ(w.at(p.x, p.y) == kGreen, p.in) << p.x << "," << p.y;
    EXPECT_EQ(w.at(20, 5), blank);

    Window sq(10, 10);
    wm_SetFGColorPtr(sq.win, green.c);
    // Rows 1 to 3 and columns 2 to 5 make 12 pixels. The second rectangle has top equal to bottom
    // and must not add a row.
    const Rect r{1, 2, 4, 6}, empty{3, 3, 3, 8};
    wm_PaintRect(sq.win, &r);
    wm_PaintRect(sq.win, &empty);
    EXPECT_EQ(sq.count(kGreen), 12);
    EXPECT_EQ(sq.at(2, 1), kGreen);
    EXPECT_EQ(sq.at(5, 3), kGreen);
    EXPECT_NE(sq.at(6, 3), kGreen);
}

TEST(WMImages, WarpMapsSourcePixelsByNearestNeighbourRowsTopToBottom) {
    /* Rows [1 2 3; 3 2 1] of colormap indices (red, green, blue), column by column. */
    const double data[6] = {1, 3, 2, 2, 3, 1};
    // Corners as x, y pairs: top left, bottom left, bottom right, top right. The box is 6 x 4, so
    // each of the 3 x 2 source pixels covers 2 x 2 window pixels.
    const int box[8] = {0, 0, 0, 4, 6, 4, 6, 0};
    struct Case {
        int xflip, yflip;
        WMImageRegion region;
        int x, y;
        uint32_t want;
    };
    const WMImageRegion all{0, 0, 2, 3};
    // Pixel (0, 3) falls in source row 1, column 0, value 3, blue. Flipping y brings that same
    // value to (0, 0), and flipping x brings column 2 of row 0 there. The region {0, 1, 1, 2}
    // means one row and two columns from row 0, column 1, so green fills the left half and blue
    // the right.
    for (Case c : {Case{0, 0, all, 0, 0, kRed}, {0, 0, all, 5, 0, kBlue}, {0, 0, all, 0, 3, kBlue},
                   {0, 0, all, 2, 1, kGreen}, {0, 0, all, 3, 2, kGreen}, {0, 1, all, 0, 0, kBlue},
                   {1, 0, all, 0, 0, kBlue}, {1, 0, all, 5, 3, kBlue}, {0, 0, {0, 1, 1, 2}, 0, 0, kGreen},
                   {0, 0, {0, 1, 1, 2}, 5, 3, kBlue}}) {
        // A new window for each case, otherwise earlier colours would add to the count of 24.
        Window w(8, 6);
        ColortablePtr ct = wm_GetWindowColortable(w.win);
        wm_WarpImage(w.win, box, 2, 3, data, 0, c.xflip, c.yflip, ct, &c.region);
        EXPECT_EQ(w.at(c.x, c.y), c.want) << c.x << "," << c.y << " flips " << c.xflip << c.yflip;
        EXPECT_EQ(w.count(kRed) + w.count(kGreen) + w.count(kBlue), 24); /* only the target box */
    }

    /* True colour, 8-bit: a red and a blue pixel side by side, partly off the window. */
    const uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};
    const WMImageRegion one{0, 0, 1, 2};
    Window w(4, 2);
    // The box runs from x = -2 to 4, three columns for each source pixel. Red covers -2 to 0, so
    // only window column 0 shows it, and blue covers 1 to 3. Scaling after the cut would move that
    // border.
    const int wide[8] = {-2, 0, -2, 2, 4, 2, 4, 0};
    wm_WarpImageTrueColor(w.win, wide, &one, wm_GetWindowColortable(w.win), rgb, 1, 1, 2, 0, 0);
    EXPECT_EQ(w.at(0, 0), kRed);
    EXPECT_EQ(w.at(1, 1), kBlue);
    EXPECT_EQ(w.at(3, 0), kBlue);
}

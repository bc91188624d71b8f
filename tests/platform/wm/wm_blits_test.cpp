/* wm_blits_test.cpp — bitmap blits at their rectangle and the blit log
 * that tests read frames back from. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "wm.h"
#include "ws.h"

namespace {

// Checks that bitmaps land where a blit's rectangle says, that the blit log records them, and that
// window pixels read back as colour planes. The tests own a window through a small guard object,
// paint into it, then compare single pixels, log records or whole planes with values worked out by
// hand or from the source array. Rectangles are written top, left, bottom, right, with bottom and
// right exclusive, while pixel lookups take x before y. The log's times come from a replaceable
// clock, so the test that checks them installs a manual one and puts the former clock back at the
// end.
struct Window {
    Window(int w, int h) : win(wr_Create()) { wm_SetDrawableSize(win, w, h); }
    ~Window() { wr_Destroy(win); }
    WindowPtr win;
};

/* A width x height bitmap of one 32-bit colour. */
WinSysBitData solid(WindowPtr w, int width, int height, uint32_t colour) {
    // A single colour makes position the only thing a blit can get wrong: a pixel holds the colour
    // or it was not reached.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
    const Rect all{0, 0, height, width};
    return wm_CreateWinSysBitData32(w, &all, pixels.data(), 0);
}

// Manual clock state shared by the two functions below: sleeping adds to it at once instead of
// waiting, so logged times are exact.
double g_time = 0;
double fixedNow() { return g_time; }
void fixedSleep(double s) { g_time += s; }

}  // namespace

TEST(WMBlit, AtRectPutsTheBitmapsCornerThere) {
    Window w(10, 8);
    WinSysBitData b = solid(w.win, 3, 2, 0xABCDEFu);
    // Bottom 6 and right 8 make this 3 wide and 2 high, the bitmap's own size, so columns 5 to 7
    // and rows 4 to 5 are painted.
    const Rect at{4, 5, 6, 8}; /* top 4, left 5 */
    wm_WinSysBitBlit(w.win, &at, b, kWMBlitAtRect);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 5, 4), 0xABCDEFu);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 7, 5), 0xABCDEFu);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 8, 4), 0u) << "right of the bitmap";
    EXPECT_EQ(wm_GetWindowPixel(w.win, 4, 4), 0u);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 5, 6), 0u) << "below the bitmap";
    /* the same place reads image pixel (x, y) for window pixel (x, y): out of this bitmap */
    wm_SetDrawableSize(w.win, 10, 8);
    // The resize just before has to wipe the window, or the colour from the first blit would still
    // be at (5, 4) and hide the result of this one.
    wm_WinSysBitBlit(w.win, &at, b);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 5, 4), 0u);
    wm_FreeWinSysBitData(w.win, b);
}

TEST(WMBlit, AtRectIsCutToTheWindowAndRectangle) {
    Window w(4, 4);
    WinSysBitData b = solid(w.win, 5, 5, 0x112233u);
    // The rectangle is 5 x 5, like the bitmap, but only columns 0 to 1 and rows 0 to 2 fall in the
    // window. Window pixel (0, 0) therefore takes bitmap pixel (3, 2), and (1, 2) takes the last
    // one, (4, 4).
    const Rect off{-2, -3, 3, 2}; /* partly above and left of the window */
    wm_WinSysBitBlit(w.win, &off, b, kWMBlitAtRect);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 0, 0), 0x112233u);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 1, 2), 0x112233u);
    EXPECT_EQ(wm_GetWindowPixel(w.win, 2, 0), 0u) << "past the rectangle";
    EXPECT_EQ(wm_GetWindowPixel(w.win, 0, 3), 0u);
    // Each corner fits in a 32-bit int, yet adding two of them would pass 2147483647, so the
    // clipping must not depend on such sums.
    const Rect far{2000000000, 2000000000, 2100000000, 2100000000};
    wm_WinSysBitBlit(w.win, &far, b, kWMBlitAtRect); /* nothing to copy, no overflow */
    wm_FreeWinSysBitData(w.win, b);
}

TEST(WMBlitLog, RecordsEachBlitInOrderAndForgets) {
    Window w(6, 6);
    // Keep the returned clock: it is what the last line of the test reinstates, so that later
    // tests do not run on g_time.
    WSClock previous = ws_SetClock({fixedNow, fixedSleep});
    g_time = 2.5;
    WinSysBitData red = solid(w.win, 2, 2, 0xFF0000u), green = solid(w.win, 3, 1, 0x00FF00u);
    EXPECT_NE(red->serial, green->serial);
    EXPECT_EQ(wm_BlitLogCount(w.win), 0);
    // Each rectangle has the size of its bitmap: a is 2 x 2 for red, b is 3 wide and 1 high for
    // green.
    const Rect a{0, 0, 2, 2}, b{1, 2, 2, 5};
    wm_WinSysBitBlit(w.win, &a, red, kWMBlitAtRect);
    // Goes through fixedSleep and moves g_time from 2.5 to 3.0. Both are exact in binary, so the
    // times can be compared with plain equality.
    ws_ClockSleep(0.5);
    wm_WinSysBitBlit(w.win, &b, green, kWMBlitAtRect);
    // A blit without kWMBlitAtRect is logged as well, which makes this the third record.
    wm_WinSysBitBlit(w.win, &a, red);
    ASSERT_EQ(wm_BlitLogCount(w.win), 3);
    // Both pointers are taken after the last blit and read before the log is cleared, so the test
    // does not depend on records staying put while the log changes.
    const WMBlitRecord *first = wm_BlitLogEntry(w.win, 0), *second = wm_BlitLogEntry(w.win, 1);
    EXPECT_EQ(first->bitmap, red->serial);
    EXPECT_EQ(first->firstPixel, 0xFF0000u);
    EXPECT_EQ(first->time, 2.5);
    EXPECT_EQ(second->bitmap, green->serial);
    EXPECT_EQ(second->width, 3);
    EXPECT_EQ(second->height, 1);
    EXPECT_EQ(second->rect.left, 2);
    EXPECT_EQ(second->time, 3.0);
    // The serial names the bitmap, not the blit: red was drawn first and third, so the two records
    // share it.
    EXPECT_EQ(wm_BlitLogEntry(w.win, 0)->bitmap, wm_BlitLogEntry(w.win, 2)->bitmap);
    EXPECT_EQ(wm_BlitLogEntry(w.win, 3), nullptr);
    EXPECT_EQ(wm_BlitLogEntry(w.win, -1), nullptr);
    wm_ClearBlitLog(w.win);
    EXPECT_EQ(wm_BlitLogCount(w.win), 0);
    wm_FreeWinSysBitData(w.win, red);
    wm_FreeWinSysBitData(w.win, green);
    ws_SetClock(previous);
}

TEST(WMBlitLog, KeepsTheLatestOnly) {
    Window w(2, 2);
    WinSysBitData b = solid(w.win, 1, 1, 7u);
    const Rect r{0, 0, 1, 1};
    // Ten blits more than the log can hold; the count must stop at the capacity instead of
    // growing.
    for (int k = 0; k < kWMBlitLogLength + 10; ++k) wm_WinSysBitBlit(w.win, &r, b);
    EXPECT_EQ(wm_BlitLogCount(w.win), kWMBlitLogLength);
    wm_FreeWinSysBitData(w.win, b);
}

/* The planes read back hold pixel (x, y) at row y - top of column x - left,
 * zero off the window: checked pixel by pixel for rectangles whose corners
 * fall inside, on and outside the window's whole blocks and tiles. */
TEST(WMReadBack, TrueColourPlanesMatchTheWindowPixelByPixel) {
    // Neither 70 nor 53 is a multiple of 4, so blocks of 4, 16 or 32 pixels leave a remainder at
    // the right and bottom edges.
    Window w(70, 53);
    std::vector<uint32_t> pixels(70 * 53);
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps by definition and the seed is fixed, so each run checks the same
    // pixels. The top byte is filled although no plane holds it, to show that it does not leak
    // into the result.
    for (uint32_t &p : pixels) p = seed = seed * 1664525u + 1013904223u; /* the top byte too */
    const Rect all{0, 0, 53, 70};
    wm_BlitTrue32(w.win, &all, pixels.data(), 70);
    // Among these, {-5, -7, 60, 75} passes all four window edges, {17, 33, 18, 34} is one pixel,
    // {40, 2, 60, 9} hangs 7 rows below the window, and {5, 5, 5, 9} has no rows.
    const Rect rects[] = {all, {0, 0, 32, 32}, {0, 0, 16, 4}, {3, 5, 50, 67}, {-5, -7, 60, 75},
                          {17, 33, 18, 34}, {10, 60, 53, 70}, {40, 2, 60, 9}, {5, 5, 5, 9}};
    for (const Rect &r : rects) {
        const int h = r.bottom - r.top, width = r.right - r.left;
        const size_t plane = static_cast<size_t>(std::max(h, 0)) * std::max(width, 0);
        // One guard byte follows the three planes. For the rectangle without rows it is the whole
        // buffer, so the call may write nothing at all.
        std::vector<uint8_t> got(3 * plane + 1, 0xEE);
        wm_GetImageTrueColor(w.win, &r, got.data());
        size_t wrong = 0;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < h; ++y) {
                const int wx = r.left + x, wy = r.top + y;
                const bool on = wx >= 0 && wy >= 0 && wx < 70 && wy < 53;
                const uint32_t p = on ? pixels[static_cast<size_t>(wy) * 70 + wx] : 0;
                // Columns are stored one after another: with h = 47, the pixel at x = 2, y = 1 is
                // at 2 * 47 + 1 = 95, and green and blue follow one and two planes later.
                const size_t at = static_cast<size_t>(x) * h + y;
                // Mismatches are summed so that a bad rectangle gives one message with its
                // corners, not one for each pixel.
                wrong += got[at] != static_cast<uint8_t>(p >> 16) || got[at + plane] != static_cast<uint8_t>(p >> 8) ||
                         got[at + 2 * plane] != static_cast<uint8_t>(p);
            }
        EXPECT_EQ(wrong, 0u) << r.top << "," << r.left << "," << r.bottom << "," << r.right;
        EXPECT_EQ(got[3 * plane], 0xEE) << "written past the planes";
    }
}

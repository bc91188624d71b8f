/* render_buffer_test.cpp — the device record: slots of both kinds,
 * construction and its failures, resize and its capacity rule, clears,
 * clip helpers, blits to true-colour and palette windows, window-system
 * bitmaps. */
#include <cstring>

#include "render_fixture.h"

using namespace rtest;

namespace {

/* The 58 slots as raw words, Blit first. */
std::vector<void *> slotWords(RenderBuffer *rb) {
    std::vector<void *> words(kRenderBufferSlotCount);
    // The copy works only while the slots form one unbroken run from Blit onwards, each as wide as
    // a void pointer. Copying bytes avoids reading function pointers through another type.
    std::memcpy(words.data(), reinterpret_cast<char *>(rb) + offsetof(RenderBuffer, Blit),
                kRenderBufferSlotCount * sizeof(void *));
    return words;
}

// Changes the global screen depth for one test and restores it in the destructor, even when an
// assertion returns early. Declare it before any Device: the device is then created at this depth
// and, as destruction runs in reverse, gone before the old depth returns.
struct ScreenDepth {
    explicit ScreenDepth(int depth) : saved(ws_ScreenSettings().depth) { ws_ScreenSettings().depth = depth; }
    ~ScreenDepth() { ws_ScreenSettings().depth = saved; }
    int saved;
};

}  // namespace

TEST(RenderBufferSlots, EveryKindFillsEverySlot) {
    for (int kind : {kRenderBufferIndexed, kRenderBufferTrueColor}) {
        Device d(kind, 4, 4);
        for (void *w : slotWords(d.rb)) EXPECT_NE(w, nullptr) << kind;
        /* Empty operations can be called like any other. */
        const double v[3] = {1, 1, 1};
        // These calls must accept null for the lighting arguments and leave the pixels alone, so a
        // caller need not test a slot before using it.
        d.rb->LitTriangle(d.rb, v, v, v, v, nullptr, nullptr, nullptr, nullptr);
        d.rb->TriangleTwoColorIndex(d.rb, v, v, v, v, 1, 2);
        d.rb->LitStyledLineIndex(d.rb, v, v, &LineStylePatternTable[0], 1, 2, 3, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(d.countDrawn(), 0);
    }
    Device i(kRenderBufferIndexed, 4, 4), t(kRenderBufferTrueColor, 4, 4);
    // Clearing depth works the same for both kinds and shares one function, while writing
    // true-colour images depends on the pixel format.
    EXPECT_EQ(i.rb->ClearDepth, t.rb->ClearDepth);
    EXPECT_NE(i.rb->ImageTrueColor, t.rb->ImageTrueColor);
}

TEST(RenderBufferNew, FieldsAtConstruction) {
    Device d(kRenderBufferTrueColor, 30, 20);
    EXPECT_EQ(d.rb->width, 30);
    EXPECT_EQ(d.rb->height, 20);
    // A new device gets exactly 30 x 20 pixels; the spare room seen after a resize is not added
    // here.
    EXPECT_EQ(d.rb->capacity, 600);
    EXPECT_EQ(d.rb->kind, kRenderBufferTrueColor);
    EXPECT_DOUBLE_EQ(d.rb->GetFaceOffsetFactor(d.rb), 1.5);
    EXPECT_DOUBLE_EQ(d.rb->GetFaceOffsetBias(d.rb), 1e-4);
    // Clip boxes are top, left, bottom, right, so height comes before width.
    const int whole[4] = {0, 0, 20, 30};
    EXPECT_EQ(std::memcmp(RenderBufferGetClip(d.rb), whole, sizeof whole), 0);
    EXPECT_EQ(d.rb->GetDepthBuffer(d.rb), d.rb->depthBuffer);
    d.rb->SetFaceOffsetFactor(d.rb, 0.25);
    d.rb->SetFaceOffsetBias(d.rb, 2);
    EXPECT_DOUBLE_EQ(d.rb->GetFaceOffsetFactor(d.rb), 0.25);
    EXPECT_DOUBLE_EQ(d.rb->GetFaceOffsetBias(d.rb), 2);
}

TEST(RenderBufferNew, SizesThatCannotBeHad) {
    QuietWarnings q;
    /* Sizes whose pixel count overflows: the true-colour device warns and
     * gives nothing, the colour-index device raises the host error. */
    EXPECT_EQ(RenderBufferNewTrueColor(100000, 100000, nullptr), nullptr);
    EXPECT_STREQ(vxGetLastWarnMsg(), "Not enough memory to render a 100000 by 100000 buffer.\n");
    try {
        RenderBufferNewIndexed(70000, 70000, nullptr);
        FAIL() << "no error";
    } catch (const HostError &e) {
        // The host error text has neither the full stop nor the newline that the warning carries.
        EXPECT_EQ(e.message(), "Not enough memory to render a 70000 by 70000 buffer");
    }
    /* Negative sizes count as 0. */
    RenderBuffer *rb = RenderBufferNewTrueColor(-5, 10, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->width, 0);
    EXPECT_EQ(rb->capacity, 0);
    rb->Destroy(rb);
}

// Steps one device through sizes in order, each depending on the capacity the last one left.
// Growing to 200 x 100 needs 20000 pixels and reserves 1.8 times that, 36000. Sizes up to exactly
// 36000 then reuse the storage, while 50 x 50 is small enough to reallocate, at 1.8 x 2500 = 4500.
TEST(RenderBufferResize, CapacityRule) {
    Device d(kRenderBufferTrueColor, 100, 100);
    struct Step {
        int w, h, capacity;
        bool sameStorage;
    } steps[] = {
        {200, 100, 36000, false}, {100, 100, 36000, true}, {100, 360, 36000, true},
        {360, 100, 36000, true},  {50, 50, 4500, false},   {0, 0, 0, false},
    };
    for (const Step &s : steps) {
        void *before = d.rb->colourBuffer;
        d.rb->Resize(d.rb, s.w, s.h);
        EXPECT_EQ(d.rb->width, s.w);
        EXPECT_EQ(d.rb->height, s.h);
        EXPECT_EQ(d.rb->capacity, s.capacity) << s.w << "x" << s.h;
        // Only reuse is checked by address. After a reallocation the allocator may return the same
        // address, so a difference cannot be demanded.
        if (s.sameStorage) {
            EXPECT_EQ(d.rb->colourBuffer, before);
        }
    }
    EXPECT_EQ(d.rb->colourBuffer, nullptr);
    EXPECT_EQ(d.rb->depthBuffer, nullptr);
    /* Drawing into the empty device touches nothing. */
    const double v0[3] = {0, 0, 0}, v1[3] = {5, 0, 0}, v2[3] = {0, 5, 0}, c[3] = {1, 1, 1};
    // Both buffers are null here, so every one of these calls must stop before its first write or
    // read.
    d.rb->Triangle(d.rb, v0, v1, v2, c);
    d.rb->Line(d.rb, v0, v1, c, 3);
    d.rb->ClearColor(d.rb, c);
    d.rb->ClearDepth(d.rb);
    RenderBufferBlit(d.rb);
    /* An impossible size leaves a valid, empty device. */
    d.rb->Resize(d.rb, 100000, 100000);
    EXPECT_EQ(d.rb->width, 0);
    EXPECT_EQ(d.rb->capacity, 0);
    // The device recovers after a failed resize: 1.8 x 64 is 115.2, cut to 115.
    d.rb->Resize(d.rb, 8, 8);
    EXPECT_EQ(d.rb->capacity, 115);
}

TEST(RenderBufferResize, ClipStartsAsTheWholeBuffer) {
    Device d(kRenderBufferTrueColor, 300, 200);
    const int box[4] = {10, 10, 190, 290};
    RenderBufferSetClip(d.rb, box);
    // The old clip reaches row 190 and column 290, far outside a 50 x 40 buffer, so keeping it
    // would let drawing write out of bounds.
    d.rb->Resize(d.rb, 50, 40);
    const int whole[4] = {0, 0, 40, 50};
    EXPECT_EQ(std::memcmp(RenderBufferGetClip(d.rb), whole, sizeof whole), 0);
    /* So a triangle against the old clip cannot reach past the buffer. */
    const double a[3] = {0, 0, 0}, b[3] = {280, 0, 0}, c[3] = {0, 180, 0}, col[3] = {1, 0, 0};
    d.rb->Triangle(d.rb, a, b, c, col);
    // This is the last column of the top row. The old clip began at row 10 and would have left it
    // undrawn.
    EXPECT_TRUE(d.drawn(49, 0));
}

TEST(RenderBufferClip, SetClip) {
    Device d(kRenderBufferTrueColor, 300, 200);
    RenderBufferSetClip(d.rb, nullptr);
    const int whole[4] = {0, 0, 200, 300};
    EXPECT_EQ(std::memcmp(RenderBufferGetClip(d.rb), whole, sizeof whole), 0);
    // Each side is cut on its own: top -20 becomes 0, left 100 stays, and 500 and 400 drop to the
    // height 200 and the width 300.
    const int beyond[4] = {-20, 100, 500, 400}, cut[4] = {0, 100, 200, 300};
    RenderBufferSetClip(d.rb, beyond);
    EXPECT_EQ(std::memcmp(RenderBufferGetClip(d.rb), cut, sizeof cut), 0);
}

TEST(RenderBufferClear, DepthAndColour) {
    Device d(kRenderBufferTrueColor, 10, 10);
    // Six pixels in a capacity of 10 leave four spare entries, which shows whether a clear goes by
    // the size or by the capacity.
    d.rb->Resize(d.rb, 3, 2);
    ASSERT_EQ(d.rb->capacity, 10);
    std::fill(d.rb->depthBuffer, d.rb->depthBuffer + 10, 7u);
    d.rb->ClearDepth(d.rb);
    for (int e = 0; e < 10; ++e) EXPECT_EQ(d.rb->depthBuffer[e], e < 6 ? kZFar : 7u) << e;
    // 0.5 x 255 is 127.5, cut to 127 or 7F. Index 5 is the last of the six pixels.
    const double c[3] = {1, 0.5, 0};
    d.rb->ClearColor(d.rb, c);
    EXPECT_EQ(rbPixels32(d.rb)[5], 0xFF7F00u);
    /* Not clamped: 1.5 x 255 = 382, whose low byte is 126. */
    const double over[3] = {1.5, 0, 0};
    d.rb->ClearColor(d.rb, over);
    // The ninth bit of 382 must be dropped before shifting, or it would land above the red byte.
    EXPECT_EQ(rbPixels32(d.rb)[0], 126u << 16);
}

TEST(RenderBufferClear, ColourIndexFixedColours) {
    struct Case {
        int rows, fixedIndex, byte;
    } cases[] = {{64, 1, 65}, {64, 0, 64}, {250, 5, 255}, {0, 1, 1}};
    // Fixed colours follow the colormap rows in the palette, so the byte is rows plus fixed index:
    // 64 + 1 = 65. With 250 rows, index 5 gives 255, the last value a byte can hold.
    for (const Case &c : cases) {
        Device d(kRenderBufferIndexed, 4, 4, c.rows);
        double fixed[12 * 3];
        // All three channels of a fixed colour are equal, and the clear colour is computed the
        // same way, so it matches one entry exactly.
        for (int k = 0; k < 12; ++k) fixed[3 * k] = fixed[3 * k + 1] = fixed[3 * k + 2] = k / 11.0;
        wm_SetColortableFixedColors(d.ct, fixed, 12);
        const double colour[3] = {c.fixedIndex / 11.0, c.fixedIndex / 11.0, c.fixedIndex / 11.0};
        d.rb->ClearColor(d.rb, colour);
        EXPECT_EQ(rbPixels8(d.rb)[15], c.byte) << c.rows;
    }
}

TEST(RenderBufferBlit, WholeBufferWhateverTheClip) {
    Device d(kRenderBufferTrueColor, 4, 3);
    const int small[4] = {1, 1, 2, 2};
    RenderBufferSetClip(d.rb, small);
    const double c[3] = {0, 1, 0};
    d.rb->ClearColor(d.rb, c);
    RenderBufferBlit(d.rb);
    // All 12 pixels must be green, so neither the clear nor the blit is held to the one-pixel clip
    // set above.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(wm_GetWindowPixel(d.window, x, y), 0x00FF00u);
    /* A rectangle beyond the device is cut to it. */
    const int beyond[4] = {0, 0, 300, 400};
    d.rb->Blit(d.rb, beyond);
}

TEST(RenderBufferBlit, ColourIndexDeviceShowsItsPalette) {
    ScreenDepth depth8(8);
    Device d(kRenderBufferIndexed, 4, 3);
    const double a[3] = {0.5, 0.5, 0}, b[3] = {3.5, 0.5, 0};
    // The line runs through pixel centres at y = 0.5, so it fills row 0 with colormap row 7 and
    // leaves row 2 at the background.
    d.rb->LineIndex(d.rb, a, b, 7, 1);
    RenderBufferBlit(d.rb);
    EXPECT_EQ(wm_GetWindowPixel(d.window, 2, 0), rgbPixel(1, 0.5, 0));
    EXPECT_EQ(wm_GetWindowPixel(d.window, 2, 2), 0u);
    // A null rectangle asks for the whole buffer. The caller owns the bitmap and has to free it
    // through the window.
    WinSysBitData bits = d.rb->WinSysBitData(d.rb, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->width, 4);
    EXPECT_EQ(bits->pixels[2], rgbPixel(1, 0.5, 0));
    wm_FreeWinSysBitData(d.window, bits);
}

TEST(RenderBufferClear, FixedColourWithoutAPaletteEntryTakesTheNearestShown) {
    /* 256 grey rows fill the palette: white and black have no fixed entry,
     * and wrapping would give rows 1 and 0 (both near black). */
    Device d(kRenderBufferIndexed, 2, 2, 1);
    std::vector<double> greys(3 * 256);
    // The colormap is stored by column: 256 reds, then 256 greens, then 256 blues.
    for (int k = 0; k < 256; ++k) greys[k] = greys[k + 256] = greys[k + 512] = k / 255.0;
    wm_SetColortableColormap(d.ct, greys.data(), 256);
    const double white[3] = {1, 1, 1}, black[3] = {0, 0, 0}, grey[3] = {0.5, 0.5, 0.5};
    d.rb->ClearColor(d.rb, white);
    EXPECT_EQ(rbPixels8(d.rb)[0], 255);
    d.rb->ClearColor(d.rb, black);
    EXPECT_EQ(rbPixels8(d.rb)[0], 0);
    /* Flat front ends go the same way: grey's nearest fixed colour has no
     * entry, so the grey row nearest to the colour itself is drawn. */
    const double a[3] = {0.5, 0.5, 0}, b[3] = {1.5, 0.5, 0};
    d.rb->Line(d.rb, a, b, grey, 1);
    // 0.5 x 255 is 127.5, halfway between rows 127 and 128, and the lower row is expected.
    EXPECT_EQ(rbPixels8(d.rb)[0], 127);
}

TEST(RenderBufferBlit, BothKindsShowTheSameUprightFrameOnAPaletteVisual) {
    ScreenDepth depth8(8);
    Device index(kRenderBufferIndexed, 4, 3), tc(kRenderBufferTrueColor, 4, 3);
    /* Row 0 in colormap row 7, row 2 in row 3: colours the palette holds
     * exactly, so dithering keeps them. */
    const double top[2][3] = {{0.5, 0.5, 0}, {3.5, 0.5, 0}}, bottom[2][3] = {{0.5, 2.5, 0}, {3.5, 2.5, 0}};
    index.rb->LineIndex(index.rb, top[0], top[1], 7, 1);
    index.rb->LineIndex(index.rb, bottom[0], bottom[1], 3, 1);
    // The true-colour device takes the same row numbers and looks the colours up as it draws, so
    // both devices start from the same picture.
    tc.rb->LineIndex(tc.rb, top[0], top[1], 7, 1);
    tc.rb->LineIndex(tc.rb, bottom[0], bottom[1], 3, 1);
    RenderBufferBlit(index.rb);
    RenderBufferBlit(tc.rb);
    // Blitting the true-colour device to a palette window is what installs the dither map.
    EXPECT_TRUE(wm_IsWindowDithermapInstalled(tc.window));
    EXPECT_EQ(wm_GetWindowPixel(tc.window, 1, 0), rgbPixel(1, 0.5, 0));
    EXPECT_EQ(wm_GetWindowPixel(tc.window, 1, 2), rgbPixel(3 / 7.0, 0.5, 1 - 3 / 7.0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(wm_GetWindowPixel(tc.window, x, y), wm_GetWindowPixel(index.window, x, y)) << x << "," << y;
    /* The bitmaps getframe reads differ in storage order, not in image. */
    WinSysBitData a = index.rb->WinSysBitData(index.rb, nullptr), b = tc.rb->WinSysBitData(tc.rb, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Pixel arrays in different row orders cannot be compared index by index. The row helper takes
    // y from the top for either order, which makes the loop below valid.
    EXPECT_EQ(a->rowOrder, kWMRowsTopDown);
    EXPECT_EQ(b->rowOrder, kWMRowsBottomUp);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(wm_WinSysBitDataRow(a, y)[x], wm_WinSysBitDataRow(b, y)[x]);
    wm_FreeWinSysBitData(index.window, a);
    wm_FreeWinSysBitData(tc.window, b);
}

TEST(RenderBufferBitmap, TrueColourVisual) {
    Device d(kRenderBufferTrueColor, 5, 4);
    const double c[3] = {0, 0, 1};
    d.rb->ClearColor(d.rb, c);
    // The box gives height 4 and width 5, so index 19 is the last of 20 pixels. With one colour
    // throughout, the row order does not affect the check.
    const int rect[4] = {0, 0, 4, 5};
    WinSysBitData bits = d.rb->WinSysBitData(d.rb, rect);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->width, 5);
    EXPECT_EQ(bits->height, 4);
    EXPECT_EQ(bits->pixels[19], 0xFFu);
    wm_FreeWinSysBitData(d.window, bits);
}

/* wm_redraw.cpp — what a figure's redraw and its capture ask of the
 * window: the background and erasing, double buffering, region
 * intersections, and reading the bitmap back as images. */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wm.h"
#include "wm_internal.h"
#include "ws.h"

// Erases parts of a window's bitmap, combines clip regions, and reads pixels back as colour
// planes, indexed bytes or palette indices. Erasing and reading share the pixels array that
// wmDrawing gives: rows of width words, top to bottom, with red in bits 16 to 23, green in 8 to 15
// and blue in 0 to 7. Erasing goes through the window's clip, while the readers ignore it and see
// the value 0 outside the bitmap. The true-colour reader splits its work between vector blocks and
// single pixels, which together must cover the requested part of the bitmap.
void wm_EraseRect(WindowPtr w, const Rect *rect) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !rect) return;
    wmLogCall("wm_EraseRect %d,%d,%d,%d", rect->top, rect->left, rect->bottom, rect->right);
    // White is the starting value, so it stands wherever wm_GetBGColor writes nothing.
    double background[3] = {1, 1, 1};
    wm_GetBGColor(w, background);
    const uint32_t p = wmPackColour(background);
    // Cutting to the bitmap keeps the row writes in range. In a bitmap 100 wide, a rect from 90 to
    // 140 erases columns 90 to 99.
    Rect r{std::max(0, rect->top), std::max(0, rect->left), std::min(d->height, rect->bottom),
           std::min(d->width, rect->right)};
    /* a clip of one rectangle cuts the rows; only a union is tested per pixel */
    const bool oneBox = !d->hasClip || d->clip.rects.size() <= 1;
    // A region with no rects is described by its box alone, so the box is the clip in that case.
    if (d->hasClip && oneBox) {
        const Rect &b = d->clip.rects.empty() ? d->clip.box : d->clip.rects.front();
        r = {std::max(r.top, b.top), std::max(r.left, b.left), std::min(r.bottom, b.bottom),
             std::min(r.right, b.right)};
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t *row = d->pixels.data() + static_cast<size_t>(y) * d->width;
        if (oneBox) {
            // The guard matters because cutting can cross the edges: columns 0 to 10 against a
            // clip of 20 to 30 give left 20 and right 10, and a fill over that reversed range
            // would run out of bounds.
            if (r.right > r.left) std::fill(row + r.left, row + r.right, p);
            continue;
        }
        // The rects of a union can leave gaps, so the box is not enough and each pixel asks the
        // region.
        for (int x = r.left; x < r.right; ++x)
            if (wm_RegionContains(&d->clip, x, y)) row[x] = p;
    }
}

// Drawing goes straight into the window's pixels, so there is no second buffer to select here or
// to copy in wm_BlitOffscreenBuffer.
void wm_SetOffscreenDrawing(WindowPtr, int) {}
void wm_BlitOffscreenBuffer(WindowPtr) {}

namespace {
// Rects are half open: right and bottom lie just past the last pixel, so equal edges hold nothing.
bool emptyRect(const Rect &r) { return r.top >= r.bottom || r.left >= r.right; }
}  // namespace

// The intersection of two unions is the union of the intersections of their pairs, so each rect of
// one is cut with each of the other. Both lists are copied first, which lets into and other be the
// same region. A null argument leaves into unchanged.
void wm_IntersectRegions(WMRegion *into, const WMRegion *other) {
    if (!into || !other) return;
    std::vector<Rect> mine = into->rects.empty() ? std::vector<Rect>{into->box} : into->rects;
    std::vector<Rect> theirs = other->rects.empty() ? std::vector<Rect>{other->box} : other->rects;
    // When no pair overlaps, nothing is added to this fresh region and into loses its former area.
    WMRegion out{};
    for (const Rect &a : mine) {
        if (emptyRect(a)) continue;
        for (const Rect &b : theirs) {
            Rect r;
            if (!emptyRect(b) && guiSectRect(&a, &b, &r)) wm_UnionRectRegion(&out, &r);
        }
    }
    *into = out;
}

void wm_RectEnclosingRegion(const WMRegion *region, Rect *out) {
    if (!out) return;
    // No region means no limit. The halved limits keep the width computable in an int: INT_MAX / 2
    // - INT_MIN / 2 is exactly INT_MAX, where the full limits would overflow.
    if (!region) {
        *out = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
        return;
    }
    *out = emptyRect(region->box) ? Rect{0, 0, 0, 0} : region->box;
}

/* ------------------------------------------------ reading the window */

namespace {

// A missing drawing or a point outside the bitmap reads as 0, so callers can walk a rect that
// hangs over the edge without cutting it first.
uint32_t pixelAt(const WMWindowDrawing *d, int x, int y) {
    if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height) return 0;
    return d->pixels[static_cast<size_t>(y) * d->width + x];
}

}  // namespace

bool wm_IsWindowTrueColor(WindowPtr w) { return wm_GetScreenDepth(w) > 8; }

namespace {

// The tile side is a multiple of both block sides, 16 and 4, so a full tile is all blocks and only
// cut tiles leave pixels for the scalar loop.
constexpr int kTile = 32;

/* One colour plane's bytes of pixel words. */
template <int Shift>
uint8_t channel(uint32_t p) {
    // The cast drops the planes above the wanted one: 0x00FF8040 shifted by 8 is 0xFF80, of which
    // 0x80 remains.
    return static_cast<uint8_t>(p >> Shift);
}

#if defined(__SSE2__)
template <int Shift>
__m128i channelWords(__m128i v) {
    // The mask leaves 0 to 255 in each word, which the saturating packs in storeChannel then pass
    // through unchanged.
    return _mm_and_si128(_mm_srli_epi32(v, Shift), _mm_set1_epi32(0xFF));
}

/* One column's sixteen bytes of a plane from its four groups of rows. */
template <int Shift>
void storeChannel(uint8_t *out, const __m128i groups[4]) {
    // Both packs keep the order of their operands, so byte k of the result is row k of the block.
    const __m128i upper = _mm_packs_epi32(channelWords<Shift>(groups[0]), channelWords<Shift>(groups[1]));
    const __m128i lower = _mm_packs_epi32(channelWords<Shift>(groups[2]), channelWords<Shift>(groups[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(upper, lower));
}

/* Sixteen rows of four columns to the planes' columns: each four rows are
 * turned as a 4 x 4 block of words, so that a column's words lie in one
 * vector, and a plane's bytes of a column are narrowed from four of them. */
void turnBlock(const uint32_t *from, size_t stride, uint8_t *red, size_t h, size_t plane) {
    // columns[c][g] holds the words of column c for rows 4g to 4g + 3. Nothing here checks bounds:
    // the caller must have sixteen rows and four columns inside both the bitmap and the requested
    // rect.
    __m128i columns[4][4];
    for (int g = 0; g < 4; ++g) {
        const uint32_t *p = from + 4 * static_cast<size_t>(g) * stride;
        auto row = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k * stride)); };
        const __m128i r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // With rows A0 B0 C0 D0, A1 B1 C1 D1 and so on, a is A0 A1 B0 B1 and b is A2 A3 B2 B3;
        // joining their low halves gives A0 A1 A2 A3, the first column.
        const __m128i a = _mm_unpacklo_epi32(r0, r1), b = _mm_unpacklo_epi32(r2, r3);
        const __m128i c = _mm_unpackhi_epi32(r0, r1), e = _mm_unpackhi_epi32(r2, r3);
        columns[0][g] = _mm_unpacklo_epi64(a, b);
        columns[1][g] = _mm_unpackhi_epi64(a, b);
        columns[2][g] = _mm_unpacklo_epi64(c, e);
        columns[3][g] = _mm_unpackhi_epi64(c, e);
    }
    for (int c = 0; c < 4; ++c) {
        // Neighbouring columns of a plane lie h bytes apart, and the green and blue planes follow
        // red at one and two times plane.
        uint8_t *out = red + c * h;
        storeChannel<16>(out, columns[c]);
        storeChannel<8>(out + plane, columns[c]);
        storeChannel<0>(out + 2 * plane, columns[c]);
    }
}
constexpr int kBlockRows = 16, kBlockColumns = 4;
#else
// A block larger than a tile makes the block counts below divide to 0, as 32 / 33 does, so
// oneByOne receives the whole tile.
constexpr int kBlockRows = kTile + 1, kBlockColumns = kTile + 1; /* no blocks: every pixel one by one */
#endif

}  // namespace

// Fills data, which must hold 3 * height * width bytes, with the red, green and blue planes in
// turn. For a rect 2 high and 3 wide a plane is 6 bytes, so the pixel in column 1, row 1 goes to
// bytes 3, 9 and 15.
void wm_GetImageTrueColor(WindowPtr w, const Rect *rect, uint8_t *data) {
    if (!rect || !data) return;
    const WMWindowDrawing *d = wmDrawing(w);
    const int h = std::max(0, rect->bottom - rect->top), width = std::max(0, rect->right - rect->left);
    const size_t plane = static_cast<size_t>(h) * width;
    // Without a drawing the ranges stay empty, which also makes the test below clear the output.
    const int y0 = d ? std::max(0, rect->top) : 0, y1 = d ? std::min(d->height, rect->bottom) : 0;
    const int x0 = d ? std::max(0, rect->left) : 0, x1 = d ? std::min(d->width, rect->right) : 0;
    // Clearing is needed only if part of the rect lies outside the bitmap; otherwise the loops
    // overwrite every byte.
    if (y1 - y0 < h || x1 - x0 < width) std::fill(data, data + 3 * plane, uint8_t{0});
    if (!d) return;
    /* The planes are column-major and the bitmap row-major: a tile at a
     * time keeps both sides in the cache, and whole blocks of it are turned
     * in vectors. */
    const uint32_t *pixels = d->pixels.data();
    const size_t stride = static_cast<size_t>(d->width);
    // Offsets count from the uncut rect, so pixels of a rect that starts left of or above the
    // bitmap still land in their proper place.
    auto out = [&](int x, int y) {
        return data + static_cast<size_t>(x - rect->left) * h + static_cast<size_t>(y - rect->top);
    };
    auto oneByOne = [&](int xa, int xb, int ya, int yb) {
        for (int x = xa; x < xb; ++x) {
            uint8_t *red = out(x, ya);
            const uint32_t *from = pixels + static_cast<size_t>(ya) * stride + x;
            for (int k = 0; k < yb - ya; ++k, from += stride) {
                red[k] = channel<16>(*from);
                red[k + plane] = channel<8>(*from);
                red[k + 2 * plane] = channel<0>(*from);
            }
        }
    };
    for (int ty = y0; ty < y1; ty += kTile)
        for (int tx = x0; tx < x1; tx += kTile) {
            const int yb = std::min(y1, ty + kTile), xb = std::min(x1, tx + kTile);
            // Only whole blocks count. With 40 rows to read, the second tile has 8 rows, so
            // blockRows is 0 and all 8 go to the scalar loop.
            const int blockRows = (yb - ty) / kBlockRows * kBlockRows;
            const int blockColumns = (xb - tx) / kBlockColumns * kBlockColumns;
#if defined(__SSE2__)
            for (int x = tx; x < tx + blockColumns; x += kBlockColumns)
                for (int y = ty; y < ty + blockRows; y += kBlockRows)
                    turnBlock(pixels + static_cast<size_t>(y) * stride + x, stride, out(x, y), h, plane);
#endif
            // The leftovers are two strips that do not overlap: the rows below the blocks, then
            // the columns right of them at full tile height. Changing one bound without the other
            // would skip pixels or copy them twice.
            oneByOne(tx, tx + blockColumns, ty + blockRows, yb);
            oneByOne(tx + blockColumns, xb, ty, yb);
        }
}

// Builds the table from the pixels themselves, in order of first appearance row by row, and writes
// a column-major index for each. The first 256 colours are exact; later ones take the nearest
// entry. Table entries from *count on are not written, and *count is 0 if rect, data or table is
// null.
void wm_GetImageIndexed(WindowPtr w, const Rect *rect, uint8_t *data, int *count, uint32_t table[256]) {
    int n = 0;
    if (rect && data && table) {
        const WMWindowDrawing *d = wmDrawing(w);
        const int h = std::max(0, rect->bottom - rect->top), width = std::max(0, rect->right - rect->left);
        std::unordered_map<uint32_t, int> seen;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < width; ++c) {
                const uint32_t p = pixelAt(d, rect->left + c, rect->top + r);
                // The map holds only colours with an entry of their own, so a colour met after the
                // table is full is searched for again each time.
                auto it = seen.find(p);
                int index;
                if (it != seen.end()) {
                    index = it->second;
                } else if (n < 256) {
                    table[n] = p;
                    index = n++;
                    seen.emplace(p, index);
                } else {
                    long best = LONG_MAX;
                    index = 0;
                    for (int k = 0; k < 256; ++k) {
                        // Differences lie within -255 to 255, so the squared distance is at most
                        // 195075.
                        const long dr = static_cast<long>((p >> 16) & 255) - ((table[k] >> 16) & 255);
                        const long dg = static_cast<long>((p >> 8) & 255) - ((table[k] >> 8) & 255);
                        const long db = static_cast<long>(p & 255) - (table[k] & 255);
                        const long dist = dr * dr + dg * dg + db * db;
                        // The strict comparison gives a tie to the lowest index.
                        if (dist < best) best = dist, index = k;
                    }
                }
                data[static_cast<size_t>(c) * h + r] = static_cast<uint8_t>(index);
            }
    }
    if (count) *count = n;
}

// Maps each pixel to the nearest entry of ct, fixed colours included, counting from 0. Unlike
// wm_GetImageIndexed it writes row by row and leaves the palette as it is. If ct has no entries,
// every index is 0.
void wm_TilbTib(WindowPtr w, const Rect *rect, int32_t *indices, ColortablePtr ct) {
    if (!rect || !indices) return;
    const WMWindowDrawing *d = wmDrawing(w);
    const int h = std::max(0, rect->bottom - rect->top), width = std::max(0, rect->right - rect->left);
    const int entries = wm_ColortableRows(ct) + wm_ColortableFixedCount(ct);
    // Remembers the answer for each distinct pixel word, so the search through the palette runs
    // once per colour and not once per pixel.
    std::unordered_map<uint32_t, int32_t> memo;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < width; ++c) {
            const uint32_t p = pixelAt(d, rect->left + c, rect->top + r);
            auto it = memo.find(p);
            if (it == memo.end()) {
                long best = LONG_MAX;
                int32_t index = 0;
                for (int k = 0; k < entries; ++k) {
                    double rgb[3];
                    wm_PaletteColor(ct, k, rgb);
                    // Packing the entry first brings it to the same eight bits per channel as the
                    // pixels, so a pixel that wmPackColour made from this entry is at distance 0.
                    const uint32_t q = wmPackColour(rgb);
                    const long dr = static_cast<long>((p >> 16) & 255) - ((q >> 16) & 255);
                    const long dg = static_cast<long>((p >> 8) & 255) - ((q >> 8) & 255);
                    const long db = static_cast<long>(p & 255) - (q & 255);
                    const long dist = dr * dr + dg * dg + db * db;
                    if (dist < best) best = dist, index = k;
                }
                it = memo.emplace(p, index).first;
            }
            indices[static_cast<size_t>(r) * width + c] = it->second;
        }
}

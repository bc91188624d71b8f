/* wm_redraw.cpp — what a figure's redraw and its capture ask of the
 * window: the background and erasing, double buffering, region
 * intersections, and reading the bitmap back as images. */
#include <algorithm>
#include <climits>
#include <unordered_map>

#include "wm.h"
#include "wm_internal.h"
#include "ws.h"

void wm_EraseRect(WindowPtr w, const Rect *rect) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !rect) return;
    wmLogCall("wm_EraseRect %d,%d,%d,%d", rect->top, rect->left, rect->bottom, rect->right);
    double background[3] = {1, 1, 1};
    wm_GetBGColor(w, background);
    const uint32_t p = wmPackColour(background);
    Rect r{std::max(0, rect->top), std::max(0, rect->left), std::min(d->height, rect->bottom),
           std::min(d->width, rect->right)};
    /* a clip of one rectangle cuts the rows; only a union is tested per pixel */
    const bool oneBox = !d->hasClip || d->clip.rects.size() <= 1;
    if (d->hasClip && oneBox) {
        const Rect &b = d->clip.rects.empty() ? d->clip.box : d->clip.rects.front();
        r = {std::max(r.top, b.top), std::max(r.left, b.left), std::min(r.bottom, b.bottom),
             std::min(r.right, b.right)};
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t *row = d->pixels.data() + static_cast<size_t>(y) * d->width;
        if (oneBox) {
            if (r.right > r.left) std::fill(row + r.left, row + r.right, p);
            continue;
        }
        for (int x = r.left; x < r.right; ++x)
            if (wm_RegionContains(&d->clip, x, y)) row[x] = p;
    }
}

void wm_SetOffscreenDrawing(WindowPtr, int) {}
void wm_BlitOffscreenBuffer(WindowPtr) {}

namespace {
bool emptyRect(const Rect &r) { return r.top >= r.bottom || r.left >= r.right; }
}  // namespace

void wm_IntersectRegions(WMRegion *into, const WMRegion *other) {
    if (!into || !other) return;
    std::vector<Rect> mine = into->rects.empty() ? std::vector<Rect>{into->box} : into->rects;
    std::vector<Rect> theirs = other->rects.empty() ? std::vector<Rect>{other->box} : other->rects;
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
    if (!region) {
        *out = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
        return;
    }
    *out = emptyRect(region->box) ? Rect{0, 0, 0, 0} : region->box;
}

/* ------------------------------------------------ reading the window */

namespace {

uint32_t pixelAt(const WMWindowDrawing *d, int x, int y) {
    if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height) return 0;
    return d->pixels[static_cast<size_t>(y) * d->width + x];
}

}  // namespace

bool wm_IsWindowTrueColor(WindowPtr w) { return wm_GetScreenDepth(w) > 8; }

namespace {

constexpr int kTile = 32;

/* One plane's bytes of a whole tile's column: a fixed count and no
 * aliasing, so the compiler writes it in vectors. */
void planeRun(uint8_t *__restrict out, const uint32_t *__restrict in, int shift) {
    for (int k = 0; k < kTile; ++k) out[k] = static_cast<uint8_t>(in[k] >> shift);
}

}  // namespace

void wm_GetImageTrueColor(WindowPtr w, const Rect *rect, uint8_t *data) {
    if (!rect || !data) return;
    const WMWindowDrawing *d = wmDrawing(w);
    const int h = std::max(0, rect->bottom - rect->top), width = std::max(0, rect->right - rect->left);
    const size_t plane = static_cast<size_t>(h) * width;
    const int y0 = d ? std::max(0, rect->top) : 0, y1 = d ? std::min(d->height, rect->bottom) : 0;
    const int x0 = d ? std::max(0, rect->left) : 0, x1 = d ? std::min(d->width, rect->right) : 0;
    if (y1 - y0 < h || x1 - x0 < width) std::fill(data, data + 3 * plane, uint8_t{0});
    if (!d) return;
    /* a tile of the bitmap is read row by row into a block of its own,
     * turned so that a column lies in order, and written from there down the
     * columns of the three planes: both sides stay in the cache and the
     * planes are written in runs */
    const uint32_t *pixels = d->pixels.data();
    const size_t stride = static_cast<size_t>(d->width);
    uint32_t turned[kTile][kTile];
    for (int ty = y0; ty < y1; ty += kTile)
        for (int tx = x0; tx < x1; tx += kTile) {
            const int rows = std::min(y1, ty + kTile) - ty, columns = std::min(x1, tx + kTile) - tx;
            for (int k = 0; k < rows; ++k) {
                const uint32_t *from = pixels + static_cast<size_t>(ty + k) * stride + tx;
                for (int c = 0; c < columns; ++c) turned[c][k] = from[c];
            }
            for (int c = 0; c < columns; ++c) {
                const size_t at = static_cast<size_t>(tx + c - rect->left) * h + static_cast<size_t>(ty - rect->top);
                uint8_t *red = data + at, *green = red + plane, *blue = green + plane;
                const uint32_t *column = turned[c];
                if (rows == kTile) {
                    planeRun(red, column, 16);
                    planeRun(green, column, 8);
                    planeRun(blue, column, 0);
                } else {
                    for (int k = 0; k < rows; ++k) red[k] = static_cast<uint8_t>(column[k] >> 16);
                    for (int k = 0; k < rows; ++k) green[k] = static_cast<uint8_t>(column[k] >> 8);
                    for (int k = 0; k < rows; ++k) blue[k] = static_cast<uint8_t>(column[k]);
                }
            }
        }
}

void wm_GetImageIndexed(WindowPtr w, const Rect *rect, uint8_t *data, int *count, uint32_t table[256]) {
    int n = 0;
    if (rect && data && table) {
        const WMWindowDrawing *d = wmDrawing(w);
        const int h = std::max(0, rect->bottom - rect->top), width = std::max(0, rect->right - rect->left);
        std::unordered_map<uint32_t, int> seen;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < width; ++c) {
                const uint32_t p = pixelAt(d, rect->left + c, rect->top + r);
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
                        const long dr = static_cast<long>((p >> 16) & 255) - ((table[k] >> 16) & 255);
                        const long dg = static_cast<long>((p >> 8) & 255) - ((table[k] >> 8) & 255);
                        const long db = static_cast<long>(p & 255) - (table[k] & 255);
                        const long dist = dr * dr + dg * dg + db * db;
                        if (dist < best) best = dist, index = k;
                    }
                }
                data[static_cast<size_t>(c) * h + r] = static_cast<uint8_t>(index);
            }
    }
    if (count) *count = n;
}

void wm_TilbTib(WindowPtr w, const Rect *rect, int32_t *indices, ColortablePtr ct) {
    if (!rect || !indices) return;
    const WMWindowDrawing *d = wmDrawing(w);
    const int h = std::max(0, rect->bottom - rect->top), width = std::max(0, rect->right - rect->left);
    const int entries = wm_ColortableRows(ct) + wm_ColortableFixedCount(ct);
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

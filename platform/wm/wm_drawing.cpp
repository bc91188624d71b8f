/* wm_drawing.cpp — colour tables, the true-colour pixel format, dithering,
 * the window's off-screen bitmap, window-system bitmaps and blits.
 *
 * Divisions: colour tables; pixel format and dithering; the window's
 * bitmap and clip region; window-system bitmaps and blits.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "wm.h"
#include "wm_internal.h"
#include "ws.h"

/* ============================================================ colour tables */

struct WMColortable {
    // Component c of row p is at c * rows + p, unlike the fixed colours, where it is at 3 * p + c.
    std::vector<double> map;   /* 3m, column by column */
    int rows = 0;
    std::vector<double> fixed; /* 3k, row by row */
    // Runs parallel to fixed: uses[i] belongs to fixed[3 * i] up to fixed[3 * i + 2], so both must
    // grow and shrink together.
    std::vector<int> uses;     /* per fixed colour */
    std::vector<double> dither; /* 3d, column by column */
    int ditherRows = 0;
    int minColormap = 0;
    int shareColors = 0;
    int fixedCellsInUse = 0;   /* cells handed out by wm_AllocateFixedColors */
};

/* A true-colour window needs no cells of its own: allocation only keeps
 * count, so that what is handed out is given back. */
/* The window forms hand out cells of the colour table's counted fixed
 * colours (below) and keep count of the cells they handed out. */
void wm_AllocateFixedColors(WindowPtr, ColorPtr *colours, int n, ColortablePtr ct) {
    if (!ct || !colours) return;
    // Counts requests, not distinct colours: two entries of the same red add 2 here but share one
    // fixed colour with two uses.
    for (int i = 0; i < n; ++i)
        if (colours[i]) ++ct->fixedCellsInUse;
    wm_AllocateFixedColors(ct, colours, n);
}

void wm_DeallocateFixedColors(WindowPtr, ColorPtr *colours, int n, ColortablePtr ct) {
    if (!ct || !colours) return;
    for (int i = 0; i < n; ++i)
        if (colours[i] && ct->fixedCellsInUse > 0) --ct->fixedCellsInUse;
    wm_DeallocateFixedColors(ct, colours, n);
}

int wm_FixedColorCellsInUse(ColortablePtr ct) { return ct ? ct->fixedCellsInUse : 0; }

namespace {

// The negated test sends NaN to 0 along with zero and the negatives.
int to_byte(double v) {
    /* The window's packing rule, with the value held to 0 .. 1 first. */
    if (!(v > 0)) return 0;
    if (v > 1) v = 1;
    // Truncates rather than rounds: 0.5 gives 127.5 and so 127; only a full 1 reaches 255.
    return static_cast<int>(v * 255.0) & 0xFF;
}

}  // namespace

ColortablePtr wm_CreateColortable() {
    auto *ct = new WMColortable;
    // Black and white start with one use each, so a matched allocate and release of either brings
    // its count back to 1 and leaves it in the table.
    ct->fixed = {0, 0, 0, 1, 1, 1};
    ct->uses = {1, 1};
    return ct;
}

void wm_DestroyColortable(ColortablePtr ct) { delete ct; }

void wm_SetColortableColormap(ColortablePtr ct, const double *map, int m) {
    if (!ct) return;
    // A null map or negative count empties the colormap; the zero also keeps the pointer
    // arithmetic below off a null map.
    if (m < 0 || !map) m = 0;
    ct->rows = m;
    ct->map.assign(map, map + 3 * static_cast<size_t>(m));
}

void wm_SetColortableFixedColors(ColortablePtr ct, const double *rgbRows, int k) {
    if (!ct) return;
    if (k < 0 || !rgbRows) k = 0;
    ct->fixed.assign(rgbRows, rgbRows + 3 * static_cast<size_t>(k));
    // Replacing the fixed colours forgets the earlier use counts; each new row starts with one
    // use.
    ct->uses.assign(static_cast<size_t>(k), 1);
}

int wm_ColortableRows(ColortablePtr ct) { return ct ? ct->rows : 0; }
const double *wm_ColortableColormap(ColortablePtr ct) { return ct && ct->rows > 0 ? ct->map.data() : nullptr; }
int wm_ColortableFixedCount(ColortablePtr ct) { return ct ? static_cast<int>(ct->fixed.size() / 3) : 0; }

// Palette indices run through the colormap first and then the fixed colours. With 64 colormap
// rows, index 65 is fixed colour 1, which is white in a new table. An index outside both gives
// black.
void wm_PaletteColor(ColortablePtr ct, int p, double rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (!ct || p < 0) return;
    int m = ct->rows;
    if (p < m) {
        for (int c = 0; c < 3; ++c) rgb[c] = ct->map[static_cast<size_t>(c) * m + p];
        return;
    }
    int k = p - m;
    if (k < wm_ColortableFixedCount(ct))
        for (int c = 0; c < 3; ++c) rgb[c] = ct->fixed[3 * static_cast<size_t>(k) + c];
}

// Returns the position among the fixed colours, not a palette index; wm_PaletteColor expects the
// colormap rows added to it. The smallest squared distance wins, and the earliest colour wins a
// tie.
int fixed_ColorPtr_to_index(const double *rgb, ColortablePtr ct) {
    int k = wm_ColortableFixedCount(ct);
    if (!rgb || k == 0) return 0;
    int best = 0;
    double bestD = INFINITY;
    for (int i = 0; i < k; ++i) {
        double d = 0;
        for (int c = 0; c < 3; ++c) {
            double e = rgb[c] - ct->fixed[3 * static_cast<size_t>(i) + c];
            d += e * e;
        }
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// A window without a table gets one on first request and owns it, so this returns null only when
// the window has no drawing record.
ColortablePtr wm_GetWindowColortable(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d) return nullptr;
    if (!d->colortable) {
        d->colortable = wm_CreateColortable();
        d->ownsColortable = true;
    }
    return d->colortable;
}

// Held to 256 so that every index fits in one byte; later colours can be stored but are never
// chosen as nearest.
int wmPaletteSize(ColortablePtr ct) { return std::min(256, wm_ColortableRows(ct) + wm_ColortableFixedCount(ct)); }

void wmPaletteBytes(ColortablePtr ct, int p, int out[3]) {
    double rgb[3];
    wm_PaletteColor(ct, p, rgb);
    for (int c = 0; c < 3; ++c) out[c] = to_byte(rgb[c]);
}

// Compares squared distances in bytes, with -1 meaning nothing seen yet. The lowest index wins a
// tie, and an empty palette gives 0.
uint8_t wmNearestPaletteIndex(ColortablePtr ct, int r, int g, int b) {
    int n = wmPaletteSize(ct);
    int best = 0;
    long bestD = -1;
    for (int p = 0; p < n; ++p) {
        int e[3];
        wmPaletteBytes(ct, p, e);
        long d = long(e[0] - r) * (e[0] - r) + long(e[1] - g) * (e[1] - g) + long(e[2] - b) * (e[2] - b);
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = p;
        }
    }
    return static_cast<uint8_t>(best);
}

/* =============================================== pixel format and dithering */

void wm_GetTrueColorPixelInfo(WindowPtr, TrueColorPixelInfo *out) {
    if (!out) return;
    *out = {{255.0, 255.0, 255.0}, {16, 8, 0}};
}

int wm_GetVisualType(WindowPtr) { return ws_ScreenSettings().depth > 8 ? 2 : 1; }

void wm_InstallWindowDithermap(WindowPtr w, ColortablePtr, int on) {
    if (WMWindowDrawing *d = wmDrawing(w)) d->dithermap = on != 0;
}

bool wm_IsWindowDithermapInstalled(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    return d && d->dithermap;
}

void dither_wrapper(WindowPtr, int rows, int cols, const uint32_t *packed, uint8_t *out, ColortablePtr ct) {
    if (rows <= 0 || cols <= 0 || !packed || !out) return;
    size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    /* Neighbouring pixels repeat their colour often: remember the last one. */
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool have = false;
    for (size_t i = 0; i < n; ++i) {
        // The top byte is not part of the colour, so pixels that differ only there share one
        // lookup. Each change of colour costs a search of the whole palette.
        uint32_t p = packed[i] & 0xFFFFFFu;
        if (!have || p != last) {
            lastIndex = wmNearestPaletteIndex(ct, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            last = p;
            have = true;
        }
        out[i] = lastIndex;
    }
}

void UIW_Flipud_Pixmap(uint8_t *bytes, int width, int height) {
    if (!bytes || width <= 0 || height <= 1) return;
    std::vector<uint8_t> row(static_cast<size_t>(width));
    // Swaps rows from both ends inwards: with five rows, 0 and 4, then 1 and 3, while row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t *a = bytes + static_cast<size_t>(top) * width;
        uint8_t *b = bytes + static_cast<size_t>(bottom) * width;
        std::memcpy(row.data(), a, width);
        std::memcpy(a, b, width);
        std::memcpy(b, row.data(), width);
    }
}

/* ============================================ the window's bitmap and clip */

void wmFreeDrawing(WMWindowDrawing *d) {
    if (!d) return;
    // Only a table the window made for itself is deleted; one put in by wm_InstallColortable
    // remains its installer's to free.
    if (d->ownsColortable) wm_DestroyColortable(d->colortable);
    delete d;
}

void wm_SetDrawableSize(WindowPtr w, int width, int height) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d) return;
    d->width = std::max(0, width);
    d->height = std::max(0, height);
    // Every call clears the bitmap to 0, even at an unchanged size, and may move it, so a pointer
    // from wm_GetWindowPixels must be fetched again.
    d->pixels.assign(static_cast<size_t>(d->width) * d->height, 0u);
}

void wm_GetDrawableRect(WindowPtr w, Rect *out) {
    if (!out) return;
    WMWindowDrawing *d = wmDrawing(w);
    *out = d ? Rect{0, 0, d->height, d->width} : Rect{0, 0, 0, 0};
}

const uint32_t *wm_GetWindowPixels(WindowPtr w, int *width, int *height) {
    WMWindowDrawing *d = wmDrawing(w);
    if (width) *width = d ? d->width : 0;
    if (height) *height = d ? d->height : 0;
    return d && !d->pixels.empty() ? d->pixels.data() : nullptr;
}

uint32_t wm_GetWindowPixel(WindowPtr w, int x, int y) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height) return 0;
    return d->pixels[static_cast<size_t>(y) * d->width + x];
}

void wm_SetClipRegion(WindowPtr w, const WMRegion *region) {
    if (!region)
        wmLogCall("wm_SetClipRegion none");
    else
        wmLogCall("wm_SetClipRegion %d,%d,%d,%d+%zu", region->box.top, region->box.left, region->box.bottom,
                  region->box.right, region->rects.size());
    WMWindowDrawing *d = wmDrawing(w);
    if (!d) return;
    // The region is copied, so the caller may free its own. Null only drops the flag; the old
    // region stays stored but is not used.
    d->hasClip = region != nullptr;
    if (region) d->clip = *region;
}

const WMRegion *wm_GetClipRegion(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    return d && d->hasClip ? &d->clip : nullptr;
}

/* =========================================== window-system bitmaps, blits */

namespace {

WinSysBitData new_bitmap(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    // Gives each bitmap its own number, by which the blit log can tell bitmaps apart even when an
    // address is used again.
    static long long serial = 0;
    auto *b = new (std::nothrow) WMWinSysBitData{width, height, nullptr, kWMRowsTopDown, ++serial};
    if (!b) return nullptr;
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // An empty bitmap still asks for one pixel: calloc may return null for zero elements, which
    // would look like a failed allocation.
    b->pixels = static_cast<uint32_t *>(std::calloc(n ? n : 1, sizeof(uint32_t)));
    if (!b->pixels) {
        delete b;
        return nullptr;
    }
    return b;
}

/* The window rectangles a copy may touch: rect cut to the window and to
 * each rectangle of its clip region; fn(rect) for each non-empty one. */
template <typename Fn>
void each_target(WMWindowDrawing *d, const Rect *rect, Fn &&fn) {
    // The sides of a Rect go top, left, bottom, right, so the height comes before the width.
    Rect whole{0, 0, d->height, d->width}, cut;
    if (!guiSectRect(&whole, rect, &cut)) return;
    if (!d->hasClip) {
        fn(cut);
        return;
    }
    // A region without a rectangle list is described by its box alone.
    if (d->clip.rects.empty()) {
        Rect t;
        if (guiSectRect(&cut, &d->clip.box, &t)) fn(t);
        return;
    }
    /* Rectangles of a union may overlap; copying twice is harmless. */
    for (const Rect &r : d->clip.rects) {
        Rect t;
        if (guiSectRect(&cut, &r, &t)) fn(t);
    }
}

}  // namespace

const uint32_t *wm_WinSysBitDataRow(const WMWinSysBitData *b, int y) {
    if (!b || !b->pixels || y < 0 || y >= b->height) return nullptr;
    // Callers count rows from the top whatever the storage order: in a bottom-up bitmap of 10
    // rows, row 0 is stored row 9.
    const int stored = b->rowOrder == kWMRowsBottomUp ? b->height - 1 - y : y;
    return b->pixels + static_cast<size_t>(stored) * b->width;
}

WinSysBitData wm_CreateWinSysBitData(WindowPtr, const uint8_t *indices, int width, int height, ColortablePtr ct,
                                     int rowOrder) {
    WinSysBitData b = new_bitmap(width, height);
    if (!b) return b;
    // The rows are not rearranged; the order is only recorded, and wm_WinSysBitDataRow applies it
    // on reading. Any other value counts as top-down.
    b->rowOrder = rowOrder == kWMRowsBottomUp ? kWMRowsBottomUp : kWMRowsTopDown;
    if (!indices) return b;
    // Filled for all 256 byte values, so no index needs a check in the loop; those past the end of
    // the table come out black.
    uint32_t palette[256];
    for (int p = 0; p < 256; ++p) {
        int e[3];
        wmPaletteBytes(ct, p, e);
        palette[p] = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | uint32_t(e[2]);
    }
    size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) b->pixels[i] = palette[indices[i]];
    return b;
}

WinSysBitData wm_CreateWinSysBitData32(WindowPtr, const Rect *rect, const uint32_t *pixels, int, int stride) {
    if (!rect) return nullptr;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    // Without a stride, the source image is taken to be just as wide as the rectangle's right
    // edge.
    if (stride <= 0) stride = rect->right;
    WinSysBitData b = new_bitmap(width, height);
    // Without pixels, or with a rectangle starting above or left of the image, the bitmap comes
    // back all zero instead of failing.
    if (!b || !pixels || rect->top < 0 || rect->left < 0) return b;
    for (int y = 0; y < height; ++y)
        std::memcpy(b->pixels + static_cast<size_t>(y) * width,
                    pixels + static_cast<size_t>(rect->top + y) * stride + rect->left, sizeof(uint32_t) * width);
    return b;
}

void wm_FreeWinSysBitData(WindowPtr, WinSysBitData b) {
    if (!b) return;
    // The pixels come from calloc and the record from new, so each needs its own kind of release.
    std::free(b->pixels);
    delete b;
}

void wm_WinSysBitBlit(WindowPtr w, const Rect *rect, WinSysBitData b, int placement) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !rect || !b || !b->pixels) return;
    const uint32_t *first = wm_WinSysBitDataRow(b, 0);
    // Logged before clipping, so a blit that ends up touching no pixel is recorded too. The colour
    // kept is that of the top left pixel, or 0 for an empty bitmap.
    d->blits.push_back({b->serial, *rect, b->width, b->height, first && b->width > 0 ? *first : 0u,
                        ws_ClockSeconds()});
    if (d->blits.size() > static_cast<size_t>(kWMBlitLogLength)) d->blits.pop_front();
    /* (dx, dy): where image pixel (0, 0) lands, in 64 bits so that no
     * rectangle overflows the sums */
    const long long dx = placement == kWMBlitAtRect ? rect->left : 0;
    const long long dy = placement == kWMBlitAtRect ? rect->top : 0;
    each_target(d, rect, [&](Rect t) {
        // Keeps to where image and target overlap. For an image 50 wide placed at x = 100 and a
        // target from 120 to 200, columns 120 to 149 are written, starting at image column 20.
        const long long top = std::max<long long>(t.top, dy), left = std::max<long long>(t.left, dx);
        const long long bottom = std::min<long long>(t.bottom, dy + b->height);
        const long long right = std::min<long long>(t.right, dx + b->width);
        // A negative width would turn into a huge size in memcpy; a negative height needs no test
        // because the loop does not run.
        if (right <= left) return;
        for (long long y = top; y < bottom; ++y)
            std::memcpy(&d->pixels[static_cast<size_t>(y) * d->width + static_cast<size_t>(left)],
                        wm_WinSysBitDataRow(b, static_cast<int>(y - dy)) + (left - dx),
                        sizeof(uint32_t) * static_cast<size_t>(right - left));
    });
}

int wm_BlitLogCount(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    return d ? static_cast<int>(d->blits.size()) : 0;
}

const WMBlitRecord *wm_BlitLogEntry(WindowPtr w, int i) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || i < 0 || i >= static_cast<int>(d->blits.size())) return nullptr;
    // Entry 0 is the oldest. The pointer holds until its record drops off the front of the log or
    // the log is cleared.
    return &d->blits[static_cast<size_t>(i)];
}

void wm_ClearBlitLog(WindowPtr w) {
    if (WMWindowDrawing *d = wmDrawing(w)) d->blits.clear();
}

// Here the source is laid out in window coordinates: window pixel (x, y) comes from pixels[y *
// stride + x], and rect only selects what is copied.
void wm_BlitTrue32(WindowPtr w, const Rect *rect, const uint32_t *pixels, int stride) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !rect || !pixels) return;
    if (stride <= 0) stride = rect->right;
    each_target(d, rect, [&](Rect t) {
        // Columns past the stride would be read from the next source row.
        if (t.right > stride) t.right = stride;
        for (int y = t.top; y < t.bottom; ++y)
            if (t.right > t.left)
                std::memcpy(&d->pixels[static_cast<size_t>(y) * d->width + t.left],
                            pixels + static_cast<size_t>(y) * stride + t.left, sizeof(uint32_t) * (t.right - t.left));
    });
}

/* ======================================== colour tables of figure windows */

void wm_SetColortableDithermap(ColortablePtr ct, const double *map, int m) {
    if (!ct) return;
    if (m < 0 || !map) m = 0;
    ct->ditherRows = m;
    ct->dither.assign(map, map + 3 * static_cast<size_t>(m));
}
int wm_ColortableDithermapRows(ColortablePtr ct) { return ct ? ct->ditherRows : 0; }
const double *wm_ColortableDithermap(ColortablePtr ct) {
    return ct && ct->ditherRows > 0 ? ct->dither.data() : nullptr;
}
void wm_SetColortableMinColormap(ColortablePtr ct, int m) {
    if (ct) ct->minColormap = std::max(0, m);
}
int wm_ColortableMinColormap(ColortablePtr ct) { return ct ? ct->minColormap : 0; }
void wm_SetColortableShareColors(ColortablePtr ct, int on) {
    if (ct) ct->shareColors = on != 0;
}
int wm_ColortableShareColors(ColortablePtr ct) { return ct ? ct->shareColors : 0; }
/* A true-colour screen never dithers. */
bool wm_ColortableDithering(ColortablePtr ct) { return ct && ws_ScreenSettings().depth <= 8 && ct->ditherRows > 0; }

namespace {

// Wants exact equality, unlike the nearest match of fixed_ColorPtr_to_index, so a slightly
// different shade gets a slot of its own.
int fixed_slot(ColortablePtr ct, const double rgb[3]) {
    const int k = wm_ColortableFixedCount(ct);
    for (int i = 0; i < k; ++i) {
        const double *f = &ct->fixed[3 * static_cast<size_t>(i)];
        if (f[0] == rgb[0] && f[1] == rgb[1] && f[2] == rgb[2]) return i;
    }
    return -1;
}

}  // namespace

void wm_AllocateFixedColors(ColortablePtr ct, ColorPtr *colours, int n) {
    if (!ct || !colours) return;
    for (int j = 0; j < n; ++j) {
        ColorPtr c = colours[j];
        if (!c) continue;
        int i = fixed_slot(ct, c->rgb);
        if (i < 0) {
            // Appended at the end, so indices already given out for other fixed colours stay
            // valid.
            ct->fixed.insert(ct->fixed.end(), c->rgb, c->rgb + 3);
            ct->uses.push_back(1);
        } else {
            ++ct->uses[static_cast<size_t>(i)];
        }
        c->gotten = 1;
    }
}

void wm_DeallocateFixedColors(ColortablePtr ct, ColorPtr *colours, int n) {
    if (!ct || !colours) return;
    for (int j = 0; j < n; ++j) {
        ColorPtr c = colours[j];
        if (!c) continue;
        c->gotten = 0;
        // The slot is looked up by the colour's present value, so a colour must keep its
        // components between allocation and release.
        int i = fixed_slot(ct, c->rgb);
        if (i < 0) continue;
        if (--ct->uses[static_cast<size_t>(i)] > 0) continue;
        // The last use removes the colour from both vectors, and later ones move down: without
        // slot 1, old slot 2 becomes 1. Indices held for them must be looked up again.
        ct->uses.erase(ct->uses.begin() + i);
        ct->fixed.erase(ct->fixed.begin() + 3 * i, ct->fixed.begin() + 3 * i + 3);
    }
}

int wm_FixedColorUses(ColortablePtr ct, const double rgb[3]) {
    if (!ct || !rgb) return 0;
    int i = fixed_slot(ct, rgb);
    return i < 0 ? 0 : ct->uses[static_cast<size_t>(i)];
}

bool wm_ColorGotten(ColorPtr c) { return c && c->gotten; }

void wm_InstallColortable(WindowPtr w, ColortablePtr ct) {
    WMWindowDrawing *d = wmDrawing(w);
    // Installing the table already in place must change nothing: if the window owned it, the next
    // step would delete the very table being installed.
    if (!d || !ct || d->colortable == ct) return;
    if (d->ownsColortable) wm_DestroyColortable(d->colortable);
    d->colortable = ct;
    // The window only borrows the table, so the caller must keep it alive while it is installed.
    d->ownsColortable = false;
}

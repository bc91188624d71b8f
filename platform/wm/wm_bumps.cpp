/* wm_bumps.cpp — glyph bitmaps ("bumps"): text rendered with FreeType in a
 * font found through fontconfig, as coverage bytes with an anchor. */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "wm.h"
#include "wm_internal.h"
#include "ws.h"

// Turns a string into a one-byte-per-pixel bitmap, in the window's font and at a given rotation. A
// request first looks in a process-wide cache keyed by font, size, resolution, rotation and text;
// on a miss the glyphs are rendered through FreeType, merged into one bitmap and stored. The
// caller gets a fresh copy either way and must release it with DestroyBump. Rows run from the top
// down, and dx and dy give the text origin counted from the left and top edges.
struct WMBump {
    int width;
    int height;
    int dx;
    int dy;
    std::vector<uint8_t> data;
};

namespace {

/* Text is drawn in the window's face, or in the one face every machine
 * here has. */
FT_Face face_for(const std::string &family) {
    FT_Face face = wmFontFace(family);
    return face ? face : wmFontFace("DejaVu Sans");
}

}  // namespace

// The bytes are copied, so data stays the caller's; it must hold width * height of them. Without
// data the bitmap starts as zeros, ready to be drawn into.
BumpPtr wm_CreateBump(int width, int height, int dx, int dy, const uint8_t *data) {
    width = std::max(0, width);
    height = std::max(0, height);
    auto *b = new WMBump{width, height, dx, dy, {}};
    size_t n = static_cast<size_t>(width) * height;
    if (data)
        b->data.assign(data, data + n);
    else
        b->data.assign(n, 0);
    return b;
}

void DestroyBump(BumpPtr b) { delete b; }

void GetBumpOffsets(BumpPtr b, int *dx, int *dy) {
    if (dx) *dx = b ? b->dx : 0;
    if (dy) *dy = b ? b->dy : 0;
}

void GetBumpSize(BumpPtr b, int *width, int *height) {
    if (width) *width = b ? b->width : 0;
    if (height) *height = b ? b->height : 0;
}

const uint8_t *GetBumpData(BumpPtr b) { return b && !b->data.empty() ? b->data.data() : nullptr; }

// Each part changes only when it is usable: a null or empty family, or a size that is zero,
// negative or not finite, leaves the present setting. The cache needs no flush, since family and
// size are in its key.
void wm_SetWindowFontSpec(WindowPtr w, const char *family, double points) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d) return;
    if (family && *family) d->fontFamily = family;
    if (points > 0 && std::isfinite(points)) d->fontPoints = points;
}

namespace {

BumpPtr renderStringBitmap(const std::string &family, double points, const char *text, int rotation);

/* Redraws draw the same labels again and again: their bitmaps are kept,
 * keyed by everything that shapes them, and handed out as copies. */
struct CachedBump {
    int width, height, dx, dy;
    std::vector<uint8_t> data;
};
constexpr size_t kBumpCacheEntries = 1024;

std::unordered_map<std::string, CachedBump> &bumpCache() {
    static std::unordered_map<std::string, CachedBump> cache;
    return cache;
}

}  // namespace

BumpPtr wm_DrawStringIntoBitmap(WindowPtr w, const char *text, int rotation) {
    if (!text || !*text) return nullptr;
    WMWindowDrawing *d = wmDrawing(w);
    const std::string family = d ? d->fontFamily : "DejaVu Sans";
    const double points = d ? d->fontPoints : 10.0;
    char size[64];
    // 17 significant digits tell any two different doubles apart, so two sizes cannot share an
    // entry. Resolution is included because it changes the pixel size of the same point size.
    std::snprintf(size, sizeof size, "%.17g/%.17g/%d/", points, ws_ScreenSettings().pixelsPerInch, rotation);
    const std::string key = family + '/' + size + text;
    auto &cache = bumpCache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        BumpPtr made = renderStringBitmap(family, points, text, rotation);
        if (!made) return nullptr;
        // A full cache is dropped whole: the 1025th distinct label empties it and becomes its only
        // entry. This comes before emplace, so the iterator used below stays valid.
        if (cache.size() >= kBumpCacheEntries) cache.clear();
        it = cache.emplace(key, CachedBump{made->width, made->height, made->dx, made->dy, made->data}).first;
        DestroyBump(made);
    }
    const CachedBump &c = it->second;
    return wm_CreateBump(c.width, c.height, c.dx, c.dy, c.data.empty() ? nullptr : c.data.data());
}

namespace {

BumpPtr renderStringBitmap(const std::string &family, double points, const char *text, int rotation) {
    FT_Face face = face_for(family);
    if (!face) return nullptr;
    // 10 points at 96 pixels per inch are 13.33 pixels, passed as 853 in FreeType's 1/64 units.
    // The 72 dpi given with it makes one point equal one pixel there, so the resolution is not
    // applied twice.
    double pixels = points * ws_ScreenSettings().pixelsPerInch / 72.0;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64.0)), 72, 72) != 0) return nullptr;

    // The matrix is in 16.16 fixed point, where 65536 is 1. A rotation of 90 gives xx = 0, xy =
    // -65536 and yx = 65536, which turns the text counterclockwise with y up.
    double angle = (rotation % 360) * M_PI / 180.0;
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
    m.xy = static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 65536.0));
    m.yx = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 65536.0));
    m.yy = m.xx;

    /* Render each glyph at its pen position (y up, origin at the anchor),
     * collecting coverage; then lay the union out top row first. */
    struct Piece {
        int left, top, w, h;
        std::vector<uint8_t> cov;
    };
    std::vector<Piece> pieces;
    FT_Vector pen{0, 0};
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        // Set anew for each glyph because the pen has moved; the glyph's left and top then already
        // include the pen position.
        FT_Set_Transform(face, &m, &pen);
        // wmNextChar moves p on, so a character that fails to load is skipped without advancing
        // the pen.
        if (FT_Load_Char(face, wmNextChar(p), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        Piece piece{g->bitmap_left, g->bitmap_top, static_cast<int>(g->bitmap.width),
                    static_cast<int>(g->bitmap.rows), {}};
        piece.cov.resize(static_cast<size_t>(piece.w) * piece.h);
        for (int r = 0; r < piece.h; ++r)
            std::memcpy(&piece.cov[static_cast<size_t>(r) * piece.w], g->bitmap.buffer + r * g->bitmap.pitch,
                        piece.w);
        // A blank such as a space has no pixels to keep, but its advance below still moves the
        // pen.
        if (piece.w > 0 && piece.h > 0) pieces.push_back(std::move(piece));
        pen.x += g->advance.x;
        pen.y += g->advance.y;
    }
    // The face is shared with other users, so the rotation must not stay on it.
    FT_Set_Transform(face, nullptr, nullptr);
    if (pieces.empty()) return wm_CreateBump(0, 0, 0, 0, nullptr);

    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN; /* y up */
    for (auto &p : pieces) {
        minX = std::min(minX, p.left);
        maxX = std::max(maxX, p.left + p.w);
        maxY = std::max(maxY, p.top);
        minY = std::min(minY, p.top - p.h);
    }
    int width = maxX - minX, height = maxY - minY;
    // With y up, the origin lies -minX columns from the left edge and maxY rows below the top
    // edge.
    BumpPtr b = wm_CreateBump(width, height, -minX, maxY, nullptr);
    // Coverage of 128 or more becomes 1. Only ones are written, so a glyph's empty corner cannot
    // erase an overlapping neighbour. With maxY = 12, a piece whose top is 9 starts in row 3.
    for (auto &p : pieces)
        for (int r = 0; r < p.h; ++r)
            for (int c = 0; c < p.w; ++c)
                if (p.cov[static_cast<size_t>(r) * p.w + c] >= 128)
                    b->data[static_cast<size_t>(maxY - p.top + r) * width + (p.left - minX + c)] = 1;
    return b;
}

}  // namespace

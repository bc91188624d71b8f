/* wm_text.cpp — strings in a window: the text alignment and rotation, the
 * metrics of a string in the window's font, drawing it in the foreground
 * colour, and the outlines and point tests the text drawing uses.
 *
 * Divisions: alignment and rotation; metrics; drawing; outlines and
 * point tests.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wm.h"
#include "wm_internal.h"

/* ================================================= alignment and rotation */

void wm_SetTextAlignment(WindowPtr w, int horizontal, int vertical) {
    if (WMWindowDrawing *d = wmDrawing(w)) {
        // Horizontal 0, 1 and 2 are left, centre and right; vertical 0 to 4 are top, cap, middle,
        // baseline and bottom. Values outside become the nearest limit.
        d->textHorizontal = std::clamp(horizontal, 0, 2);
        d->textVertical = std::clamp(vertical, 0, 4);
    }
}

void wm_GetTextAlignment(WindowPtr w, int *horizontal, int *vertical) {
    WMWindowDrawing *d = wmDrawing(w);
    // A window without a drawing reports left and baseline. Either pointer may be null.
    if (horizontal) *horizontal = d ? d->textHorizontal : 0;
    if (vertical) *vertical = d ? d->textVertical : 3;
}

void wm_SetTextRotation(WindowPtr w, int degrees) {
    // The remainder keeps its sign: 450 becomes 90 and -90 stays -90, which the sine and cosine in
    // wm_DrawString take as it is.
    if (WMWindowDrawing *d = wmDrawing(w)) d->textRotation = degrees % 360;
}

int wm_GetTextRotation(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    return d ? d->textRotation : 0;
}

/* ================================================================= metrics */

namespace {

// Rounds FreeType's 1/64 pixel units to the nearest pixel, halves away from zero: 96 gives 2, 95
// gives 1 and -96 gives -2.
int px(long v26) { return static_cast<int>((v26 + (v26 >= 0 ? 32 : -32)) / 64); }

// Pixel distances from the baseline, with descent counted positive downwards.
struct LineBox {
    int ascent = 0, descent = 0, cap = 0;
};

// A null face gives all zeros, so the metric functions return 0 without a font.
LineBox line_box(FT_Face face) {
    LineBox b;
    if (!face) return b;
    b.ascent = px(face->size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline, hence the sign change.
    b.descent = -px(face->size->metrics.descender);
    // The height of an H over the baseline serves as cap height and stays 0 if it fails to load.
    // Loading replaces the face's current glyph, so a caller must finish with that glyph first.
    if (FT_Load_Char(face, 'H', FT_LOAD_DEFAULT) == 0) b.cap = px(face->glyph->metrics.horiBearingY);
    return b;
}

/* The baseline's offset below the pen for a vertical alignment. */
int baseline_offset(const LineBox &b, int vertical) {
    // Positive moves the baseline down. With ascent 12, descent 4 and cap 9, the offsets are 12
    // for top, 9 for cap, 4 for middle, 0 for baseline and -4 for bottom.
    switch (vertical) {
    case 0: return b.ascent;
    case 1: return b.cap;
    case 2: return b.ascent - (b.ascent + b.descent) / 2;
    case 4: return -b.descent;
    default: return 0;
    }
}

}  // namespace

int wm_StringDescent(WindowPtr w) { return line_box(wmWindowFace(w)).descent; }
int wm_StringAscent(WindowPtr w) { return line_box(wmWindowFace(w)).ascent; }

// Gives the string's box relative to the pen, using the alignment but not the rotation. It stays
// all zero without a font.
void wm_GetTextExtent(WindowPtr w, const char *text, Rect *out) {
    if (!out) return;
    *out = Rect{0, 0, 0, 0};
    FT_Face face = wmWindowFace(w);
    if (!face) return;
    const LineBox b = line_box(face);
    const int width = wm_StringWidth(w, text);
    int h = 0, v = 3;
    wm_GetTextAlignment(w, &h, &v);
    const int base = baseline_offset(b, v);
    // The division truncates towards zero, so a centred string 11 wide runs from -5 to 6;
    // wm_DrawString uses the same expression, and the two must agree.
    out->left = h == 1 ? -width / 2 : h == 2 ? -width : 0;
    out->right = out->left + width;
    out->top = base - b.ascent;
    out->bottom = base + b.descent;
}

/* ================================================================= drawing */

namespace {

uint32_t pack(const double rgb[3]) {
    uint32_t p = 0;
    for (int c = 0; c < 3; ++c) {
        const double v = rgb[c];
        // The negated test also sends NaN to 0, which a plain v <= 0 would let through to the
        // cast. Other values truncate, so 0.5 becomes 127.
        const int b = !(v > 0) ? 0 : (v >= 1 ? 255 : static_cast<int>(v * 255.0));
        p |= static_cast<uint32_t>(b) << (16 - 8 * c);
    }
    return p;
}

}  // namespace

// Places the string's origin by alignment and rotation about the pen, then stamps its bitmap in
// the foreground colour. The call is logged before the foreground and font checks, so a logged
// call may have drawn nothing.
void wm_DrawString(WindowPtr w, const char *text) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !text || !*text) return;
    wmLogCall("wm_DrawString %d,%d: %s", d->penX, d->penY, text);
    if (!d->hasForeground || d->width <= 0 || d->height <= 0) return;
    FT_Face face = wmWindowFace(w);
    if (!face) return;
    const LineBox b = line_box(face);
    const int width = wm_StringWidth(w, text);
    /* The string's origin from the pen before rotation, then rotated. */
    const double ox = d->textHorizontal == 1 ? -width / 2 : d->textHorizontal == 2 ? -width : 0;
    const double oy = baseline_offset(b, d->textVertical);
    const double a = d->textRotation * M_PI / 180.0;
    // Rows grow downwards, so positive angles turn anticlockwise. At 90 degrees a centred string
    // 20 wide has ox = -10, which moves the origin 10 rows below the pen, and the text runs up
    // through it.
    const int x0 = d->penX + static_cast<int>(std::lround(ox * std::cos(a) + oy * std::sin(a)));
    const int y0 = d->penY + static_cast<int>(std::lround(-ox * std::sin(a) + oy * std::cos(a)));
    // The bitmap is ours from here to DestroyBump, so a return added in between must release it.
    BumpPtr bump = wm_DrawStringIntoBitmap(w, text, d->textRotation);
    if (!bump) return;
    int bw = 0, bh = 0, dx = 0, dy = 0;
    GetBumpSize(bump, &bw, &bh);
    GetBumpOffsets(bump, &dx, &dy);
    const uint8_t *bits = GetBumpData(bump);
    const uint32_t colour = pack(d->foreground);
    for (int r = 0; bits && r < bh; ++r) {
        // The bump's offsets locate the string's origin inside it, so bitmap row dy falls on y0.
        const int y = y0 - dy + r;
        if (y < 0 || y >= d->height) continue;
        for (int c = 0; c < bw; ++c) {
            const int x = x0 - dx + c;
            // Any nonzero byte paints the full colour; there is no blending at the edges.
            if (!bits[static_cast<size_t>(r) * bw + c] || x < 0 || x >= d->width) continue;
            if (d->hasClip && !wm_RegionContains(&d->clip, x, y)) continue;
            d->pixels[static_cast<size_t>(y) * d->width + x] = colour;
        }
    }
    DestroyBump(bump);
}

/* ================================================= outlines, point tests */

void wm_FrameRect(WindowPtr w, const Rect *r) {
    if (!r) return;
    // The last pixels are at right - 1 and bottom - 1. A rect from 0,0 to 10,5 visits (0,0),
    // (9,0), (9,4), (0,4) and then (0,0) again to close the frame.
    const int xs[5] = {r->left, r->right - 1, r->right - 1, r->left, r->left};
    const int ys[5] = {r->top, r->top, r->bottom - 1, r->bottom - 1, r->top};
    wm_PolyLine(w, xs, ys, 5);
}

void wm_DrawPoly(WindowPtr w, const WMPointList *points) {
    if (!points || !points->points || points->count <= 0) return;
    const int n = points->count;
    // One extra point closes the outline: i % n wraps to 0 at the end. The source list holds x and
    // y in turn.
    std::vector<int> xs(static_cast<size_t>(n) + 1), ys(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        xs[i] = points->points[2 * (i % n)];
        ys[i] = points->points[2 * (i % n) + 1];
    }
    wm_PolyLine(w, xs.data(), ys.data(), n + 1);
}

// True if the point is inside by the even-odd rule or within tolerance of an edge; a tolerance of
// 0 still accepts points exactly on an edge.
bool geoPtInPolygon(int x, int y, const int *points, int n, double tolerance) {
    if (!points || n <= 0) return false;
    bool inside = false;
    double nearest = INFINITY;
    // j starts at the last point, so the closing edge is tested without repeating the first point.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
        // An edge counts only if its ends lie on different sides of y, which also rules out
        // division by zero on level edges. In a square from 0 to 10, the point 5,5 has only the
        // edge at x = 10 to its right, so it toggles once and is inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        /* distance to the edge j-i */
        const double ex = xi - xj, ey = yi - yj, len2 = ex * ex + ey * ey;
        // t is the nearest position along the edge; the clamp below stops at its ends, and a
        // repeated point has length 0 and is measured as a point.
        double t = len2 > 0 ? ((x - xj) * ex + (y - yj) * ey) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double qx = xj + t * ex - x, qy = yj + t * ey - y;
        nearest = std::min(nearest, std::sqrt(qx * qx + qy * qy));
    }
    return inside || nearest <= tolerance;
}

/* zb_shapes.cpp — points, glyph bitmaps, polygon masks, circles, discs and
 * images, one template per shape over the pixel type, with the true-colour
 * and colour-index slots as its instantiations.
 *
 * Divisions: shape templates; true-colour slots; colour-index slots.
 */
#include <algorithm>
#include <cmath>

#include "render/zb_raster.h"

/* ========================================================= shape templates */

namespace {

// Nothing checks the buffer type here, so P has to match the device: uint32_t in the true-colour
// slots, uint8_t in the colour-index slots.
template <typename P>
P *pixelsOf(RB rb) {
    return static_cast<P *>(rb->colourBuffer);
}

/* One depth-tested pixel, only inside the buffer (not the clip). */
template <typename P>
inline void plot(RB rb, int x, int y, uint32_t z, P value) {
    if (x < 0 || y < 0 || x >= rb->width || y >= rb->height) return;
    // The cast comes before the multiplication, so the element number is worked out in size_t and
    // not in int.
    const size_t e = static_cast<size_t>(y) * rb->width + x;
    zb::depthStore(pixelsOf<P>(rb) + e, rb->depthBuffer + e, z, value);
}

// Makes no test of v itself, unlike the shapes below; whatever v holds goes straight to
// zb::pointStore.
template <typename P>
void pointShape(RB rb, RBVertex v, P value) {
    zb::pointStore(rb, v, value);
}

// Stamps the bitmap at one depth, with data row r landing on pixel row y + r. The loops are cut to
// the clip rectangle alone, so that rectangle has to lie within the buffer for the element numbers
// to be valid.
template <typename P>
void bumpShape(RB rb, RBVertex v, BumpPtr bump, P value) {
    if (!bump || !v || !zb::finite3(v)) return;
    int dx, dy, w, h;
    GetBumpOffsets(bump, &dx, &dy);
    GetBumpSize(bump, &w, &h);
    const int x = zb::toInt(v[0] - dx), y = zb::toInt(v[1] - dy);
    const uint32_t z = zb::toDepth(v[2]);
    const int *clip = RenderBufferGetClip(rb);
    // Skips count bitmap cells before the clip; rows and cols are exclusive ends, as clip[2] and
    // clip[3] are. With x = -3, w = 10 and a clip from 0 to 5, colSkip is 3 and cols is 8, so
    // cells 3 to 7 land on pixels 0 to 4. The sums are 64-bit so that positions near the int
    // limits do not overflow.
    const int64_t rowSkip = y < clip[0] ? int64_t(clip[0]) - y : 0;
    const int64_t rows = int64_t(y) + h > clip[2] ? int64_t(clip[2]) - y : h;
    const int64_t colSkip = x < clip[1] ? int64_t(clip[1]) - x : 0;
    const int64_t cols = int64_t(x) + w > clip[3] ? int64_t(clip[3]) - x : w;
    if (rowSkip >= rows || colSkip >= cols) return;
    const uint8_t *data = GetBumpData(bump);
    if (!data) return;
    P *pixels = pixelsOf<P>(rb);
    for (int64_t r = rowSkip; r < rows; ++r) {
        const size_t row = static_cast<size_t>(y + r) * rb->width;
        for (int64_t c = colSkip; c < cols; ++c) {
            // A zero byte leaves both the pixel and its depth untouched.
            if (!data[r * w + c]) continue;
            const size_t e = row + static_cast<size_t>(x + c);
            zb::depthStore(pixels + e, rb->depthBuffer + e, z, value);
        }
    }
}

// Paints the nonzero bytes of a mask whose rectangle is top, left, bottom, right with both ends
// included. The mask is stored bottom row first, each row padded to a multiple of four bytes.
template <typename P>
void maskShape(RB rb, const int rect[4], double z, const uint8_t *mask, P value) {
    if (!mask || !rect) return;
    const int top = rect[0], left = rect[1], bottom = rect[2], right = rect[3];
    // The 4 is one for the inclusive right edge plus three for rounding up. Columns 10 to 14 are
    // five wide and give 8 & ~3 = 8; columns 10 to 13 give 7 & ~3 = 4. A right edge left of the
    // left one gives zero or less and is rejected below.
    const int64_t h = int64_t(bottom) - top + 1, pitch = (int64_t(right) - left + 4) & ~int64_t(3);
    if (h <= 0 || pitch <= 0) return;
    // A z that is not finite counts as 0. One depth serves the whole mask, so the face offset is
    // added once, in double, before the loops.
    const double zd = static_cast<double>(zb::toDepth(std::isfinite(z) ? z : 0.0));
    const uint32_t d = zb::offsetDepth(0, zd + rb->GetFaceOffsetBias(rb) * 16777215.0);
    const int *clip = RenderBufferGetClip(rb);
    const int64_t rowSkip = top < clip[0] ? int64_t(clip[0]) - top : 0;
    const int64_t rows = top + h > clip[2] ? int64_t(clip[2]) - top : h;
    const int64_t colSkip = left < clip[1] ? int64_t(clip[1]) - left : 0;
    const int64_t cols = left + pitch > clip[3] ? int64_t(clip[3]) - left : pitch;
    if (rowSkip >= rows || colSkip >= cols) return;
    P *pixels = pixelsOf<P>(rb);
    for (int64_t j = rowSkip; j < rows; ++j) {
        // Flips the rows: with h = 3, the top pixel row (j = 0) reads mask row 2.
        const uint8_t *src = mask + (h - 1 - j) * pitch;
        const size_t row = static_cast<size_t>(top + j) * rb->width;
        // The columns run over the padded pitch, not the rectangle's width, so padding bytes must
        // be zero to stay undrawn.
        for (int64_t i = colSkip; i < cols; ++i) {
            if (!src[i]) continue;
            const size_t e = row + static_cast<size_t>(left + i);
            zb::depthStore(pixels + e, rb->depthBuffer + e, d, value);
        }
    }
}

/* j of the octant walk: trunc(sqrt(r2 - i2) + 0.5), 0 when not positive. */
inline int halfLength(double r2, double i) {
    const double q = r2 - i * i;
    // Past the radius q is negative, and the test keeps it away from sqrt. With r2 = 25 and i = 3
    // the result is trunc(4.5) = 4.
    return q > 0 ? zb::toInt(std::sqrt(q) + 0.5) : 0;
}

/* The octant walk visits about r / sqrt(2) rows; a circle much larger than
 * any buffer is walked only as far as the buffer reaches. */
inline int octantCount(double r) { return zb::toInt(std::fmin(r, 1e7) * 0.70710678118655) + 1; }

// Walks one octant and mirrors each point eight ways. For r = 5, i runs from 0 to 4 and j is 5, 5,
// 5, 4, 3, so the last step repeats the pixels of the one before, with the same depth and value.
// Callers must have checked that v and r are finite.
template <typename P>
void circleOutline(RB rb, RBVertex v, double r, P value) {
    const int cx = zb::toInt(v[0]), cy = zb::toInt(v[1]);
    const uint32_t cz = zb::toDepth(v[2]);
    const int n = octantCount(r);
    const double r2 = r * r;
    for (int i = 0; i <= n; ++i) {
        const int j = halfLength(r2, i);
        const int64_t X = cx, Y = cy;
        const int64_t pts[8][2] = {{X + j, Y + i}, {X + j, Y - i}, {X - j, Y + i}, {X - j, Y - i},
                                   {X + i, Y + j}, {X + i, Y - j}, {X - i, Y + j}, {X - i, Y - j}};
        // The range test is made on the 64-bit sums, before they are narrowed to int for plot.
        for (auto &p : pts)
            if (p[0] >= 0 && p[0] < rb->width && p[1] >= 0 && p[1] < rb->height)
                plot(rb, static_cast<int>(p[0]), static_cast<int>(p[1]), cz, value);
    }
}

// Draws columns cx - half to cx + half of one row, leaving out those closer to the centre than
// hole. A hole of 0 leaves out nothing, a hole of 1 just the centre pixel.
template <typename P>
void discRows(RB rb, int cx, int64_t y, int half, int hole, uint32_t cz, P value) {
    if (y < 0 || y >= rb->height) return;
    // Cuts the span to the buffer even when the centre is outside it. With width 100, cx = 105 and
    // half = 10, hi is -6, which is column 99; with cx = -5, lo is 5, which is column 0.
    const int64_t lo = -std::min<int64_t>(half, cx), hi = std::min<int64_t>(half, int64_t(rb->width) - 1 - cx);
    P *pixels = pixelsOf<P>(rb);
    const size_t row = static_cast<size_t>(y) * rb->width;
    for (int64_t x = lo; x <= hi; ++x) {
        if ((x < 0 ? -x : x) < hole) continue;
        const int64_t col = cx + x;
        if (col < 0) continue;
        const size_t e = row + static_cast<size_t>(col);
        zb::depthStore(pixels + e, rb->depthBuffer + e, cz, value);
    }
}

// Fills by whole rows: each step draws rows cy ± i with half-length j and rows cy ± j with
// half-length i, which together cover the disc. Only the buffer limits it, not the clip rectangle.
template <typename P>
void discFill(RB rb, RBVertex v, double outer, double inner, P value) {
    const int cx = zb::toInt(v[0]), cy = zb::toInt(v[1]);
    const uint32_t cz = zb::toDepth(v[2]);
    const int n = octantCount(outer);
    // The clamps bring an infinite inner radius into range too, but a NaN would pass both tests,
    // so callers reject NaN beforehand.
    if (inner < 0) inner = 0;
    if (inner > outer) inner = outer;
    const double ro2 = outer * outer, ri2 = inner * inner;
    for (int i = 0; i <= n; ++i) {
        const int j = halfLength(ro2, i);
        // Each pair of rows needs the hole width at its own distance from the centre. For outer 5,
        // inner 3 and i = 0, row cy gets a hole of 3 and draws offsets 3 to 5 on both sides, while
        // rows cy ± 5 have no hole.
        const int holeI = halfLength(ri2, i), holeJ = halfLength(ri2, j);
        discRows(rb, cx, int64_t(cy) - i, j, holeI, cz, value);
        discRows(rb, cx, int64_t(cy) + i, j, holeI, cz, value);
        discRows(rb, cx, int64_t(cy) - j, i, holeJ, cz, value);
        discRows(rb, cx, int64_t(cy) + j, i, holeJ, cz, value);
    }
}

/* An image into the rectangle of its first and third corners, cut to the
 * clip rectangle and the buffer; no depth. */
void imageShape(RB rb, const int corners[8], const RBImage *image, int srcFlag) {
    if (!corners || !image) return;
    const int x0 = corners[0], y0 = corners[1], x2 = corners[4], y2 = corners[5];
    // The difference of two ints may not fit an int, so it is formed in 64 bits and checked before
    // the casts below.
    const int64_t dw = int64_t(x2) - x0, dh = int64_t(y2) - y0;
    if (dw <= 0 || dh <= 0 || dw > INT32_MAX || dh > INT32_MAX) return;
    const int bytes = rb->kind == kRenderBufferTrueColor ? 4 : 1;
    ExtractSubMatrixAndInterpolateIntoPixmapClipped(
        rb->window, rb->colourBuffer, bytes, rb->width, rb->height, x0, y0, static_cast<int>(dw),
        static_cast<int>(dh), RenderBufferGetClip(rb), image->data, image->typeCode, srcFlag, bytes == 4 ? 1 : 0,
        image->rows, image->cols, image->xReversed, image->yReversed, image->region, rb->colours);
}

uint32_t packed(RB rb, const double *rgb) { return zb::packPixelColor(rgb, rb->pixelFormat); }

}  // namespace

/* ====================================================== true-colour slots */

void zbPoint(RB rb, RBVertex v, const double *rgb) {
    if (rgb) pointShape<uint32_t>(rb, v, packed(rb, rgb));
}
// Turns the index into a colour and goes on through rb->Point instead of calling zbPoint, so the
// device's installed slot does the drawing. The other index forms in this division work the same
// way.
void zbPointIndex(RB rb, RBVertex v, double index) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Point(rb, v, rgb);
}
// Forwards to the installed slot, so it must not be installed as rb->Point itself, or it would
// call itself without end.
void zbPoint2(RB rb, RBVertex v, const double *rgb) { rb->Point(rb, v, rgb); }
void zbPointIndex2(RB rb, RBVertex v, double index) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Point(rb, v, rgb);
}

void zbBump(RB rb, RBVertex v, BumpPtr bump, const double *rgb) {
    if (rgb) bumpShape<uint32_t>(rb, v, bump, packed(rb, rgb));
}
void zbBumpIndex(RB rb, RBVertex v, BumpPtr bump, double index) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Bump(rb, v, bump, rgb);
}

void zbPolygonMask(RB rb, const int rect[4], double z, const uint8_t *mask, const double *rgb) {
    if (rgb) maskShape<uint32_t>(rb, rect, z, mask, packed(rb, rgb));
}
void zbPolygonMaskIndex(RB rb, const int rect[4], double z, const uint8_t *mask, double index) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->PolygonMask(rb, rect, z, mask, rgb);
}

// Picks one of three ways: a wide line becomes a ring, a radius below 1 (zero and negative
// included) becomes a point, and the rest take the octant walk.
void zbCircle(RB rb, RBVertex v, double radius, const double *rgb, int width) {
    if (!rgb || !v || !zb::finite3(v) || !std::isfinite(radius)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        // The ring is w pixels thick: radius 10 with w = 4 gives outer 11 and inner 8, so the
        // centre row draws offsets 8 to 11.
        rb->Disc(rb, v, radius + w * 0.5 - 1, radius - w * 0.5, rgb);
        return;
    }
    if (radius < 1) {
        rb->Point(rb, v, rgb);
        return;
    }
    circleOutline<uint32_t>(rb, v, radius, packed(rb, rgb));
}
void zbCircleIndex(RB rb, RBVertex v, double radius, double index, int width) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Circle(rb, v, radius, rgb, width);
}

void zbDisc(RB rb, RBVertex v, double outer, double inner, const double *rgb) {
    // An infinite inner radius is let through because discFill clamps it; NaN cannot be clamped.
    if (!rgb || !v || !zb::finite3(v) || !std::isfinite(outer) || std::isnan(inner)) return;
    if (outer < 1) {
        rb->Point(rb, v, rgb);
        return;
    }
    discFill<uint32_t>(rb, v, outer, inner, packed(rb, rgb));
}
void zbDiscIndex(RB rb, RBVertex v, double outer, double inner, double index) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Disc(rb, v, outer, inner, rgb);
}

void zbImageIndexed(RB rb, const int corners[8], const RBImage *image) { imageShape(rb, corners, image, 0); }
void zbImageTrueColor(RB rb, const int corners[8], const RBImage *image) { imageShape(rb, corners, image, 1); }

/* ===================================================== colour-index slots */

void zbPointIndex8(RB rb, RBVertex v, double index) { pointShape<uint8_t>(rb, v, zb::indexByte(index)); }
void zbBumpIndex8(RB rb, RBVertex v, BumpPtr bump, double index) {
    bumpShape<uint8_t>(rb, v, bump, zb::indexByte(index));
}
void zbPolygonMaskIndex8(RB rb, const int rect[4], double z, const uint8_t *mask, double index) {
    maskShape<uint8_t>(rb, rect, z, mask, zb::indexByte(index));
}
// Makes the same choices as zbCircle, but passes the index on through DiscIndex and PointIndex, so
// no colour lookup takes place here.
void zbCircleIndex8(RB rb, RBVertex v, double radius, double index, int width) {
    if (!v || !zb::finite3(v) || !std::isfinite(radius)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        rb->DiscIndex(rb, v, radius + w * 0.5 - 1, radius - w * 0.5, index);
        return;
    }
    if (radius < 1) {
        rb->PointIndex(rb, v, index);
        return;
    }
    circleOutline<uint8_t>(rb, v, radius, zb::indexByte(index));
}
// The index counterpart of zbDisc; the fallback to a point goes through the PointIndex slot with
// the index unchanged.
void zbDiscIndex8(RB rb, RBVertex v, double outer, double inner, double index) {
    if (!v || !zb::finite3(v) || !std::isfinite(outer) || std::isnan(inner)) return;
    if (outer < 1) {
        rb->PointIndex(rb, v, index);
        return;
    }
    discFill<uint8_t>(rb, v, outer, inner, zb::indexByte(index));
}
// Makes the same call as zbImageIndexed; imageShape takes the pixel size from rb->kind, not from
// the slot used.
void zbImageIndexed8(RB rb, const int corners[8], const RBImage *image) { imageShape(rb, corners, image, 0); }

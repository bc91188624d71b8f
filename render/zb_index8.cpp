/* zb_index8.cpp — the colour front ends of the colour-index device: a
 * colour becomes a palette index (exactly for fixed colours, by dithering
 * for per-vertex and texture colours) and the index slot draws. */
#include <cstring>

#include "render/zb_raster.h"
#include "ut.h"
#include "vx.h"

// Turns colours into palette bytes and passes them to the colour-index slots of the render buffer.
// A fixed colour gets its byte from zbPaletteIndex8, while vertex and texture colours are packed
// in the buffer's pixel format and dithered. The drawing is done by whatever function the slot in
// rb holds, so replacing a slot also changes these front ends. A dithered texture lives just for
// the one slot call.
uint8_t zbPaletteIndex8(RB rb, const double *rgb) {
    const int m = wm_ColortableRows(rb->colours);
    // Fixed colours are numbered after the m colormap rows: with m = 64, fixed index 3 gives 67.
    // With m = 254 it gives 257, which no byte holds, and the colour is dithered below.
    const int p = fixed_ColorPtr_to_index(rgb, rb->colours) + m;
    if (p <= 255) return static_cast<uint8_t>(p);
    /* A colormap that fills the palette leaves the fixed colour no entry;
     * wrapping would name an unrelated colormap row, so take the nearest
     * colour the palette shows instead. */
    if (!rgb) return 0;
    // The components are held to 0..1 here because packPixel alone keeps the low eight bits: with
    // a scale of 255, 1.2 would become 306 and wrap to 50.
    uint32_t packed = zb::packPixelValues(rgb[0], rgb[1], rgb[2], rb->pixelFormat);
    uint8_t index = 0;
    dither_wrapper(rb->window, 1, 1, &packed, &index, rb->colours);
    return index;
}

namespace {

/* Per-vertex colours packed and dithered as an n x 1 image. */
void ditherVertices(RB rb, const ColorPlanes *planes, int n, uint8_t *out) {
    // Three entries are the limit for n; the callers pass 3 for a triangle and 2 for a line.
    uint32_t packed[3];
    for (int k = 0; k < n; ++k)
        packed[k] = zb::packPixel(planes->red[k], planes->green[k], planes->blue[k], rb->pixelFormat);
    dither_wrapper(rb->window, n, 1, packed, out, rb->colours);
}

bool planesUsable(const ColorPlanes *p) { return p && p->red && p->green && p->blue; }

/* A texture's colours dithered into a temporary index texture; the caller
 * frees .indices with utFree. */
bool ditherTexture(RB rb, const ColorPlanes *image, IndexTexture *out) {
    if (!planesUsable(image) || image->rows <= 0 || image->cols <= 0) return false;
    // The product is formed in size_t, as two int factors such as 65536 x 65536 would overflow an
    // int.
    const size_t n = static_cast<size_t>(image->rows) * static_cast<size_t>(image->cols);
    if (n > SIZE_MAX / sizeof(uint32_t)) vxErrMsg(vxERR_OUT_OF_MEMORY);
    uint32_t *packed = static_cast<uint32_t *>(utMallocWithCheck(n * sizeof(uint32_t)));
    // Element k of the image becomes byte k, so texture coordinates name the same texel in both.
    for (size_t k = 0; k < n; ++k)
        packed[k] = zb::packPixel(image->red[k], image->green[k], image->blue[k], rb->pixelFormat);
    uint8_t *bytes = static_cast<uint8_t *>(utMallocWithCheck(n));
    dither_wrapper(rb->window, image->rows, image->cols, packed, bytes, rb->colours);
    // The packed copy was needed for the dithering alone; the bytes pass to the caller through
    // out.
    utFree(packed);
    *out = {bytes, image->rows, image->cols};
    return true;
}

}  // namespace

void zbTriColor8(RB rb, RBVertex a, RBVertex b, RBVertex c, const double *rgb) {
    if (rgb) rb->TriangleIndex(rb, a, b, c, zbPaletteIndex8(rb, rgb));
}

void zbTriVertexColor8(RB rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *planes) {
    if (!planesUsable(planes)) return;
    uint8_t idx[3];
    ditherVertices(rb, planes, 3, idx);
    // The slot receives palette bytes and no colours, so what it interpolates are index numbers.
    rb->TriangleIndexInterp(rb, a, b, c, idx[0], idx[1], idx[2]);
}

void zbTriTexture8(RB rb, RBVertex a, RBVertex b, RBVertex c, const double tex[6], const ColorPlanes *image) {
    IndexTexture t;
    if (!ditherTexture(rb, image, &t)) return;
    rb->TriangleTextureIndex(rb, a, b, c, tex, &t);
    // Freed as soon as the slot returns, so a slot must not keep the pointer.
    utFree(const_cast<uint8_t *>(t.indices));
}

void zbTriTwoColor8(RB rb, RBVertex a, RBVertex b, RBVertex c, RBVertex d, const double *ca, const double *cb) {
    // A null colour does not stop the call; that part is passed as index 0.
    rb->TriangleTwoColorIndex(rb, a, b, c, d, ca ? zbPaletteIndex8(rb, ca) : 0, cb ? zbPaletteIndex8(rb, cb) : 0);
}

void zbLineColor8(RB rb, RBVertex a, RBVertex b, const double *rgb, int width) {
    if (rgb) rb->LineIndex(rb, a, b, zbPaletteIndex8(rb, rgb), width);
}

void zbLineVertexColor8(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width) {
    if (!planesUsable(planes)) return;
    uint8_t idx[2];
    ditherVertices(rb, planes, 2, idx);
    rb->LineIndexInterp(rb, a, b, idx[0], idx[1], width);
}

void zbLineTexture8(RB rb, RBVertex a, RBVertex b, const double tex[4], const ColorPlanes *image, int width) {
    IndexTexture t;
    // The whole image is dithered again for each segment, as nothing is kept between calls.
    if (!ditherTexture(rb, image, &t)) return;
    rb->LineTextureIndex(rb, a, b, tex, &t, width);
    utFree(const_cast<uint8_t *>(t.indices));
}

void zbStyledLineColor8(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                        const double *bg, int width) {
    // A null fg is passed on as palette entry 0, whereas zbStyledLine draws nothing for it.
    rb->StyledLineIndex(rb, a, b, pattern, fg ? zbPaletteIndex8(rb, fg) : 0, bg ? zbPaletteIndex8(rb, bg) : 0,
                        width);
}

void zbPointColor8(RB rb, RBVertex v, const double *rgb) {
    if (rgb) rb->PointIndex(rb, v, zbPaletteIndex8(rb, rgb));
}
void zbBumpColor8(RB rb, RBVertex v, BumpPtr bump, const double *rgb) {
    if (rgb) rb->BumpIndex(rb, v, bump, zbPaletteIndex8(rb, rgb));
}
void zbPolygonMaskColor8(RB rb, const int rect[4], double z, const uint8_t *mask, const double *rgb) {
    if (rgb) rb->PolygonMaskIndex(rb, rect, z, mask, zbPaletteIndex8(rb, rgb));
}
void zbCircleColor8(RB rb, RBVertex v, double radius, const double *rgb, int width) {
    if (rgb) rb->CircleIndex(rb, v, radius, zbPaletteIndex8(rb, rgb), width);
}
void zbDiscColor8(RB rb, RBVertex v, double outer, double inner, const double *rgb) {
    if (rgb) rb->DiscIndex(rb, v, outer, inner, zbPaletteIndex8(rb, rgb));
}

/* zb_triangle.cpp — the triangle clipper and the triangle slots of both
 * device kinds, each one instantiation of the pipeline in zb_triangle.h.
 *
 * Divisions: shared helpers; the clipper; true-colour triangles;
 * colour-index triangles.
 */
#include "render/zb_triangle.h"

#include <cmath>
#include <vector>

#include "ut.h"
#include "vx.h"

// Shared by every triangle clipped here. Only the value 1 has an effect in clipSide, and only on
// the depth cut.
int zbPerspective = 0;

/* ========================================================= shared helpers */

void zbVertexToInt(RBVertex v, int out[3]) {
    out[0] = zb::toInt(v[0]);
    out[1] = zb::toInt(v[1]);
    out[2] = static_cast<int>(zb::toDepth(v[2]));
}

// This and the two wrappers below dereference f unchecked, so it must not be null.
uint32_t zbPackPixel(double r, double g, double b, const TrueColorPixelInfo *f) { return zb::packPixel(r, g, b, *f); }
uint32_t zbPackPixelValues(double r, double g, double b, const TrueColorPixelInfo *f) {
    return zb::packPixelValues(r, g, b, *f);
}
uint32_t zbPackPixelColor(const double rgb[3], const TrueColorPixelInfo *f) { return zb::packPixelColor(rgb, *f); }

void zbEdgeTable32(RB rb, const zb::IVertex &upper, const zb::IVertex &lower, int32_t *entry) {
    zb::edgeTable<false>(rb, upper, lower, entry);
}
void zbEdgeTable8(RB rb, const zb::IVertex &upper, const zb::IVertex &lower, int32_t *entry) {
    zb::edgeTable<true>(rb, upper, lower, entry);
}

void zbSpanFlat32(uint32_t *first, uint32_t *end, uint32_t *depth, int z0, int z1, const double rgb[3],
                  const TrueColorPixelInfo *f) {
    // An empty or reversed span returns before the colour is packed or any pixel is touched.
    if (end <= first) return;
    zb::FlatMember<uint32_t> m;
    m.value = zb::packPixelColor(rgb, *f);
    // Only the depth differs between the two ends; the other members are zero because one colour
    // fills the span.
    m.span(first, end, depth, {z0, {0}, {0}}, {z1, {0}, {0}});
}

void zbSpanFlat8(uint8_t *first, uint8_t *end, uint32_t *depth, int z0, int z1, uint8_t value) {
    if (end <= first) return;
    zb::FlatMember<uint8_t> m;
    m.value = value;
    m.span(first, end, depth, {z0, {0}, {0}}, {z1, {0}, {0}});
}

/* ============================================================ the clipper */

namespace {

/* One side against coordinate k; see zbClipTriangle for the mask. */
uint8_t clipSide(int k, RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                 double *tA, double *tB, bool rightSide) {
    const double V = bound;
    // Both kinds of bound are inclusive: a vertex lying exactly on the bound counts as inside.
    auto inside = [&](RBVertex P) { return lower ? !(P[k] < V) : (P[k] <= V); };
    // P0 weighs 4, P1 weighs 2 and P2 weighs 1, so P0 and P2 inside with P1 outside gives 5.
    uint8_t mask = static_cast<uint8_t>(4 * inside(P0) + 2 * inside(P1) + inside(P2));
    // With no edge crossing the bound, A, B, tA and tB are left unwritten; callers may read them
    // only for masks 1 to 6.
    if (mask == 7 || mask == 0) return mask;
    // On the right side the cut lies half a pixel before the bound while the inside test keeps the
    // bound itself. For a bound of 100, new vertices get x = 99.5 and so pass the same test next
    // time.
    const double c = rightSide ? V - 0.5 : V;

    /* In perspective the depth cut happens on x z and y z; the caller's
     * vertices stay as they are. */
    const bool persp = k == 2 && zbPerspective == 1;
    double q[3][3];
    RBVertex in[3] = {P0, P1, P2};
    for (int i = 0; i < 3; ++i) {
        q[i][0] = in[i][0];
        q[i][1] = in[i][1];
        q[i][2] = in[i][2];
        if (persp) {
            q[i][0] *= q[i][2];
            q[i][1] *= q[i][2];
        }
    }
    // Finds where the edge from p to qq meets c; t is the fraction of the way from p. Each edge
    // chosen below has one end inside and one outside, so the divisor is not zero. With c = 10,
    // P[k] = 4 and Q[k] = 16, t is 0.5.
    auto cross = [&](int p, int qq, double out[3], double *t) {
        const double *P = q[p], *Q = q[qq];
        *t = (c - P[k]) / (Q[k] - P[k]);
        for (int j = 0; j < 3; ++j) out[j] = P[j] + (Q[j] - P[j]) * *t;
        // Stored exactly, so rounding in the interpolation cannot leave the new vertex just
        // outside the bound.
        out[k] = c;
    };
    // A mask and its complement single out the same vertex and so cut the same two edges: 1 and 6
    // isolate P2, 2 and 5 isolate P1, 4 and 3 isolate P0. A and B keep this edge order, and on the
    // edge from P2 to P0 tB counts from P2.
    switch (mask) {
    case 1: case 6: cross(1, 2, A, tA); cross(2, 0, B, tB); break;
    case 2: case 5: cross(0, 1, A, tA); cross(1, 2, B, tB); break;
    default: cross(0, 1, A, tA); cross(2, 0, B, tB); break;
    }
    // Undoes the multiplication by z. A[2] and B[2] equal the depth bound here, so in perspective
    // that bound must not be zero.
    if (persp) {
        A[0] /= A[2];
        A[1] /= A[2];
        B[0] /= B[2];
        B[1] /= B[2];
    }
    return mask;
}

}  // namespace

uint8_t zbClipTriangleZ(RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                        double *tA, double *tB) {
    return clipSide(2, P0, P1, P2, bound, lower, A, B, tA, tB, false);
}
// The upper x bound alone asks for the half-pixel shift; the lower x bound and both y bounds cut
// exactly at the bound.
uint8_t zbClipTriangleX(RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                        double *tA, double *tB) {
    return clipSide(0, P0, P1, P2, bound, lower, A, B, tA, tB, !lower);
}
uint8_t zbClipTriangleY(RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                        double *tA, double *tB) {
    return clipSide(1, P0, P1, P2, bound, lower, A, B, tA, tB, false);
}

// Handles one side per call. It returns 7 when the triangle needs no cut, 0 when there is nothing
// to draw, and otherwise the inside mask of the first side crossed. The pieces made from A and B
// may still cross other sides, so they have to be clipped again.
uint8_t zbClipTriangle(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double A[3], double B[3], double *tA,
                       double *tB) {
    const int *clip = rb->clip;
    const int top = clip[0], left = clip[1], bottom = clip[2], right = clip[3];
    auto degenerate = [&] { return zbPointsEqual2D(P0, P1) || zbPointsEqual2D(P0, P2) || zbPointsEqual2D(P1, P2); };
    /* The inside test fails for NaN and infinities: one test of the three
     * vertices serves as the finiteness test of the common case. */
    if (zbVertexInClip(clip, P0) && zbVertexInClip(clip, P1) && zbVertexInClip(clip, P2)) return degenerate() ? 0 : 7;
    if (!zb::finite3(P0) || !zb::finite3(P1) || !zb::finite3(P2)) return 0;
    if (degenerate()) return 0;
    uint8_t r;
    // The first result other than 7 ends the chain, so A, B, tA and tB belong to the side whose
    // mask is returned. Depth has a lower limit of 5 and no upper one.
    if ((r = zbClipTriangleZ(P0, P1, P2, 5, 1, A, B, tA, tB)) != 7) return r;
    if ((r = zbClipTriangleX(P0, P1, P2, left, 1, A, B, tA, tB)) != 7) return r;
    if ((r = zbClipTriangleX(P0, P1, P2, right, 0, A, B, tA, tB)) != 7) return r;
    if ((r = zbClipTriangleY(P0, P1, P2, top, 1, A, B, tA, tB)) != 7) return r;
    return zbClipTriangleY(P0, P1, P2, bottom, 0, A, B, tA, tB);
}

/* ================================================== true-colour triangles */

namespace {

// Copies the positions only; the attributes in a are left for the caller to fill.
template <int NC>
void loadVertices(zb::TriVertex<NC> v[3], RBVertex a, RBVertex b, RBVertex c) {
    RBVertex in[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) v[k].p[j] = in[k][j];
}

// Texture coordinates come in pairs by vertex, so the third vertex takes tex[4] and tex[5].
void loadTexture(zb::TriVertex<2> v[3], const double tex[6]) {
    for (int k = 0; k < 3; ++k) {
        v[k].a[0] = tex[2 * k];
        v[k].a[1] = tex[2 * k + 1];
    }
}

/* Whether a texture has texels, and the last element number. */
template <typename Image>
bool textureExtent(const Image *image, uint64_t *last) {
    // On failure last is not written. A 4 by 8 texture gives 31, and the casts make the product
    // 64-bit.
    if (!image || image->rows <= 0 || image->cols <= 0) return false;
    *last = static_cast<uint64_t>(image->rows) * static_cast<uint64_t>(image->cols) - 1;
    return true;
}

}  // namespace

// Each piece goes back through zbTriFlat, and so through clipping again, which is how a triangle
// crossing several sides gets cut one side at a time.
bool zbTriFlatClip(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb) {
    zb::TriVertex<0> v[3];
    loadVertices(v, P0, P1, P2);
    auto again = [&](const zb::TriVertex<0> p[3], int) { zbTriFlat(rb, p[0].p, p[1].p, p[2].p, rgb); };
    return zb::clipStep<0, false>(rb, v, 0, again);
}

void zbTriFlat(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb) {
    if (!rgb) return;
    zb::FlatMember<uint32_t> m;
    // The member holds pointers to the caller's colour and the device's pixel format, so both must
    // stay valid until drawTriangle returns.
    m.rgb = rgb;
    m.fmt = &rb->pixelFormat;
    zb::drawTriangle(rb, P0, P1, P2, m, [](zb::TriVertex<0> *) {});
}

// Draws through the installed rb->Triangle slot with the looked-up colour, not through zbTriFlat
// directly.
void zbTriIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double index) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Triangle(rb, P0, P1, P2, rgb);
}

// The planes are read at elements 0, 1 and 2, one per vertex in the order P0, P1, P2, so each
// needs at least three values.
void zbTriVertexColor(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes) {
    if (!planes || !planes->red || !planes->green || !planes->blue) return;
    zb::RGBMember m;
    m.fmt = rb->pixelFormat;
    zb::drawTriangle(rb, P0, P1, P2, m, [&](zb::TriVertex<3> *v) {
        for (int k = 0; k < 3; ++k) {
            v[k].a[0] = planes->red[k];
            v[k].a[1] = planes->green[k];
            v[k].a[2] = planes->blue[k];
        }
    });
}

// The vertices carry colormap indices, not colours; the member gets rb itself as the owner of the
// colormap.
void zbTriIndexInterp(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2) {
    zb::IndexInterpMember<uint32_t> m;
    m.fmt = &rb->pixelFormat;
    m.colormapOwner = rb;
    zb::drawTriangle(rb, P0, P1, P2, m, [&](zb::TriVertex<1> *v) {
        v[0].a[0] = i0;
        v[1].a[0] = i1;
        v[2].a[0] = i2;
    });
}

void zbTriTexture(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image) {
    zb::TextureMember<uint32_t, ColorPlanes> m;
    // The order matters: textureExtent rejects a null image before its planes are read, and it
    // also fills m.last.
    if (!tex || !textureExtent(image, &m.last) || !image->red || !image->green || !image->blue) return;
    m.fmt = rb->pixelFormat;
    m.image = image;
    zb::drawTriangle(rb, P0, P1, P2, m, [&](zb::TriVertex<2> *v) { loadTexture(v, tex); });
}

// Expands the index texture into colour planes for this one call. They are freed when colours goes
// out of scope, so the TriangleTexture slot must not keep the pointer.
void zbTriTextureIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const IndexTexture *image) {
    if (!tex) return;
    ZBIndexTexturePlanes colours(rb, image);
    if (colours.ok) rb->TriangleTexture(rb, P0, P1, P2, tex, &colours.planes);
}

// Converts each texel through the device's colormap. An unsuitable image returns before ok is set,
// and the caller must test ok before using the planes.
ZBIndexTexturePlanes::ZBIndexTexturePlanes(RB rb, const IndexTexture *image) {
    uint64_t last;
    if (!textureExtent(image, &last) || !image->indices) return;
    const size_t n = static_cast<size_t>(last) + 1;
    // Keeps the byte count 3 * (n + 1) * sizeof(double) in the allocation below from wrapping
    // around.
    if (n > SIZE_MAX / (3 * sizeof(double)) - 1) vxErrMsg(vxERR_OUT_OF_MEMORY);
    /* One block for the three planes, so a failed allocation leaves nothing. */
    double *red = static_cast<double *>(utMallocWithCheck(3 * (n + 1) * sizeof(double)));
    // Each plane has one element more than there are texels. A 2 by 2 texture has n = 4, so the
    // planes start at elements 0, 5 and 10 of a block of 15.
    double *green = red + (n + 1), *blue = green + (n + 1);
    zb::Colormap cm = zb::colormapOf(rb);
    for (size_t k = 0; k < n; ++k) {
        double rgb[3];
        zb::colormapColor(cm, zb::colormapRow(image->indices[k], cm.m), rgb);
        red[k] = rgb[0];
        green[k] = rgb[1];
        blue[k] = rgb[2];
    }
    // The extra element is set to zero, so a read one past the last texel finds a defined value.
    red[n] = green[n] = blue[n] = 0;
    planes = {red, green, blue, image->rows, image->cols};
    ok = true;
}

// Green and blue point into the block that starts at red, so this single call frees all three.
ZBIndexTexturePlanes::~ZBIndexTexturePlanes() { utFree(const_cast<double *>(planes.red)); }

/* ================================================= colour-index triangles */

void zbTriIndex8(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double index) {
    zb::FlatMember<uint8_t> m;
    // The index is reduced to a byte once, before drawing, and no colormap lookup is made here.
    m.value = zb::indexByte(index);
    zb::drawTriangle(rb, P0, P1, P2, m, [](zb::TriVertex<0> *) {});
}

// The 8-bit counterpart of zbTriIndexInterp; its member is given the colormap description from
// colormapOf instead of the device pointer and the pixel format.
void zbTriIndexInterp8(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2) {
    zb::IndexInterpMember<uint8_t> m;
    m.cm = zb::colormapOf(rb);
    zb::drawTriangle(rb, P0, P1, P2, m, [&](zb::TriVertex<1> *v) {
        v[0].a[0] = i0;
        v[1].a[0] = i1;
        v[2].a[0] = i2;
    });
}

// Samples the index texture directly, without the expansion into colour planes that
// zbTriTextureIndex makes, so nothing is allocated here.
void zbTriTextureIndex8(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                        const IndexTexture *image) {
    zb::TextureMember<uint8_t, IndexTexture> m;
    if (!tex || !textureExtent(image, &m.last) || !image->indices) return;
    m.fmt = rb->pixelFormat;
    m.image = image;
    zb::drawTriangle(rb, P0, P1, P2, m, [&](zb::TriVertex<2> *v) { loadTexture(v, tex); });
}

/* zb_raster.h — the rasterisers of the software z-buffer: the triangle
 * pipeline and its clipper, the segment clipper and the line operations,
 * points and shapes, and the colour-index device's operations.  The device
 * reaches them through its slots; tests and later drawing stages call them
 * by name.
 *
 * Divisions: shared helpers; triangles; lines; points and shapes; the
 * colour-index device; slot tables.
 */
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/render_buffer.h"
#include "render/zb_common.h"

/* ========================================================= shared helpers */

inline bool zbPointsEqual2D(RBVertex a, RBVertex b) { return a[0] == b[0] && a[1] == b[1]; }
void zbVertexToInt(RBVertex v, int out[3]); /* depth bits in out[2] */
uint32_t zbPackPixel(double r, double g, double b, const TrueColorPixelInfo *f);
uint32_t zbPackPixelValues(double r, double g, double b, const TrueColorPixelInfo *f); /* clamps first */
uint32_t zbPackPixelColor(const double rgb[3], const TrueColorPixelInfo *f);
/* The face-offset slots of both device kinds: the record's fields. */
double rbGetFaceOffsetFactor(RB rb);
double rbGetFaceOffsetBias(RB rb);
/* The offset factor and bias as the slots give them, the device's own
 * slots read in place. */
inline double zbFaceOffsetFactor(RB rb) {
    return rb->GetFaceOffsetFactor == rbGetFaceOffsetFactor ? rb->faceOffsetFactor : rb->GetFaceOffsetFactor(rb);
}
inline double zbFaceOffsetBias(RB rb) {
    return rb->GetFaceOffsetBias == rbGetFaceOffsetBias ? rb->faceOffsetBias : rb->GetFaceOffsetBias(rb);
}

/* ============================================================= triangles */

/* Clip result: 0 nothing, 7 unchanged, 1..6 the mask of vertices inside the
 * cutting side (4 first, 2 second, 1 third) with crossings A, B at edge
 * parameters tA, tB.  A primitive with a NaN or infinite coordinate gives 0. */
uint8_t zbClipTriangle(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double A[3], double B[3], double *tA,
                       double *tB);
/* Whether a vertex passes the clipper's first test: inside the clip
 * rectangle (right edge open) with a depth in 0 .. 2147483647.  Such a
 * vertex is finite and its coordinates convert to ints as they are. */
inline bool zbVertexInClip(const int clip[4], RBVertex P) {
    return P[0] >= clip[1] && P[0] < clip[3] && P[1] >= clip[0] && P[1] <= clip[2] && P[2] >= 0 &&
           P[2] <= 2147483647.0;
}
/* zbVertexInClip of three vertices, and whether two of them are equal in
 * x and y, each with one branch for the caller: which comparison decides
 * follows no pattern.  The comparisons go in pairs (a NaN fails each of
 * them, as it does one by one). */
#if defined(__SSE2__)
inline bool zbVerticesInClip(const int clip[4], RBVertex P0, RBVertex P1, RBVertex P2) {
    const __m128d low = _mm_setr_pd(clip[1], clip[0]), high = _mm_setr_pd(clip[3], clip[2]);
    /* x < right in the low lane, y <= bottom in the high lane */
    auto inXY = [&](RBVertex P) {
        const __m128d xy = _mm_loadu_pd(P);
        return _mm_and_pd(_mm_cmpge_pd(xy, low), _mm_move_sd(_mm_cmple_pd(xy, high), _mm_cmplt_pd(xy, high)));
    };
    const __m128d z01 = _mm_loadh_pd(_mm_load_sd(P0 + 2), P1 + 2), z22 = _mm_load1_pd(P2 + 2);
    const __m128d zero = _mm_setzero_pd(), farthest = _mm_set1_pd(2147483647.0);
    const __m128d inZ = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(z01, zero), _mm_cmple_pd(z01, farthest)),
                                   _mm_and_pd(_mm_cmpge_pd(z22, zero), _mm_cmple_pd(z22, farthest)));
    return _mm_movemask_pd(_mm_and_pd(_mm_and_pd(inXY(P0), inXY(P1)), _mm_and_pd(inXY(P2), inZ))) == 3;
}
inline bool zbAnyPointsEqual2D(RBVertex P0, RBVertex P1, RBVertex P2) {
    const __m128d a = _mm_loadu_pd(P0), b = _mm_loadu_pd(P1), c = _mm_loadu_pd(P2);
    return (_mm_movemask_pd(_mm_cmpeq_pd(a, b)) == 3) | (_mm_movemask_pd(_mm_cmpeq_pd(a, c)) == 3) |
           (_mm_movemask_pd(_mm_cmpeq_pd(b, c)) == 3);
}
#else
inline bool zbVerticesInClip(const int clip[4], RBVertex P0, RBVertex P1, RBVertex P2) {
    return zbVertexInClip(clip, P0) & zbVertexInClip(clip, P1) & zbVertexInClip(clip, P2);
}
inline bool zbAnyPointsEqual2D(RBVertex P0, RBVertex P1, RBVertex P2) {
    return zbPointsEqual2D(P0, P1) | zbPointsEqual2D(P0, P2) | zbPointsEqual2D(P1, P2);
}
#endif
/* One side; lower 1 keeps coordinates >= bound, 0 keeps <= bound. */
uint8_t zbClipTriangleZ(RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                        double *tA, double *tB);
uint8_t zbClipTriangleX(RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                        double *tA, double *tB);
uint8_t zbClipTriangleY(RBVertex P0, RBVertex P1, RBVertex P2, int bound, int lower, double A[3], double B[3],
                        double *tA, double *tB);
/* Walk one edge (upper vertex first) into a row table of element numbers. */
void zbEdgeTable32(RB rb, const zb::IVertex &upper, const zb::IVertex &lower, int32_t *entry);
void zbEdgeTable8(RB rb, const zb::IVertex &upper, const zb::IVertex &lower, int32_t *entry);
/* Flat spans: pixels first .. end - 1 with their depth entries. */
void zbSpanFlat32(uint32_t *first, uint32_t *end, uint32_t *depth, int z0, int z1, const double rgb[3],
                  const TrueColorPixelInfo *f);
void zbSpanFlat8(uint8_t *first, uint8_t *end, uint32_t *depth, int z0, int z1, uint8_t value);

/* The true-colour device's triangle slots. */
void zbTriFlat(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb);
bool zbTriFlatClip(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb);
void zbTriIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double index);
void zbTriVertexColor(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes);
void zbTriIndexInterp(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2);
void zbTriTexture(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image);
void zbTriTextureIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const IndexTexture *image);
/* The colour-index device's triangle slots. */
void zbTriIndex8(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double index);
void zbTriIndexInterp8(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2);
void zbTriTextureIndex8(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                        const IndexTexture *image);

/* The lit triangle slots of the true-colour device: the unlit slot's
 * arguments, then the four lighting records.  Lighting mode 1 lights the
 * face once, 2 per vertex, 3 per pixel; any other mode draws unlit. */
void zbLitTri(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, RB_LIGHTING);
void zbLitTriIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double index, RB_LIGHTING);
void zbLitTriVertexColor(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes, RB_LIGHTING);
void zbLitTriIndexInterp(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                         RB_LIGHTING);
void zbLitTriTexture(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image,
                     RB_LIGHTING);
/* A texture of colormap rows: turned into colour planes through the
 * colormap and lit as a colour texture. */
void zbLitTriTextureIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                          const IndexTexture *image, RB_LIGHTING);
/* The rasterising lit members the slots choose from. */
void zbTriPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, RB_LIGHTING);
void zbTriVertexColorPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes, RB_LIGHTING);
void zbTriIndexInterpFlatLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                             RB_LIGHTING);
void zbTriIndexInterpGouraudLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                                RB_LIGHTING);
void zbTriIndexInterpPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                           RB_LIGHTING);
void zbTriTextureFlatLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                         const ColorPlanes *image, RB_LIGHTING);
void zbTriTextureGouraudLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                            const ColorPlanes *image, RB_LIGHTING);
void zbTriTexturePhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image,
                       RB_LIGHTING);
/* A face of colour rgb lit flat with a prepared model at one normal and
 * position, as zbLitTri lights one (for callers with one model for many
 * faces). */
struct LightingModel;
void zbTriFlatLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, const double normal[3],
                  const double position[3], const LightingModel &lm);

/* The colours of an index texture's texels through the device's colormap,
 * one spare entry; freed with the record. */
struct ZBIndexTexturePlanes {
    ZBIndexTexturePlanes(RB rb, const IndexTexture *image);
    ~ZBIndexTexturePlanes();
    ZBIndexTexturePlanes(const ZBIndexTexturePlanes &) = delete;
    ZBIndexTexturePlanes &operator=(const ZBIndexTexturePlanes &) = delete;
    bool ok = false;
    ColorPlanes planes{};
};

/* ================================================================= lines */

/* 0 when something remains (ends moved in place, t the clip parameters,
 * -1 for an end the rectangle did not move), 1 when nothing is visible. */
int zbClipSegment(RB rb, double first[3], double second[3], double t[2]);
int zbClipSegmentNear(double first[3], double second[3], double *t);
int zbSegmentInside(RB rb, const double first[3], const double second[3]);
int zbSegmentTrivialReject(RB rb, const double first[3], const double second[3]);
int zbSegmentClassify(RB rb, const double first[3], const double second[3]);
int zbClipSegmentOneEnd(RB rb, const double inside[3], double outside[3], double *t);
int zbClipSegmentBothEnds(RB rb, double first[3], double second[3], double t[2]);
int zbSegmentIntersect(const double P1[2], const double P2[2], const double P3[2], const double P4[2], double out[2],
                       double *t);

void zbLineFlat(RB rb, RBVertex a, RBVertex b, const double *rgb, int width);
void zbLineIndex(RB rb, RBVertex a, RBVertex b, double index, int width);
void zbLineVertexColor(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width);
void zbLineIndexInterp(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width);
void zbLineTexture(RB rb, RBVertex a, RBVertex b, const double tex[4], const ColorPlanes *image, int width);
void zbLineTextureIndex(RB rb, RBVertex a, RBVertex b, const double tex[4], const IndexTexture *image, int width);
void zbStyledLine(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg, const double *bg,
                  int width);
void zbStyledLineIndex(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, double fg, double bg,
                       int width);
void zbLineIndex8(RB rb, RBVertex a, RBVertex b, double index, int width);
void zbLineIndexInterp8(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width);
void zbLineTextureIndex8(RB rb, RBVertex a, RBVertex b, const double tex[4], const IndexTexture *image, int width);
void zbStyledLineIndex8(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, double fg, double bg,
                        int width);

/* The lit line slots of the true-colour device: the unlit slot's
 * arguments, then the four lighting records; mode 1 lights once per
 * segment (the sum of the two vertex normals at vertex 0, or the face
 * normal for vertex colours), 2 at both ends, 3 per pixel. */
void zbLitLine(RB rb, RBVertex a, RBVertex b, const double *rgb, int width, RB_LIGHTING);
void zbLitLineIndex(RB rb, RBVertex a, RBVertex b, double index, int width, RB_LIGHTING);
void zbLitLineVertexColor(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width, RB_LIGHTING);
void zbLitLineIndexInterp(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, RB_LIGHTING);
void zbLitStyledLine(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                     const double *bg, int width, RB_LIGHTING);
void zbLitStyledLineIndex(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, double fg, double bg,
                          int width, RB_LIGHTING);
/* The per-pixel members the lit line slots choose from. */
void zbLinePhong(RB rb, RBVertex a, RBVertex b, const double *rgb, int width, RB_LIGHTING);
void zbLineVertexColorPhong(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width, RB_LIGHTING);
void zbLineIndexInterpFlatLit(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, RB_LIGHTING);
void zbLineIndexInterpGouraudLit(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, RB_LIGHTING);
void zbLineIndexInterpPhong(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, RB_LIGHTING);
void zbStyledLineGouraudLit(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                            const double *bg, int width, RB_LIGHTING);
void zbStyledLinePhong(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                       const double *bg, int width, RB_LIGHTING);

/* ====================================================== points and shapes */

void zbPoint(RB rb, RBVertex v, const double *rgb);
void zbPointIndex(RB rb, RBVertex v, double index);
void zbPoint2(RB rb, RBVertex v, const double *rgb);
void zbPointIndex2(RB rb, RBVertex v, double index);
void zbBump(RB rb, RBVertex v, BumpPtr bump, const double *rgb);
void zbBumpIndex(RB rb, RBVertex v, BumpPtr bump, double index);
void zbPolygonMask(RB rb, const int rect[4], double z, const uint8_t *mask, const double *rgb);
void zbPolygonMaskIndex(RB rb, const int rect[4], double z, const uint8_t *mask, double index);
void zbCircle(RB rb, RBVertex v, double radius, const double *rgb, int width);
void zbCircleIndex(RB rb, RBVertex v, double radius, double index, int width);
void zbDisc(RB rb, RBVertex v, double outer, double inner, const double *rgb);
void zbDiscIndex(RB rb, RBVertex v, double outer, double inner, double index);
void zbImageIndexed(RB rb, const int corners[8], const RBImage *image);
void zbImageTrueColor(RB rb, const int corners[8], const RBImage *image);

void zbPointIndex8(RB rb, RBVertex v, double index);
void zbBumpIndex8(RB rb, RBVertex v, BumpPtr bump, double index);
void zbPolygonMaskIndex8(RB rb, const int rect[4], double z, const uint8_t *mask, double index);
void zbCircleIndex8(RB rb, RBVertex v, double radius, double index, int width);
void zbDiscIndex8(RB rb, RBVertex v, double outer, double inner, double index);
void zbImageIndexed8(RB rb, const int corners[8], const RBImage *image);

/* ============================================= the colour-index device */

/* The palette index of a colour: its fixed colour k at entry m + k, or,
 * when the colormap leaves that colour no entry (m + k above 255), the
 * palette entry nearest to the colour. */
uint8_t zbPaletteIndex8(RB rb, const double *rgb);
void zbTriColor8(RB rb, RBVertex a, RBVertex b, RBVertex c, const double *rgb);
void zbTriVertexColor8(RB rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *planes);
void zbTriTexture8(RB rb, RBVertex a, RBVertex b, RBVertex c, const double tex[6], const ColorPlanes *image);
void zbTriTwoColor8(RB rb, RBVertex a, RBVertex b, RBVertex c, RBVertex d, const double *ca, const double *cb);
void zbLineColor8(RB rb, RBVertex a, RBVertex b, const double *rgb, int width);
void zbLineVertexColor8(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width);
void zbLineTexture8(RB rb, RBVertex a, RBVertex b, const double tex[4], const ColorPlanes *image, int width);
void zbStyledLineColor8(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                        const double *bg, int width);
void zbPointColor8(RB rb, RBVertex v, const double *rgb);
void zbBumpColor8(RB rb, RBVertex v, BumpPtr bump, const double *rgb);
void zbPolygonMaskColor8(RB rb, const int rect[4], double z, const uint8_t *mask, const double *rgb);
void zbCircleColor8(RB rb, RBVertex v, double radius, const double *rgb, int width);
void zbDiscColor8(RB rb, RBVertex v, double outer, double inner, const double *rgb);

/* ============================================================ slot tables */

/* Fill the 58 slots of a device of each kind. */
void zbInstallTrueColorSlots(RB rb);
void zbInstallIndexedSlots(RB rb);

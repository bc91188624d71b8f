/* zbuffer_faces.h — what the true-colour device's own triangle slots do
 * with a face, for the patch's and the surface's z-buffer drawing to do
 * once for many faces: a flat face's colormap row looked up once, the
 * colour-first lit faces (one colour, or vertex colours, lit flat or per
 * vertex) lit before rasterising exactly as those slots light them, with
 * one prepared model, and faces the device's triangles would drop unseen
 * neither lit nor sent.  A device with other slots gets every face through
 * its slots.
 */
#pragma once

#include "plotobj/plot_records.h"
#include "render/lighting.h"
#include "render/render_buffer.h"
#include "render/zb_raster.h"

struct FaceShortcuts {
    bool indexRows;   /* TriangleIndex draws the row's colour through Triangle */
    bool colourFirst; /* lit faces: light here, draw with the unlit members */
    int mode;         /* the lighting mode the lit slots would choose */
    bool perVertex;   /* colourFirst per vertex with one colour or vertex colours: a vertex's lit colour is its own */
    bool dropEmpty;   /* the faces go to the device's own triangle members */
    zb::Colormap cm;
    LightingModel lm;
};

/* For faces of colour mode fc (explicit, flat, interp, texture, none) from
 * RGB colours or colormap positions; lit with the records when lit, the
 * material's lighting mode being faceLighting while the faces draw. */
inline FaceShortcuts zbFaceShortcuts(RenderBuffer *rb, int fc, bool rgb, bool lit, int faceLighting,
                                     const LitGeometry *g, const LightingMaterial *material,
                                     const LightingViewer *viewer, const LightList *lights) {
    FaceShortcuts S{};
    S.indexRows = rb->TriangleIndex == zbTriIndex;
    S.cm = zb::colormapOf(rb);
    if (!lit) {
        const bool flatFaces = fc == kEnumExplicit || (fc == kColorFlat && (rgb || S.indexRows));
        S.dropEmpty = (flatFaces && rb->Triangle == zbTriFlat) ||
                      (fc == kColorInterp && rgb && rb->TriangleVertexColor == zbTriVertexColor) ||
                      (fc == kColorInterp && !rgb && rb->TriangleIndexInterp == zbTriIndexInterp);
        return S;
    }
    /* Without the records the lit slots draw unlit: left to them. */
    if (!g || !material || !viewer) return S;
    const bool ownLitFaces = rb->LitTriangle == zbLitTri && rb->LitTriangleIndex == zbLitTriIndex &&
                             rb->LitTriangleVertexColor == zbLitTriVertexColor;
    const bool colourKnown = fc == kEnumExplicit || fc == kColorFlat || (fc == kColorInterp && rgb);
    S.mode = faceLighting;
    S.colourFirst =
        ownLitFaces && colourKnown && (faceLighting == kLightingFlat || faceLighting == kLightingGouraud);
    S.perVertex = S.colourFirst && faceLighting == kLightingGouraud && (fc == kEnumExplicit || fc == kColorInterp);
    /* The device's per-pixel lit faces leave at the same test, before any light. */
    const bool ownPerPixel = faceLighting == kLightingPhong && ownLitFaces &&
                             (fc != kColorInterp || rgb || rb->LitTriangleIndexInterp == zbLitTriIndexInterp) &&
                             (fc != kColorTexture || (rb->LitTriangleTexture == zbLitTriTexture &&
                                                      rb->LitTriangleTextureIndex == zbLitTriTextureIndex));
    S.dropEmpty = S.colourFirst || ownPerPixel;
    if (S.colourFirst) lightModelPrepare(S.lm, material, viewer, lights);
    return S;
}

/* The device's triangles draw nothing for two vertices on one point, nor,
 * with all three inside the clip rectangle, for three on one row.  The
 * point tests are zbPointsEqual2D's, joined without a branch each: which
 * small faces collapse follows no pattern a predictor could learn. */
[[gnu::always_inline]] inline bool zbDrawsNothing(const int clip[4], RBVertex a, RBVertex b, RBVertex c) {
    const bool ab = (a[0] == b[0]) & (a[1] == b[1]), ac = (a[0] == c[0]) & (a[1] == c[1]),
               bc = (b[0] == c[0]) & (b[1] == c[1]);
    if (ab | ac | bc) return true;
    return ((a[1] == b[1]) & (b[1] == c[1])) && zbVertexInClip(clip, a) && zbVertexInClip(clip, b) &&
           zbVertexInClip(clip, c);
}

/* The colormap row of a flat indexed face, as TriangleIndex and
 * LitTriangleIndex take it. */
inline void zbFaceRowColour(const FaceShortcuts &S, double index, double rgb[3]) {
    zb::colormapColor(S.cm, zb::colormapRow(index, S.cm.m), rgb);
}

/* A colour-first lit face lit flat: the face colour, or each vertex colour
 * (rgb null), lit with the face normal at the position of the first vertex. */
inline void zbLitFlatFace(RenderBuffer *rb, const FaceShortcuts &S, RBVertex a, RBVertex b, RBVertex c,
                          const double *rgb, const double *const colours[3], const double faceNormal[3],
                          const double position[3]) {
    if (rgb) {
        zbTriFlatLit(rb, a, b, c, rgb, faceNormal, position, S.lm);
        return;
    }
    double r[3], g[3], bl[3];
    for (int k = 0; k < 3; ++k) {
        double one[3];
        lightModelColor(one, colours[k], faceNormal, position, S.lm);
        r[k] = one[0], g[k] = one[1], bl[k] = one[2];
    }
    const ColorPlanes planes{r, g, bl, 1, 3};
    zbTriVertexColor(rb, a, b, c, &planes);
}

/* A colour-first lit face lit per vertex, from its vertices' lit colours. */
inline void zbLitVertexFace(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const double *lit0,
                            const double *lit1, const double *lit2) {
    const double r[3] = {lit0[0], lit1[0], lit2[0]}, g[3] = {lit0[1], lit1[1], lit2[1]},
                 bl[3] = {lit0[2], lit1[2], lit2[2]};
    const ColorPlanes planes{r, g, bl, 1, 3};
    zbTriVertexColor(rb, a, b, c, &planes);
}

/* zb_lit_line.cpp — the lit line slots of the true-colour device: the
 * choice by lighting mode, the colour-first branches that hand lit colours
 * to the unlit lines, and the members that light per pixel, on the same
 * skeleton (clip, walk, wide copies, styled phase) as the unlit lines.
 *
 * Divisions: the lit walk; per-pixel members; the slots.
 */
#include "render/lighting.h"
#include "render/zb_line_skeleton.h"
#include "render/zb_raster.h"

using namespace zb::line;

/* =========================================================== the lit walk */

namespace {

// A null light list still counts as lit: only the geometry, material and viewer are tested, and
// the list goes on to the lighting functions as it came.
bool haveLighting(const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v) { return g && m && v; }

// The material is read only once all three records are known to be there. A missing one gives
// kLightingNone, which the slots' switches take in their default case, drawing the unlit line.
int modeOf(const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v) {
    return haveLighting(g, m, v) ? m->lightingMode : kLightingNone;
}

/* Values carried along a line: each a pair of end values moved by the
 * clip, stepped from the end drawing starts at; `end` holds the values at
 * the end where drawing finishes. */
template <int N>
struct LineValues {
    // After setup, step and end stay fixed for the whole line and only v moves. The per-pixel
    // members count on this when they light pixels the walk has already passed.
    double v[N], step[N], end[N];
    // Turns each pair of vertex values into a start, a step per pixel and a finish in drawing
    // order. With clipped values 2 and 10 over a major length of 4, a forward line has v = 2, step
    // = 2, end = 10; a reversed one has v = 10, step = -2, end = 2.
    void setup(const LinePlan &p, const double *v0, const double *v1) {
        for (int k = 0; k < N; ++k) {
            double f, s;
            clipValues(p, v0[k], v1[k], f, s);
            // p.major divides here, so setup runs only after walkLitPixels has turned away the
            // single-pixel plans.
            step[k] = (s - f) / p.major;
            v[k] = p.reversed ? s : f;
            end[k] = p.reversed ? f : s;
            if (p.reversed) step[k] = -step[k];
        }
    }
    // Must run once for each pixel walked, drawn or not, as v is a running sum and is not worked
    // out from the pixel's place.
    void advance() {
        for (int k = 0; k < N; ++k) v[k] += step[k];
    }
};

/* Position then normal of the segment's two vertices. */
void geometryEnds(const LitGeometry *g, double v0[6], double v1[6], int offset = 0) {
    // The offset leaves room in front for a member's surface values. With offset 3, colours keep 0
    // to 2, the position goes to 3 to 5 and the normal to 6 to 8, so the arrays need offset + 6
    // entries.
    for (int j = 0; j < 3; ++j) {
        v0[offset + j] = g->positions[0][j];
        v1[offset + j] = g->positions[1][j];
        v0[offset + 3 + j] = g->normals[0][j];
        v1[offset + 3 + j] = g->normals[1][j];
    }
}

/* A one-pixel lit line: every value advances at every pixel; show(e,
 * lineValues) runs only for pixels that pass the depth test, after the
 * depth is written.  With a pattern, only pixels whose bit is set count and
 * the phase runs. */
template <int N, typename Show>
bool walkLitPixels(RB rb, RBVertex a, RBVertex b, const double *v0, const double *v1, const LineStylePattern *pattern,
                   LineValues<N> &lv, Show &&show) {
    LinePlan p;
    // Nothing is drawn, and lv is left unset, when the plan fails or comes down to a single pixel.
    if (!planLine(rb, a, b, p) || singlePixel(p)) return false;
    lv.setup(p, v0, v1);
    uint32_t *depth = rb->depthBuffer;
    auto pixel = [&](int e, uint32_t z, bool on) {
        // An equal depth passes, so of two lines at the same depth the one drawn later shows.
        if (on && z <= depth[e]) {
            depth[e] = z;
            show(e, lv);
        }
        // Outside the depth test on purpose: a pixel that is hidden or in a gap of the pattern
        // still uses up its step. Were it skipped, the pixels after three hidden ones would show
        // values three steps behind their place.
        lv.advance();
    };
    // The styled walk moves the shared pattern phase along; without a pattern every pixel counts
    // as set and the phase is not touched.
    if (pattern)
        styledWalk(rb, p, pattern, &zbPatternPhase32, pixel);
    else
        walkLine(rb, p, [&](int e, uint32_t z) { pixel(e, z, true); });
    return true;
}

/* A one-pixel lit line whose pixel colour(lineValues, out) gives. */
template <int N, typename Colour>
void litOnePixel(RB rb, RBVertex a, RBVertex b, const double *v0, const double *v1, const LineStylePattern *pattern,
                 Colour &&colour) {
    uint32_t *pixels = rbPixels32(rb);
    const TrueColorPixelInfo fmt = rb->pixelFormat;
    LineValues<N> lv;
    // The colour is worked out inside show, so hidden pixels cost a step of the values but no
    // lighting.
    walkLitPixels<N>(rb, a, b, v0, v1, pattern, lv, [&](int e, const LineValues<N> &at) {
        double out[3];
        colour(at, out);
        pixels[e] = zb::packPixel(out[0], out[1], out[2], fmt);
    });
}

/* A one-pixel line lit per pixel: the position and normal are values O to
 * O + 5, surface(values, lineValues, c) gives the surface colour.  The
 * visible pixels wait in batches, each batch's geometry worked out before
 * its powers (see LightPointTerms); a model with more lights than those
 * terms hold lights each pixel at once. */
template <int N, int O, typename Surface>
void phongOnePixel(RB rb, RBVertex a, RBVertex b, const double *v0, const double *v1,
                   const LineStylePattern *pattern, const LightingModel &lm, Surface &&surface) {
    // The terms have room for kHoisted lights only, so a longer list takes the slower way, with
    // the whole model evaluated at each visible pixel as it is met.
    if (lm.count > LightingModel::kHoisted) {
        litOnePixel<N>(rb, a, b, v0, v1, pattern, [&](const LineValues<N> &lv, double out[3]) {
            double c[3];
            surface(lv.v, lv, c);
            // The normal is passed before the position, the reverse of their order in the values:
            // the normal starts at O + 3 and the position at O.
            lightModelColor(out, c, lv.v + O + 3, lv.v + O, lm);
        });
        return;
    }
    uint32_t *pixels = rbPixels32(rb);
    const TrueColorPixelInfo fmt = rb->pixelFormat;
    // Each waiting pixel needs its own copy of the N values, since the walk keeps changing lv.v
    // while the pixels wait.
    constexpr int kBatch = 16;
    int n = 0, at[kBatch];
    double values[kBatch][N];
    LineValues<N> lv;
    // Works in two passes over the n waiting pixels: first the geometry terms of all, then their
    // colours. It leaves n at zero so that the next batch starts at the front.
    auto light = [&] {
        LightPointTerms t[kBatch];
        int j = 0;
#if defined(__SSE2__)
        // Pairs while two are left: with n = 5 this takes pixels 0 and 1, then 2 and 3, and leaves
        // j at 4 for the single loop.
        for (; j + 1 < n; j += 2)
            lightPointTermsPair(t[j], t[j + 1], lm, values[j] + O + 3, values[j] + O, values[j + 1] + O + 3,
                                values[j + 1] + O);
#endif
        // Goes on from where the pairs stopped, and does every pixel where there is no SSE2.
        for (; j < n; ++j) lightPointTerms(t[j], lm, values[j] + O + 3, values[j] + O);
        for (j = 0; j < n; ++j) {
            double c[3], out[3];
            // By now lv has moved on to a later pixel. A surface must therefore take the pixel's
            // own values from its first argument, and from lv nothing but step and end, which are
            // the same all along the line.
            surface(values[j], lv, c);
            lightModelColorFromTerms(out, c, lm, t[j]);
            pixels[at[j]] = zb::packPixel(out[0], out[1], out[2], fmt);
        }
        n = 0;
    };
    walkLitPixels<N>(rb, a, b, v0, v1, pattern, lv, [&](int e, const LineValues<N> &here) {
        at[n] = e;
        for (int k = 0; k < N; ++k) values[n][k] = here.v[k];
        // Lighting as soon as the batch is full keeps n below kBatch whenever a pixel is stored,
        // so at[n] and values[n] stay in range.
        if (++n == kBatch) light();
    });
    // The last part batch: 40 visible pixels are lit as 16, 16 and then these 8. Without this
    // their depths would be written but not their colours.
    if (n > 0) light();
}

/* Width above 1: copies at width 1 through the member itself, with the
 * phase put back before each; true when it has drawn. */
template <typename Copy>
bool wideCopies(RBVertex a, RBVertex b, int width, Copy &&copy) {
    // The copies come back into the same member with width 1, so the recursion ends only because
    // that width gives no more than 1 here. On false nothing has been drawn and the caller goes on
    // with the line itself.
    const double w = zb::lineWidth(width);
    if (w <= 1) return false;
    wideLine(a, b, w, &zbPatternPhase32, copy);
    return true;
}

/* The colormap row of an interpolated index, held at the finishing end as
 * the unlit interpolated line holds it, and to the colormap. */
struct IndexRow {
    zb::Colormap cm;
    void colour(double index, double step, double end, double out[3]) const {
        // Steps added up can carry the index a little past its final value, so the row is held at
        // the finishing one. Rising towards 7, an index that has reached 8 gives 7; falling
        // towards 3, one that has reached 2 gives 3. The sign of step must be that of the drawing
        // direction, as LineValues::setup leaves it.
        int k = zb::toInt(index);
        const int kEnd = zb::toInt(end);
        k = step > 0 ? std::min(k, kEnd) : std::max(k, kEnd);
        // Holding to the end does not bound the index itself, which may lie outside the colormap
        // at both ends; colormapRow sees to that with the row count.
        zb::colormapColor(cm, zb::colormapRow(k, cm.m), out);
    }
};

// The sum points the way the average would but is not scaled back: two equal unit normals give a
// length of 2, and two opposite ones give zero.
void sumOfNormals(const LitGeometry *g, double n[3]) {
    for (int j = 0; j < 3; ++j) n[j] = g->normals[0][j] + g->normals[1][j];
}

// Only the pointers are tested. The callers read entries 0 and 1 of each plane, so the planes must
// hold at least two.
bool usablePlanes(const ColorPlanes *p) { return p && p->red && p->green && p->blue; }

}  // namespace

/* ====================================================== per-pixel members */

void zbLinePhong(RB rb, RBVertex a, RBVertex b, const double *rgb, int width, LitGeometry *g, LightingMaterial *m,
                 LightingViewer *v, LightList *l) {
    // These tests come before the wide copies, so a line that cannot be drawn returns before any
    // copy is made.
    if (!rgb || !finiteEnds(a, b) || !haveLighting(g, m, v)) return;
    if (wideCopies(a, b, width, [&](const double *p, const double *q) { zbLinePhong(rb, p, q, rgb, 1, g, m, v, l); }))
        return;
    double v0[6], v1[6];
    geometryEnds(g, v0, v1);
    LightingModel lm;
    lightModelPrepare(lm, m, v, l);
    // The values are the position at 0 to 2 and the normal at 3 to 5, hence <6, 0>. The colour is
    // the same all along, so the surface reads none of them.
    phongOnePixel<6, 0>(rb, a, b, v0, v1, nullptr, lm, [&](const double *, const LineValues<6> &, double c[3]) {
        for (int k = 0; k < 3; ++k) c[k] = rgb[k];
    });
}

// The surface colour is carried along the line unlit and each pixel is lit with its own colour,
// position and normal, so highlights between the ends are kept.
void zbLineVertexColorPhong(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width, LitGeometry *g,
                            LightingMaterial *m, LightingViewer *v, LightList *l) {
    if (!usablePlanes(planes) || !finiteEnds(a, b) || !haveLighting(g, m, v)) return;
    if (wideCopies(a, b, width,
                   [&](const double *p, const double *q) { zbLineVertexColorPhong(rb, p, q, planes, 1, g, m, v, l); }))
        return;
    double v0[9] = {planes->red[0], planes->green[0], planes->blue[0]};
    double v1[9] = {planes->red[1], planes->green[1], planes->blue[1]};
    geometryEnds(g, v0, v1, 3);
    LightingModel lm;
    lightModelPrepare(lm, m, v, l);
    // The values are the colour at 0 to 2, the position at 3 to 5 and the normal at 6 to 8, so O
    // is 3. The colour comes from the saved values at, not from lv, which has moved on by the time
    // a batch is lit.
    phongOnePixel<9, 3>(rb, a, b, v0, v1, nullptr, lm, [&](const double *at, const LineValues<9> &, double c[3]) {
        for (int k = 0; k < 3; ++k) c[k] = at[k];
    });
}

// The light is worked out once, from the summed normals and the first vertex, while the colour
// changes along the line with the index. The diffuse and specular parts are kept apart because the
// surface colour is known only at each pixel.
void zbLineIndexInterpFlatLit(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, LitGeometry *g,
                              LightingMaterial *m, LightingViewer *v, LightList *l) {
    if (!finiteEnds(a, b) || !haveLighting(g, m, v)) return;
    if (wideCopies(a, b, width,
                   [&](const double *p, const double *q) { zbLineIndexInterpFlatLit(rb, p, q, i0, i1, 1, g, m, v, l); }))
        return;
    double n[3], dif[3], spe[3];
    sumOfNormals(g, n);
    // Each copy of a wide line gets here and works the light out again. The result is the same, as
    // copies move the ends on the screen and leave the geometry alone.
    lightVertexColorSplit(dif, spe, n, g->positions[0], m, v, l);
    const IndexRow row{zb::colormapOf(rb)};
    const double v0[1] = {i0}, v1[1] = {i1};
    litOnePixel<1>(rb, a, b, v0, v1, nullptr, [&](const LineValues<1> &lv, double out[3]) {
        double c[3];
        row.colour(lv.v[0], lv.step[0], lv.end[0], c);
        lightCombineSplit(out, c, dif, spe, m->specularColorReflectance);
    });
}

// Carries seven values: the index, then three diffuse and three specular parts lit at each end.
// Each pixel looks up its colormap row first and puts the carried light on that colour, so the
// colours between the ends are those of the colormap and not a blend of two lit ends.
void zbLineIndexInterpGouraudLit(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, LitGeometry *g,
                                 LightingMaterial *m, LightingViewer *v, LightList *l) {
    if (!finiteEnds(a, b) || !haveLighting(g, m, v)) return;
    if (wideCopies(a, b, width, [&](const double *p, const double *q) {
            zbLineIndexInterpGouraudLit(rb, p, q, i0, i1, 1, g, m, v, l);
        }))
        return;
    double v0[7] = {i0}, v1[7] = {i1};
    LightingModel lm;
    lightModelPrepare(lm, m, v, l);
    // Diffuse goes to entries 1 to 3 and specular to 4 to 6, behind the index; the combining step
    // below reads them from the same places.
    lightModelSplit(v0 + 1, v0 + 4, g->normals[0], g->positions[0], lm);
    lightModelSplit(v1 + 1, v1 + 4, g->normals[1], g->positions[1], lm);
    const IndexRow row{zb::colormapOf(rb)};
    litOnePixel<7>(rb, a, b, v0, v1, nullptr, [&](const LineValues<7> &lv, double out[3]) {
        double c[3];
        row.colour(lv.v[0], lv.step[0], lv.end[0], c);
        lightCombineSplit(out, c, lv.v + 1, lv.v + 4, m->specularColorReflectance);
    });
}

// Carries the index at 0, the position at 1 to 3 and the normal at 4 to 6, and lights the colormap
// colour afresh at each visible pixel.
void zbLineIndexInterpPhong(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, LitGeometry *g,
                            LightingMaterial *m, LightingViewer *v, LightList *l) {
    if (!finiteEnds(a, b) || !haveLighting(g, m, v)) return;
    if (wideCopies(a, b, width,
                   [&](const double *p, const double *q) { zbLineIndexInterpPhong(rb, p, q, i0, i1, 1, g, m, v, l); }))
        return;
    double v0[7] = {i0}, v1[7] = {i1};
    geometryEnds(g, v0, v1, 1);
    const IndexRow row{zb::colormapOf(rb)};
    LightingModel lm;
    lightModelPrepare(lm, m, v, l);
    phongOnePixel<7, 1>(rb, a, b, v0, v1, nullptr, lm, [&](const double *at, const LineValues<7> &lv, double c[3]) {
        // The index is the waiting pixel's own; step and end may come from lv because they do not
        // change during the walk.
        row.colour(at[0], lv.step[0], lv.end[0], c);
    });
}

void zbStyledLineGouraudLit(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                            const double *bg, int width, LitGeometry *g, LightingMaterial *m, LightingViewer *v,
                            LightList *l) {
    // A pattern with no bits set returns before the walk, so the pattern phase stays where it was.
    if (!pattern || !fg || !finiteEnds(a, b) || !haveLighting(g, m, v) || pattern->bits == 0) return;
    if (wideCopies(a, b, width, [&](const double *p, const double *q) {
            zbStyledLineGouraudLit(rb, p, q, pattern, fg, bg, 1, g, m, v, l);
        }))
        return;
    double v0[6], v1[6];
    LightingModel lm;
    lightModelPrepare(lm, m, v, l);
    lightModelSplit(v0, v0 + 3, g->normals[0], g->positions[0], lm);
    lightModelSplit(v1, v1 + 3, g->normals[1], g->positions[1], lm);
    // Three diffuse and three specular parts are stepped along gaps and dashes alike, so each dash
    // starts with the light that belongs to its place on the line.
    litOnePixel<6>(rb, a, b, v0, v1, pattern, [&](const LineValues<6> &lv, double out[3]) {
        lightCombineSplit(out, fg, lv.v, lv.v + 3, m->specularColorReflectance);
    });
}

// The pattern goes through to the walk, so only visible pixels of set bits join a batch. A batch
// may thus hold pixels from several dashes.
void zbStyledLinePhong(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                       const double *bg, int width, LitGeometry *g, LightingMaterial *m, LightingViewer *v,
                       LightList *l) {
    if (!pattern || !fg || !finiteEnds(a, b) || !haveLighting(g, m, v) || pattern->bits == 0) return;
    if (wideCopies(a, b, width, [&](const double *p, const double *q) {
            zbStyledLinePhong(rb, p, q, pattern, fg, bg, 1, g, m, v, l);
        }))
        return;
    double v0[6], v1[6];
    geometryEnds(g, v0, v1);
    LightingModel lm;
    lightModelPrepare(lm, m, v, l);
    phongOnePixel<6, 0>(rb, a, b, v0, v1, pattern, lm, [&](const double *, const LineValues<6> &, double c[3]) {
        for (int k = 0; k < 3; ++k) c[k] = fg[k];
    });
}

/* ============================================================== the slots */

void zbLitLine(RB rb, RBVertex a, RBVertex b, const double *rgb, int width, LitGeometry *g, LightingMaterial *m,
               LightingViewer *v, LightList *l) {
    if (!rgb) return;
    switch (modeOf(g, m, v)) {
    case kLightingFlat: {
        double n[3], lit[3];
        sumOfNormals(g, n);
        lightVertexColor(lit, rgb, n, g->positions[0], m, v, l);
        // One lit colour serves the whole line, so the unlit line does the clipping, the depth
        // test and the width.
        zbLineFlat(rb, a, b, lit, width);
        break;
    }
    case kLightingGouraud: {
        /* The ends of a mesh's edges are shared: their colours are remembered. */
        double r[2], gr[2], bl[2];
        LightingModel lm;
        // One prepared model serves both ends, so the records are gone through once for the line.
        lightModelPrepare(lm, m, v, l);
        for (int k = 0; k < 2; ++k) {
            double lit[3];
            lightModelColorShared(lit, rgb, g->normals[k], g->positions[k], lm);
            r[k] = lit[0];
            gr[k] = lit[1];
            bl[k] = lit[2];
        }
        // The planes point at the local arrays, so they hold only for the call below.
        const ColorPlanes planes{r, gr, bl, 1, 2};
        zbLineVertexColor(rb, a, b, &planes, width);
        break;
    }
    case kLightingPhong: zbLinePhong(rb, a, b, rgb, width, g, m, v, l); break;
    default: zbLineFlat(rb, a, b, rgb, width); break;
    }
}

// The colour is looked up first and the line goes through the device's own LitLine slot, so
// whichever function is set there chooses the mode.
void zbLitLineIndex(RB rb, RBVertex a, RBVertex b, double index, int width, LitGeometry *g, LightingMaterial *m,
                    LightingViewer *v, LightList *l) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->LitLine(rb, a, b, rgb, width, g, m, v, l);
}

void zbLitLineVertexColor(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width, LitGeometry *g,
                          LightingMaterial *m, LightingViewer *v, LightList *l) {
    if (!usablePlanes(planes)) return;
    const int mode = modeOf(g, m, v);
    switch (mode) {
    // Flat mode shares this branch because the two ends may differ in surface colour even under
    // one light, so it too needs an interpolated line.
    case kLightingFlat:
    case kLightingGouraud: {
        double r[2], gr[2], bl[2];
        LightingModel lm;
        lightModelPrepare(lm, m, v, l);
        for (int k = 0; k < 2; ++k) {
            const double c[3] = {planes->red[k], planes->green[k], planes->blue[k]};
            double lit[3];
            // Flat lights both ends with the face normal at the first position, where zbLitLine
            // sums the vertex normals. Gouraud takes each end's own normal and position.
            if (mode == kLightingFlat)
                lightModelColor(lit, c, g->faceNormal, g->positions[0], lm);
            else
                lightModelColorShared(lit, c, g->normals[k], g->positions[k], lm);
            r[k] = lit[0];
            gr[k] = lit[1];
            bl[k] = lit[2];
        }
        const ColorPlanes lit{r, gr, bl, 1, 2};
        zbLineVertexColor(rb, a, b, &lit, width);
        break;
    }
    case kLightingPhong: zbLineVertexColorPhong(rb, a, b, planes, width, g, m, v, l); break;
    default: zbLineVertexColor(rb, a, b, planes, width); break;
    }
}

// The lit modes cannot light the ends and hand over two colours: the colormap has to be read at
// each pixel, so each has a member of its own.
void zbLitLineIndexInterp(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width, LitGeometry *g,
                          LightingMaterial *m, LightingViewer *v, LightList *l) {
    switch (modeOf(g, m, v)) {
    case kLightingFlat: zbLineIndexInterpFlatLit(rb, a, b, i0, i1, width, g, m, v, l); break;
    case kLightingGouraud: zbLineIndexInterpGouraudLit(rb, a, b, i0, i1, width, g, m, v, l); break;
    case kLightingPhong: zbLineIndexInterpPhong(rb, a, b, i0, i1, width, g, m, v, l); break;
    default: zbLineIndexInterp(rb, a, b, i0, i1, width); break;
    }
}

void zbLitStyledLine(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg,
                     const double *bg, int width, LitGeometry *g, LightingMaterial *m, LightingViewer *v,
                     LightList *l) {
    if (!fg) return;
    switch (modeOf(g, m, v)) {
    case kLightingFlat: {
        double n[3], lit[3];
        sumOfNormals(g, n);
        lightVertexColor(lit, fg, n, g->positions[0], m, v, l);
        // No background is passed, in keeping with the Gouraud and Phong members, which colour set
        // bits only; the unlit case below does pass bg on.
        zbStyledLine(rb, a, b, pattern, lit, nullptr, width);
        break;
    }
    case kLightingGouraud: zbStyledLineGouraudLit(rb, a, b, pattern, fg, bg, width, g, m, v, l); break;
    case kLightingPhong: zbStyledLinePhong(rb, a, b, pattern, fg, bg, width, g, m, v, l); break;
    default: zbStyledLine(rb, a, b, pattern, fg, bg, width); break;
    }
}

// Both indices become colours before the device's LitStyledLine slot is called, so the mode is
// chosen there and the arrays f and k need to last only for that call.
void zbLitStyledLineIndex(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, double fg, double bg,
                          int width, LitGeometry *g, LightingMaterial *m, LightingViewer *v, LightList *l) {
    double f[3], k[3];
    zb::indexColor(rb, fg, f);
    zb::indexColor(rb, bg, k);
    rb->LitStyledLine(rb, a, b, pattern, f, k, width, g, m, v, l);
}

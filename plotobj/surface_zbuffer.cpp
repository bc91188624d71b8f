/* surface_zbuffer.cpp — the surface's drawing through the z-buffer device:
 * one pass over the grid sends each quad's two triangles and its grid
 * lines to the device's slots, chosen by the colour modes, the form of
 * CData, the lights and the line style; texture maps are built once per
 * call.
 *
 * Divisions: the frame; colours; faces; edges; the grid; the method.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "plotobj/markers.h"
#include "plotobj/plot_records.h"
#include "plotobj/surface_data.h"
#include "plotobj/zbuffer_faces.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "render/lighting.h"
#include "render/render_buffer.h"
#include "render/zb_line_skeleton.h"
#include "render/zb_lit_batch.h"
#include "render/zb_raster.h"
#include "ut.h"
#include "vx.h"

namespace {

constexpr double kMissing = -32768.0;
constexpr double kBlack[3] = {0, 0, 0};

/* ============================================================= the frame */

struct SurfaceFrame {
    GObject *o;
    SurfaceData *d;
    RenderBuffer *rb;
    int M, N;        /* the grid */
    int Mc, Nc;      /* CData rows and columns */
    const double *points;
    const double *positions; /* colormap positions, row-major, or null (RGB) */
    const double *cdata;     /* CData as full double */
    bool rgb;
    bool lit;
    int w;
    const double *x, *y, *z;
    bool xVector, yVector;
    const double *yScaled; /* y / aspect down a column, vector Y only */
    const double *vertexNormals, *faceNormals;
    size_t faceRows;
    const double *aspect;
    LitGeometry *geometry;
    LightingMaterial *material;
    LightingViewer *viewer;
    LightList *lights;

    size_t colourIndex(int r, int c) const {
        return static_cast<size_t>(std::min(c, Nc - 1)) * Mc + std::min(r, Mc - 1);
    }
    double position(int r, int c) const {
        return positions[static_cast<size_t>(std::min(r, Mc - 1)) * Nc + std::min(c, Nc - 1)];
    }
    void rgbOf(int r, int c, double out[3]) const {
        const size_t k = colourIndex(r, c), plane = static_cast<size_t>(Mc) * Nc;
        out[0] = cdata[k], out[1] = cdata[k + plane], out[2] = cdata[k + 2 * plane];
    }
    static bool validRGB(const double v[3]) {
        return v[0] >= 0 && v[0] <= 1 && v[1] >= 0 && v[1] <= 1 && v[2] >= 0 && v[2] <= 1;
    }
    /* xColumn: x / aspect of column j, vector X only. */
    void dataPoint(int i, int j, double xColumn, double out[3]) const {
        const size_t k = static_cast<size_t>(j) * M + i;
        out[0] = xVector ? xColumn : x[k] / aspect[0];
        out[1] = yVector ? yScaled[i] : y[k] / aspect[1];
        out[2] = z[k] / aspect[2];
    }
    void vertexNormal(int i, int j, double out[3]) const {
        const size_t T = static_cast<size_t>(M) * N, k = static_cast<size_t>(j) * M + i;
        for (int c = 0; c < 3; ++c) out[c] = vertexNormals[c * T + k] * aspect[c];
    }
    void faceNormal(size_t row, int i, int j, double out[3]) const {
        if (!faceNormals) {
            vertexNormal(i, j, out);
            return;
        }
        for (int c = 0; c < 3; ++c) out[c] = faceNormals[c * faceRows + row] * aspect[c];
    }
};

/* floor of w >= 0 (or NaN) without the library call: below 2^52 the
 * conversion truncates exactly, above it w is already whole. */
inline double floorNonNegative(double w) {
    return w < 4503599627370496.0 ? static_cast<double>(static_cast<int64_t>(w)) : w;
}
double round_half_away(double v) { return v < 0 ? -floorNonNegative(-v + 0.5) : floorNonNegative(v + 0.5); }

/* Three coordinates, copied inline: the library call costs more than the copy. */
inline void copy3(const double *from, double *to) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }

/* What every segment's slot depends on, fixed for the call. */
struct EdgePlan {
    int mode;
    bool styled;
    const LineStylePattern *pattern;
    const double *rgb; /* the explicit colour */
    int lighting;      /* EdgeLighting */
    bool flatLit;      /* lit solid edges of one colour: the device's lit line draws them as its flat line */
    bool plain;        /* explicit colour, solid, unlit or flatLit: a flat line of rgb */
    /* Lit per vertex, one colour or vertex colours, as the device's own lit
     * line slots light them: each grid point lit once for its segments. */
    bool perVertex;
    LightingModel lm;
    /* Plain one-pixel lines drawn by the device's own flat line and point:
     * a segment with both ends placed inside is drawn here from them. */
    bool placed;
    uint32_t value; /* rgb packed */
};

/* A grid point as the device takes it, with what its quads and lines read
 * of it; each is made once per call. */
struct Vertex {
    double v[3];
    bool ok;            /* its colour is valid */
    double position;    /* its colormap position, indexed colours only */
    const double *data; /* lit: the data point and vertex normal, six values */
    double rgb[3];      /* its CData colour, RGB colours only */
    double lit[3];      /* its face colour lit per vertex, per-vertex lighting only */
    double edgeLit[3];  /* its edge colour lit per vertex, the same */
    zb::line::PlacedEnd end; /* placed edges only */
};

/* One grid column of vertices: a quad reads two, so each point is made once. */
struct Column {
    std::vector<Vertex> v;
    std::vector<double> data;

    void make(const SurfaceFrame &F, const FaceShortcuts &S, const EdgePlan &E, const double *faceRGB, int j,
              bool colours) {
        const int M = F.M;
        v.resize(static_cast<size_t>(M));
        if (F.lit) data.resize(6 * static_cast<size_t>(M));
        const double *p = F.points + 3 * static_cast<size_t>(j) * M;
        const bool rgbColours = colours && F.rgb && F.Mc > 0 && F.Nc > 0;
        const bool indexColours = !F.rgb && F.positions && F.Mc > 0 && F.Nc > 0;
        /* Vector X and Y give the same quotients along a column and down every column. */
        const double xColumn = F.lit && F.xVector ? F.x[j] / F.aspect[0] : 0;
        for (int i = 0; i < M; ++i, p += 3) {
            Vertex &x = v[static_cast<size_t>(i)];
            x.v[0] = p[0] == kMissing ? kMissing : round_half_away(p[0]);
            x.v[1] = round_half_away(p[1]);
            x.v[2] = p[2];
            x.position = indexColours ? F.position(i, j) : 0;
            if (rgbColours) F.rgbOf(i, j, x.rgb);
            else x.rgb[0] = x.rgb[1] = x.rgb[2] = 0;
            x.ok = colours && (rgbColours ? F.validRGB(x.rgb) : indexColours && x.position != kMissing);
            x.data = nullptr;
            x.end = E.placed ? zb::line::placeEnd(F.rb, x.v) : zb::line::PlacedEnd{};
            if (F.lit && p[0] != kMissing) {
                double *q = data.data() + 6 * static_cast<size_t>(i);
                F.dataPoint(i, j, xColumn, q);
                F.vertexNormal(i, j, q + 3);
                x.data = q;
                if (S.perVertex) lightModelColor(x.lit, faceRGB ? faceRGB : x.rgb, q + 3, q, S.lm);
                if (E.perVertex) lightModelColor(x.edgeLit, E.rgb ? E.rgb : x.rgb, q + 3, q, E.lm);
            }
        }
    }
};

/* ================================================================= faces */

/* The lit faces (P0, P1, P2) and (P0, P2, P3) of a quad as the colour-first
 * lit slots draw them.  rgb is the faces' one colour, or null for vertex
 * colours.  Flat: lit with the face normal (its row, or P0's vertex
 * normal) at P0.  Per vertex: each vertex's colour lit with its own normal
 * and position, the same for every face that shares the vertex. */
void litFacesFirst(const SurfaceFrame &F, const FaceShortcuts &S, const Vertex &P0, const Vertex &P1,
                   const Vertex &P2, const Vertex &P3, const double *rgb, size_t row, int i, int j) {
    RenderBuffer *rb = F.rb;
    const Vertex *tri[2][3] = {{&P0, &P1, &P2}, {&P0, &P2, &P3}};
    const bool empty[2] = {zbDrawsNothing(rb->clip, P0.v, P1.v, P2.v), zbDrawsNothing(rb->clip, P0.v, P2.v, P3.v)};
    if (S.mode == kLightingFlat) {
        for (int s = 0; s < 2; ++s) {
            if (empty[s]) continue;
            const Vertex &a = *tri[s][0], &b = *tri[s][1], &c = *tri[s][2];
            double n[3];
            F.faceNormal(row + s, i, j, n);
            const double *colours[3] = {a.rgb, b.rgb, c.rgb};
            zbLitFlatFace(rb, S, a.v, b.v, c.v, rgb, colours, n, a.data);
        }
        return;
    }
    if (empty[0] && empty[1]) return;
    const Vertex *quad[4] = {&P0, &P1, &P2, &P3};
    const bool used[4] = {true, !empty[0], true, !empty[1]};
    double own[4][3];
    const double *lit[4];
    for (int k = 0; k < 4; ++k) {
        if (S.perVertex) {
            lit[k] = quad[k]->lit;
        } else {
            /* One flat colour for both faces: each corner lit once. */
            if (used[k]) lightModelColor(own[k], rgb, quad[k]->data + 3, quad[k]->data, S.lm);
            lit[k] = own[k];
        }
    }
    if (!empty[0]) zbLitVertexFace(rb, P0.v, P1.v, P2.v, lit[0], lit[1], lit[2]);
    if (!empty[1]) zbLitVertexFace(rb, P0.v, P2.v, P3.v, lit[0], lit[2], lit[3]);
}

/* ================================================================= edges */

void draw_segment(const SurfaceFrame &F, const EdgePlan &E, const Vertex &a, const Vertex &b, const Vertex &first) {
    const int mode = E.mode;
    if (mode == kColorFlat && !first.ok) return;
    if (mode == kColorInterp && (!a.ok || !b.ok)) return;
    RenderBuffer *rb = F.rb;
    const LineStylePattern *pattern = E.pattern;
    const bool styled = E.styled;
    double red[2], green[2], blue[2];
    const ColorPlanes planes{red, green, blue, 1, 2};
    if (F.rgb && mode == kColorInterp) {
        red[0] = a.rgb[0], green[0] = a.rgb[1], blue[0] = a.rgb[2];
        red[1] = b.rgb[0], green[1] = b.rgb[1], blue[1] = b.rgb[2];
    }
    const double *rgb = mode == kEnumExplicit ? E.rgb : (F.rgb && mode == kColorFlat ? first.rgb : kBlack);
    if (F.lit) {
        F.material->lightingMode = E.lighting;
        if (E.flatLit && !styled && mode != kColorInterp) {
            /* The lit line slot draws these as the flat line of its colour. */
            if (!rgb) return;
            double row[3];
            if (mode == kColorFlat && !F.rgb) {
                zb::indexColor(rb, first.position, row);
                rgb = row;
            }
            zbLineFlat(rb, a.v, b.v, rgb, F.w);
            return;
        }
        LitGeometry *g = F.geometry;
        copy3(a.data, g->positions[0]);
        copy3(b.data, g->positions[1]);
        copy3(a.data + 3, g->normals[0]);
        copy3(b.data + 3, g->normals[1]);
    }
    LitGeometry *g = F.geometry;
    if (mode == kColorInterp) {
        if (F.rgb) {
            if (F.lit) rb->LitLineVertexColor(rb, a.v, b.v, &planes, F.w, g, F.material, F.viewer, F.lights);
            else rb->LineVertexColor(rb, a.v, b.v, &planes, F.w);
        } else {
            const double pa = a.position, pb = b.position;
            if (F.lit) rb->LitLineIndexInterp(rb, a.v, b.v, pa, pb, F.w, g, F.material, F.viewer, F.lights);
            else rb->LineIndexInterp(rb, a.v, b.v, pa, pb, F.w);
        }
        return;
    }
    if (mode == kColorFlat && !F.rgb) {
        const double p = first.position;
        if (F.lit) {
            if (styled) rb->LitStyledLineIndex(rb, a.v, b.v, pattern, p, 0, F.w, g, F.material, F.viewer, F.lights);
            else rb->LitLineIndex(rb, a.v, b.v, p, F.w, g, F.material, F.viewer, F.lights);
        } else {
            if (styled) rb->StyledLineIndex(rb, a.v, b.v, pattern, p, 0, F.w);
            else rb->LineIndex(rb, a.v, b.v, p, F.w);
        }
        return;
    }
    if (F.lit) {
        if (styled) rb->LitStyledLine(rb, a.v, b.v, pattern, rgb, nullptr, F.w, g, F.material, F.viewer, F.lights);
        else rb->LitLine(rb, a.v, b.v, rgb, F.w, g, F.material, F.viewer, F.lights);
    } else {
        if (styled) rb->StyledLine(rb, a.v, b.v, pattern, rgb, nullptr, F.w);
        else rb->Line(rb, a.v, b.v, rgb, F.w);
    }
}

/* The common edge without the choice of draw_segment. */
void commonSegment(const SurfaceFrame &F, const EdgePlan &E, const Vertex &a, const Vertex &b, const Vertex &first) {
    if (E.perVertex) {
        if (E.mode == kColorInterp && (!a.ok || !b.ok)) return;
        F.material->lightingMode = E.lighting;
        const double red[2] = {a.edgeLit[0], b.edgeLit[0]}, green[2] = {a.edgeLit[1], b.edgeLit[1]},
                     blue[2] = {a.edgeLit[2], b.edgeLit[2]};
        const ColorPlanes planes{red, green, blue, 1, 2};
        zbLineVertexColor(F.rb, a.v, b.v, &planes, F.w);
    } else if (!E.plain) {
        draw_segment(F, E, a, b, first);
    } else if (!F.lit) {
        F.rb->Line(F.rb, a.v, b.v, E.rgb, F.w);
    } else {
        F.material->lightingMode = E.lighting;
        if (E.rgb) zbLineFlat(F.rb, a.v, b.v, E.rgb, F.w);
    }
}

/* A grid segment: placed ends inside are drawn from them in the loop. */
[[gnu::always_inline]] inline void segment(const SurfaceFrame &F, const EdgePlan &E, const Vertex &a,
                                           const Vertex &b, const Vertex &first) {
    if (E.placed && a.end.inside && b.end.inside) {
        if (F.lit) F.material->lightingMode = E.lighting;
        zb::line::flatLinePlaced(F.rb, a.end, b.end, E.value);
        return;
    }
    commonSegment(F, E, a, b, first);
}

/* ============================================================== the grid */

/* The grid's quads and segments, column by column.  Unlit or untextured
 * grids take an instance without those choices: the same draws in the same
 * order, with the tests the loop would make for every quad known false. */
struct Grid {
    const SurfaceFrame &F;
    const FaceShortcuts &S;
    const EdgePlan &edges;
    const double *faceRGB;
    int faceLighting;
    bool colours; /* the vertices' colours are read */
    int fc;
    bool texture, indexTexture, noTexture;
    const IndexTexture &itex;
    const ColorPlanes &ptex;
    double f;
    bool E, D, rows, cols;
};

template <bool MayLight, bool MayTexture>
void drawGrid(const Grid &G) {
    const SurfaceFrame &F = G.F;
    const FaceShortcuts &S = G.S;
    const EdgePlan &edges = G.edges;
    const double *faceRGB = G.faceRGB;
    const int faceLighting = G.faceLighting, fc = G.fc, M = F.M, N = F.N;
    const bool lit = MayLight && F.lit, colourFirst = MayLight && S.colourFirst;
    const bool texture = MayTexture && G.texture, indexTexture = G.indexTexture, noTexture = G.noTexture;
    const IndexTexture &itex = G.itex;
    const ColorPlanes &ptex = G.ptex;
    const double f = G.f;
    const bool E = G.E, D = G.D, rows = G.rows, cols = G.cols;
    RenderBuffer *rb = F.rb;
    Column here, next;
    if (N > 0) here.make(F, S, edges, faceRGB, 0, G.colours);
    /* Per-pixel lit faces are lit many at a time; the edges drawn between
     * them come after what waits. */
    ZBLitBatch batch(lit && faceLighting == kLightingPhong && !colourFirst ? rb : nullptr);

    for (int j = 0; j < N - 1; ++j) {
        next.make(F, S, edges, faceRGB, j + 1, G.colours);
        for (int i = 0; i < M - 1; ++i) {
            const Vertex &P0 = here.v[static_cast<size_t>(i)], &P1 = here.v[static_cast<size_t>(i) + 1];
            const Vertex &P2 = next.v[static_cast<size_t>(i) + 1], &P3 = next.v[static_cast<size_t>(i)];
            if (P0.v[0] == kMissing || P1.v[0] == kMissing || P2.v[0] == kMissing || P3.v[0] == kMissing) continue;
            const bool faces = fc != kColorNone && !(texture && noTexture) && !(fc == kColorFlat && !P0.ok) &&
                               !(fc == kColorInterp && !(P0.ok && P1.ok && P2.ok && P3.ok));
            const size_t row = 2 * (static_cast<size_t>(j) * (M - 1) + i);
            /* Both faces of a flat quad take P0's colour: its row is looked up once. */
            double flatRGB[3] = {0, 0, 0};
            if (faces && fc == kColorFlat) {
                if (F.rgb) copy3(P0.rgb, flatRGB);
                else if (S.indexRows || colourFirst) zbFaceRowColour(S, P0.position, flatRGB);
            }
            if (faces && colourFirst) {
                F.material->lightingMode = faceLighting;
                const double *rgb = fc == kEnumExplicit ? faceRGB : (fc == kColorFlat ? flatRGB : nullptr);
                litFacesFirst(F, S, P0, P1, P2, P3, rgb, row, i, j);
            } else if (faces) {
                const Vertex *tri[2][3] = {{&P0, &P1, &P2}, {&P0, texture || lit ? &P2 : &P3, texture || lit ? &P3 : &P2}};
                double tex[2][6];
                if (texture) {
                    const double uj = f * j / (N - 1) * F.Nc, uj1 = f * (j + 1) / (N - 1) * F.Nc;
                    const double vi = f * i / (M - 1) * F.Mc, vi1 = f * (i + 1) / (M - 1) * F.Mc;
                    const double t0[6] = {uj, vi, uj, vi1, uj1, vi1}, t1[6] = {uj, vi, uj1, vi1, uj1, vi};
                    std::copy_n(t0, 6, tex[0]);
                    std::copy_n(t1, 6, tex[1]);
                }
                for (int s = 0; s < 2; ++s) {
                    const Vertex &a = *tri[s][0], &b = *tri[s][1], &c = *tri[s][2];
                    if (S.dropEmpty && zbDrawsNothing(rb->clip, a.v, b.v, c.v)) continue;
                    LitGeometry *g = F.geometry;
                    if (lit) {
                        const Vertex *vs[3] = {&a, &b, &c};
                        for (int k = 0; k < 3; ++k) {
                            copy3(vs[k]->data, g->positions[k]);
                            copy3(vs[k]->data + 3, g->normals[k]);
                        }
                        F.faceNormal(row + s, i, j, g->faceNormal);
                        F.material->lightingMode = faceLighting;
                    }
                    double red[3], green[3], blue[3];
                    const ColorPlanes planes{red, green, blue, 1, 3};
                    if (fc == kColorInterp && F.rgb) {
                        const Vertex *vs[3] = {&a, &b, &c};
                        for (int k = 0; k < 3; ++k) red[k] = vs[k]->rgb[0], green[k] = vs[k]->rgb[1], blue[k] = vs[k]->rgb[2];
                    }
                    switch (fc) {
                    case kEnumExplicit:
                        if (lit) rb->LitTriangle(rb, a.v, b.v, c.v, faceRGB, g, F.material, F.viewer, F.lights);
                        else rb->Triangle(rb, a.v, b.v, c.v, faceRGB);
                        break;
                    case kColorFlat:
                        if (F.rgb) {
                            if (lit) rb->LitTriangle(rb, a.v, b.v, c.v, flatRGB, g, F.material, F.viewer, F.lights);
                            else rb->Triangle(rb, a.v, b.v, c.v, flatRGB);
                        } else {
                            const double p = P0.position;
                            if (lit) rb->LitTriangleIndex(rb, a.v, b.v, c.v, p, g, F.material, F.viewer, F.lights);
                            else if (S.indexRows) rb->Triangle(rb, a.v, b.v, c.v, flatRGB); /* what TriangleIndex does */
                            else rb->TriangleIndex(rb, a.v, b.v, c.v, p);
                        }
                        break;
                    case kColorInterp:
                        if (F.rgb) {
                            if (lit) rb->LitTriangleVertexColor(rb, a.v, b.v, c.v, &planes, g, F.material, F.viewer, F.lights);
                            else rb->TriangleVertexColor(rb, a.v, b.v, c.v, &planes);
                        } else {
                            const double pa = a.position, pb = b.position, pc = c.position;
                            if (lit)
                                rb->LitTriangleIndexInterp(rb, a.v, b.v, c.v, pa, pb, pc, g, F.material, F.viewer, F.lights);
                            else rb->TriangleIndexInterp(rb, a.v, b.v, c.v, pa, pb, pc);
                        }
                        break;
                    case kColorTexture:
                        if (indexTexture) {
                            if (lit) rb->LitTriangleTextureIndex(rb, a.v, b.v, c.v, tex[s], &itex, g, F.material, F.viewer, F.lights);
                            else rb->TriangleTextureIndex(rb, a.v, b.v, c.v, tex[s], &itex);
                        } else {
                            if (lit) rb->LitTriangleTexture(rb, a.v, b.v, c.v, tex[s], &ptex, g, F.material, F.viewer, F.lights);
                            else rb->TriangleTexture(rb, a.v, b.v, c.v, tex[s], &ptex);
                        }
                        break;
                    default: break;
                    }
                }
            }
            if (E) {
                batch.flush();
                if (cols) segment(F, edges, P0, P1, P0);
                if (rows) segment(F, edges, P0, P3, P0);
                if (!D) {
                    if (rows) segment(F, edges, P2, P1, P1);
                    if (cols) segment(F, edges, P2, P3, P3);
                }
            }
        }
        if (E && D && rows && M > 0) {
            batch.flush();
            const Vertex &a = next.v[static_cast<size_t>(M) - 1], &b = here.v[static_cast<size_t>(M) - 1];
            segment(F, edges, a, b, b);
        }
        std::swap(here, next);
    }
    /* here now holds the last column. */
    batch.flush();
    if (E && D && cols && M > 1 && N > 0)
        for (int i = 0; i < M - 1; ++i) {
            const Vertex &a = here.v[static_cast<size_t>(i)], &b = here.v[static_cast<size_t>(i) + 1];
            segment(F, edges, a, b, a);
        }
}

}  // namespace

/* ============================================================= the method */

void surface_ZbufferRender(GObject *o, void *transformResult, void *device) {
    auto *t = static_cast<TransformResult *>(transformResult);
    auto *rb = static_cast<RenderBuffer *>(device);
    SurfaceData *d = surface_data(o);
    if (!t || !rb || !d->zData) return;
    GObject *axes = get_parent_axes(o);
    GObject *figure = get_parent_figure(o);

    SurfaceFrame F{};
    F.o = o, F.d = d, F.rb = rb;
    F.M = surface_Rows(d->zData), F.N = surface_Cols(d->zData);
    const int M = F.M, N = F.N;
    F.points = static_cast<const double *>(t->first);
    F.positions = static_cast<const double *>(t->second);
    F.w = static_cast<int>(wm_PixelsPerPoint(figure ? gf_window(figure) : nullptr) * d->lineWidth);

    /* CData as doubles, for RGB colours and textures. */
    vxArray *cd = d->cData ? vxMustBeFullDouble(d->cData) : nullptr;
    struct Owned {
        vxArray *a;
        const vxArray *held;
        ~Owned() {
            if (a && a != held) vxDestroyArray(a);
        }
    } ownedC{cd, d->cData};
    F.cdata = cd ? vxGetPr(cd) : nullptr;
    F.rgb = d->cData && vxGetNumberOfDimensions(d->cData) == 3;
    F.Mc = d->cData ? static_cast<int>(vxGetDimensions(d->cData)[0]) : 0;
    F.Nc = d->cData ? static_cast<int>(vxGetDimensions(d->cData)[1]) : 0;
    double scale = 1;
    if (F.rgb && d->cData) {
        if (vxGetClassID(d->cData) == vxUINT8_CLASS) scale = 255;
        else if (vxGetClassID(d->cData) == vxUINT16_CLASS) scale = 65535;
    }

    struct DeviceState {
        RenderBuffer *rb;
        double factor, bias;
        ~DeviceState() {
            rb->SetFaceOffsetFactor(rb, factor);
            rb->SetFaceOffsetBias(rb, bias);
        }
    } state{rb, rb->GetFaceOffsetFactor(rb), rb->GetFaceOffsetBias(rb)};
    rb->ResetLinePattern(rb);
    rb->SetFaceOffsetFactor(rb, d->faceOffsetFactor);
    rb->SetFaceOffsetBias(rb, d->faceOffsetBias);
    RenderBufferSetClip(rb, ggo_clipping(o) && axes ? &get_axis_smallbounds(axes)->top : nullptr);

    F.lit = axes && get_axis_numlights(axes) > 0;
    std::vector<double> yScaled;
    if (F.lit) {
        const vxArray *vn = ggo_VertexNormals(o);
        const vxArray *fn = ggo_auxnormals(o);
        F.vertexNormals = vn && vxGetNumberOfElements(vn) == 3 * static_cast<size_t>(M) * N ? vxGetPr(vn) : nullptr;
        F.faceRows = fn ? vxGetM(fn) : 0;
        F.faceNormals = fn && F.faceRows == 2 * static_cast<size_t>(M - 1) * (N - 1) ? vxGetPr(fn) : nullptr;
        F.lit = F.vertexNormals != nullptr;
        F.aspect = get_axis_dataaspectratio(axes);
        F.geometry = get_axis_lightwork(axes);
        F.material = get_axis_material(axes);
        F.viewer = get_axis_lightviewer(axes);
        F.lights = get_axis_lights(axes);
        F.x = vxGetPr(d->xData), F.y = vxGetPr(d->yData), F.z = vxGetPr(d->zData);
        F.xVector = static_cast<int>(vxGetNumberOfElements(d->xData)) == N && !(vxGetM(d->xData) == static_cast<size_t>(M) && M > 1);
        F.yVector = static_cast<int>(vxGetNumberOfElements(d->yData)) == M && !(vxGetN(d->yData) == static_cast<size_t>(N) && N > 1);
        if (F.yVector) {
            yScaled.resize(static_cast<size_t>(M));
            for (int i = 0; i < M; ++i) yScaled[static_cast<size_t>(i)] = F.y[i] / F.aspect[1];
            F.yScaled = yScaled.data();
        }
    }

    const int fc = d->faceColor.mode, ec = d->edgeColor.mode;
    const size_t T = static_cast<size_t>(M) * N;
    bool D = true;
    for (size_t k = 0; k < T && D; ++k) D = F.points[3 * k] != kMissing;
    if (D && (ec == kColorFlat || ec == kColorInterp)) {
        if (!F.rgb) {
            for (size_t k = 0, n = static_cast<size_t>(F.Mc) * F.Nc; k < n && D; ++k) D = F.positions && F.positions[k] != kMissing;
        } else {
            for (size_t k = 0, n = static_cast<size_t>(F.Mc) * F.Nc; k < n && D; ++k) D = F.cdata[k] >= 0 && F.cdata[k] <= 1;
        }
    }
    bool E = ec != kColorNone && d->lineStyle != kLineNone;
    const bool sameMode = (ec == fc && (ec == kColorFlat || ec == kColorInterp)) ||
                          (ec == kEnumExplicit && fc == kEnumExplicit && plot_SameEnumColor(&d->edgeColor, &d->faceColor));
    if (sameMode && !F.lit && F.w < 2 && D) E = false;

    /* The texture, once per call. */
    ColortablePtr ct = rb->colours;
    const int m = wm_ColortableRows(ct);
    const double *map = wm_ColortableColormap(ct);
    const bool texture = fc == kColorTexture;
    const bool indexTexture = texture && rb->kind == kRenderBufferIndexed && !F.rgb;
    std::vector<uint8_t> texIndex;
    std::vector<double> texRGB;
    IndexTexture itex{};
    ColorPlanes ptex{};
    if (texture && F.Mc > 0 && F.Nc > 0) {
        const size_t n = static_cast<size_t>(F.Mc) * F.Nc;
        auto src = [&](int r, int c) { return F.cdata[static_cast<size_t>(c) * F.Mc + r]; };
        auto pos = [&](int r, int c) {
            return d->cdataMapping == 1 && F.positions ? F.positions[static_cast<size_t>(r) * F.Nc + c] : src(r, c) - 1;
        };
        if (indexTexture) {
            /* Longer colormaps give their last shown row, never a wrapped one. */
            const double top = std::min(m - 1, 255);
            texIndex.resize(n);
            for (int r = 0; r < F.Mc; ++r)
                for (int c = 0; c < F.Nc; ++c) {
                    const double p = pos(r, c);
                    const double b = (std::isnan(p) || p < 0) ? 0 : (p >= m ? top : std::min(std::trunc(p), top));
                    texIndex[static_cast<size_t>(r) * F.Nc + c] = static_cast<uint8_t>(std::max(b, 0.0));
                }
            itex = IndexTexture{texIndex.data(), F.Mc, F.Nc};
        } else {
            texRGB.assign(3 * n, 0.0);
            for (int r = 0; r < F.Mc; ++r)
                for (int c = 0; c < F.Nc; ++c) {
                    const size_t k = static_cast<size_t>(r) * F.Nc + c;
                    if (F.rgb) {
                        double v[3];
                        F.rgbOf(r, c, v);
                        for (int p = 0; p < 3; ++p) texRGB[p * n + k] = v[p] / scale;
                    } else if (m > 0) {
                        const double p = pos(r, c);
                        const int q = std::isnan(p) ? 0 : static_cast<int>(std::clamp(std::trunc(p), 0.0, m - 1.0));
                        for (int pl = 0; pl < 3; ++pl) texRGB[pl * n + k] = map[static_cast<size_t>(pl) * m + q];
                    }
                }
            ptex = ColorPlanes{texRGB.data(), texRGB.data() + n, texRGB.data() + 2 * n, F.Mc, F.Nc};
        }
    }
    const bool U = fc == kColorFlat || fc == kColorInterp || ec == kColorFlat || ec == kColorInterp ||
                   d->markerFaceColor.mode == kColorFlat || d->markerEdgeColor.mode == kColorFlat;
    const bool noTexture = texture && (m == 0 || F.Mc == 0) && !F.rgb;
    const double eps = utGetEps();
    const int meshStyle = d->meshStyle;
    const bool rows = meshStyle == 0 || meshStyle == 1, cols = meshStyle == 0 || meshStyle == 2;

    const double *faceRGB = fc == kEnumExplicit ? ColorRGB(d->faceColor.color) : nullptr;
    const int faceLighting = ggo_FaceLighting(o);
    const int el = ggo_EdgeLighting(o);
    EdgePlan edges{ec, std::clamp(d->lineStyle, 0, kLineStyleCount - 1) != 0,
                   &LineStylePatternTable[std::clamp(d->lineStyle, 0, kLineStyleCount - 1)],
                   ec == kEnumExplicit ? ColorRGB(d->edgeColor.color) : nullptr, el,
                   F.lit && rb->LitLine == zbLitLine && rb->LitLineIndex == zbLitLineIndex && el != kLightingFlat &&
                       el != kLightingGouraud && el != kLightingPhong,
                   false, false, {}, false, 0};
    edges.plain = ec == kEnumExplicit && !edges.styled && (!F.lit || edges.flatLit);
    edges.placed = edges.plain && edges.rgb && (F.lit || rb->Line == zbLineFlat) && rb->Point == zbPoint &&
                   zb::lineWidth(F.w) <= 1;
    if (edges.placed) edges.value = zb::packPixelColor(edges.rgb, rb->pixelFormat);
    if (F.lit && F.geometry && F.material && F.viewer && el == kLightingGouraud && rb->LitLine == zbLitLine &&
        rb->LitLineVertexColor == zbLitLineVertexColor) {
        edges.perVertex = (ec == kEnumExplicit && !edges.styled && edges.rgb) || (ec == kColorInterp && F.rgb);
        if (edges.perVertex) lightModelPrepare(edges.lm, F.material, F.viewer, F.lights);
    }
    FaceShortcuts S = zbFaceShortcuts(rb, fc, F.rgb, F.lit, faceLighting, F.geometry, F.material, F.viewer, F.lights);
    if (S.colourFirst && fc == kEnumExplicit && !faceRGB) S.colourFirst = S.perVertex = S.dropEmpty = false;

    const double f = 1 - (F.lit ? 0 : eps);

    const Grid G{F, S, edges, faceRGB, faceLighting, U, fc, texture, indexTexture, noTexture, itex, ptex, f, E, D,
                 rows, cols};
    if (F.lit) drawGrid<true, true>(G);
    else if (texture) drawGrid<false, true>(G);
    else drawGrid<false, false>(G);
    draw_markers(o, t, rb, M, N, nullptr);
}

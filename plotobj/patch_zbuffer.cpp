/* patch_zbuffer.cpp — the patch's drawing through the z-buffer device:
 * every face as triangles (ear clipping for faces of more than three
 * vertices) or, flat on screen, as one polygon mask; then its edges; then
 * the markers.  The triangles drawn are kept for the hit test.
 *
 * Divisions: colours and geometry; ear clipping; one face; the method.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "plotobj/markers.h"
#include "plotobj/patch_data.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/zbuffer_faces.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "render/lighting.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "render/zb_lit_batch.h"
#include "ut.h"
#include "vx.h"

namespace {

// Marks a missing point when it stands in the x of points, and a missing colour when it stands in
// indices. It is compared exactly, so the value must arrive here unrounded.
constexpr double kMissing = -32768.0;

/* ======================================================= colours, geometry */

/* What one render reads over and over, gathered once. */
struct PatchFrame {
    GObject *o;
    PatchData *pd;
    RenderBuffer *rb;
    const double *points;  /* nv x (x, y, depth) */
    const double *indices; /* per FaceVertexCData row */
    const double *colours; /* FaceVertexCData, m x w */
    const double *vertices;
    const double *faces;
    // Rows and columns of Vertices (nv, vc) and Faces (nf, nc); m is the row count of
    // FaceVertexCData. The matrices are stored column by column, so element (row, col) sits at col
    // * rows + row.
    int nv, vc, nf, nc, m;
    bool rgb;
    bool lit;
    int w;
    // Both are read as three columns, of nv and nf rows. faceNormals stays null unless there is
    // exactly one row per face; the drawing code then falls back to a vertex normal.
    const double *vertexNormals, *faceNormals;
    const double *aspect;
    LitGeometry *geometry;
    LightingMaterial *material;
    LightingViewer *viewer;
    LightList *lights;
    FaceShortcuts fast;             /* what the device's own slots would do, done here */
    std::vector<double> *vertexLit; /* per-vertex lighting: each vertex's lit colour, NaN until lit */
    std::vector<int32_t> *hits; /* null: no store */
    mutable bool hitsDiscarded; /* a face drawn as a mask: later hit tests use the faces */

    // Callers may pass any row number, because the range check comes first. An RGB row needs all
    // three parts within 0 to 1, and the negated comparison also turns NaN away. An indexed row
    // fails only on the missing mark.
    bool rowValid(int r) const {
        if (r < 0 || r >= m) return false;
        if (rgb) {
            for (int c = 0; c < 3; ++c) {
                const double v = colours[static_cast<size_t>(c) * m + r];
                if (!(v >= 0.0 && v <= 1.0)) return false;
            }
            return true;
        }
        return indices[r] != kMissing;
    }
    void rowRGB(int r, double out[3]) const {
        for (int c = 0; c < 3; ++c) out[c] = colours[static_cast<size_t>(c) * m + r];
    }
    const double *point(int k) const { return points + 3 * static_cast<size_t>(k); }
    bool missing(int k) const { return points[3 * static_cast<size_t>(k)] == kMissing; }
    // Faces holds vertex numbers counted from 1 as doubles; the result counts from 0. With nf = 2,
    // f = 1 and j = 2 the element read is faces[5]. Keep j below the count from
    // patch_CountFaceVertices.
    int vertexAt(int f, int j) const { return static_cast<int>(faces[static_cast<size_t>(j) * nf + f]) - 1; }

    // Gives the vertex in data units divided by the aspect ratio, the space in which lighting is
    // worked out. Two-column Vertices get z = 0. aspect is set only when the axes has lights, so
    // only lit drawing may call this.
    void position(int k, double out[3]) const {
        for (int a = 0; a < 3; ++a) out[a] = (a < vc ? vertices[static_cast<size_t>(a) * nv + k] : 0.0) / aspect[a];
    }
    // Normals are multiplied where positions are divided, which keeps them perpendicular to the
    // scaled surface. With an x aspect of 2, a position x of 4 becomes 2 and a normal x of 1
    // becomes 2. The length is not brought back to 1 here.
    void normal(const double *normals, int rows, int k, double out[3]) const {
        for (int a = 0; a < 3; ++a) out[a] = normals[static_cast<size_t>(a) * rows + k] * aspect[a];
    }
};

// Twice the signed area of abc on screen; depth is ignored. (0,0), (1,0), (0,1) gives 1, and
// swapping two corners gives -1. Zero means the points are in line.
double cross2d(const double *a, const double *b, const double *c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

/* ========================================================= one triangle */

void draw_triangle(const PatchFrame &F, int t0, int t1, int t2, int r, int f) {
    const int mode = F.pd->faceColor.mode;
    if (mode == kColorNone) return;
    RenderBuffer *rb = F.rb;
    const double *a = F.point(t0), *b = F.point(t1), *c = F.point(t2);
    const int t[3] = {t0, t1, t2};
    double red[3], green[3], blue[3];
    // Points into the three arrays above, which are filled only for interpolated RGB; only the
    // calls for that case may use it.
    const ColorPlanes planes{red, green, blue, 1, 3};
    if (mode == kColorInterp && F.rgb)
        for (int k = 0; k < 3; ++k) {
            double rgb[3];
            F.rowRGB(t[k], rgb);
            red[k] = rgb[0], green[k] = rgb[1], blue[k] = rgb[2];
        }
    double flat[3] = {0, 0, 0};
    if (mode == kColorFlat && F.rgb) F.rowRGB(r, flat);
    const double *explicitRGB = ColorRGB(F.pd->faceColor.color);
    const FaceShortcuts &S = F.fast;
    // Tested before any position, normal or light is worked out, to save that work. emit has
    // already recorded the triangle, so the hit test still knows it.
    if (S.dropEmpty && zbDrawsNothing(rb->clip, a, b, c)) return;

    if (!F.lit) {
        switch (mode) {
        case kEnumExplicit: rb->Triangle(rb, a, b, c, explicitRGB); break;
        case kColorFlat:
            if (F.rgb) {
                rb->Triangle(rb, a, b, c, flat);
            } else if (S.indexRows) {
                zbFaceRowColour(S, F.indices[r], flat); /* what TriangleIndex does */
                rb->Triangle(rb, a, b, c, flat);
            } else {
                rb->TriangleIndex(rb, a, b, c, F.indices[r]);
            }
            break;
        case kColorInterp:
            if (F.rgb) rb->TriangleVertexColor(rb, a, b, c, &planes);
            else rb->TriangleIndexInterp(rb, a, b, c, F.indices[t0], F.indices[t1], F.indices[t2]);
            break;
        default: break;
        }
        return;
    }
    if (S.colourFirst) {
        // The material belongs to the axes and draw_edges writes its own mode into the same field.
        // Faces and edges alternate, so the mode has to be set again for each triangle.
        F.material->lightingMode = ggo_FaceLighting(F.o);
        if (mode == kColorFlat && !F.rgb) zbFaceRowColour(S, F.indices[r], flat);
        // A null rgb from here on means that each corner has its own colour, which is the
        // interpolated case.
        const double *rgb = mode == kEnumExplicit ? explicitRGB : (mode == kColorFlat ? flat : nullptr);
        // Without this return, an explicit colour with no RGB would be taken for the interpolated
        // case and rows of FaceVertexCData would be read instead.
        if (mode == kEnumExplicit && !rgb) return;
        double colours[3][3], positions[3][3], normals[3][3];
        if (!rgb)
            for (int k = 0; k < 3; ++k) F.rowRGB(t[k], colours[k]);
        if (S.mode == kLightingFlat) {
            double n[3];
            // Flat lighting uses one normal and one position for the whole triangle: the face's
            // normal if there is one, otherwise that of corner t0, whose position is used either
            // way.
            if (F.faceNormals) F.normal(F.faceNormals, F.nf, f, n);
            else F.normal(F.vertexNormals, F.nv, t0, n);
            F.position(t0, positions[0]);
            const double *vertexColours[3] = {colours[0], colours[1], colours[2]};
            zbLitFlatFace(rb, S, a, b, c, rgb, vertexColours, n, positions[0]);
            return;
        }
        /* Per vertex: a vertex's lit colour is the same in every face that
         * shares it when its colour is the patch's one colour or its own. */
        const double *lit[3];
        double own[3][3];
        for (int k = 0; k < 3; ++k) {
            // With perVertex set, out points at the vertex's three doubles in the shared table,
            // and a NaN in the first says it is not lit yet. A vertex shared by six triangles is
            // then lit once and read five times. Otherwise each triangle fills its own array.
            double *out = S.perVertex ? F.vertexLit->data() + 3 * static_cast<size_t>(t[k]) : own[k];
            if (!S.perVertex || std::isnan(out[0])) {
                F.position(t[k], positions[k]);
                F.normal(F.vertexNormals, F.nv, t[k], normals[k]);
                lightModelColor(out, rgb ? rgb : colours[k], normals[k], positions[k], S.lm);
            }
            lit[k] = out;
        }
        zbLitVertexFace(rb, a, b, c, lit[0], lit[1], lit[2]);
        return;
    }
    // This is the axes' single work record, not a local one. Edges write to its first two slots as
    // well, so all three corners are filled anew for each triangle.
    LitGeometry *g = F.geometry;
    for (int k = 0; k < 3; ++k) {
        F.position(t[k], g->positions[k]);
        F.normal(F.vertexNormals, F.nv, t[k], g->normals[k]);
    }
    if (F.faceNormals) F.normal(F.faceNormals, F.nf, f, g->faceNormal);
    else F.normal(F.vertexNormals, F.nv, t0, g->faceNormal);
    F.material->lightingMode = ggo_FaceLighting(F.o);
    switch (mode) {
    case kEnumExplicit: rb->LitTriangle(rb, a, b, c, explicitRGB, g, F.material, F.viewer, F.lights); break;
    case kColorFlat:
        if (F.rgb) rb->LitTriangle(rb, a, b, c, flat, g, F.material, F.viewer, F.lights);
        else rb->LitTriangleIndex(rb, a, b, c, F.indices[r], g, F.material, F.viewer, F.lights);
        break;
    case kColorInterp:
        if (F.rgb) rb->LitTriangleVertexColor(rb, a, b, c, &planes, g, F.material, F.viewer, F.lights);
        else
            rb->LitTriangleIndexInterp(rb, a, b, c, F.indices[t0], F.indices[t1], F.indices[t2], g, F.material,
                                       F.viewer, F.lights);
        break;
    default: break;
    }
}

// Records the corners as vertex numbers before drawing, so a call without a device still builds
// the hit list. Once a face has gone out as a mask, nothing more is added.
void emit(const PatchFrame &F, int t0, int t1, int t2, int r, int f) {
    if (F.hits && !F.hitsDiscarded) F.hits->insert(F.hits->end(), {t0, t1, t2});
    if (F.rb) draw_triangle(F, t0, t1, t2, r, f);
}

/* ============================================================ ear clipping */

void triangulate(const PatchFrame &F, std::vector<int> L, double s, int r, int f) {
    // Tolerance for areas and for products of two areas. L is a private copy that shrinks as ears
    // are cut; i is the first corner of the candidate i, i+1, i+2, taken round the end. Each pass
    // either shortens L or moves i on, so the loop ends.
    constexpr double e = 1e-8;
    size_t i = 0;
    while (L.size() >= 3) {
        const size_t k = L.size();
        if (k == 3) {
            emit(F, L[0], L[1], L[2], r, f);
            return;
        }
        if (i >= k) return; /* no ear left: the rest stays undrawn */
        const double *a = F.point(L[i]), *b = F.point(L[(i + 1) % k]), *c = F.point(L[(i + 2) % k]);
        const double T = cross2d(a, b, c);
        // The middle corner lies in line with its neighbours, so it is removed without a triangle.
        // The removal may leave i past the end, hence the reset.
        if (std::fabs(T) < e) {
            L.erase(L.begin() + static_cast<long>((i + 1) % k));
            if (i >= L.size()) i = 0;
            continue;
        }
        // s is the winding sign of the whole face. A corner turning the other way is a notch and
        // cannot be an ear: with s = 1, T = 3 goes on and T = -3 is passed over.
        if (s * T <= 0) {
            ++i;
            continue;
        }
        // True when x lies on the inner side of edge uv. Multiplying by T makes the test the same
        // for both windings: a cross product of -1 with T = -2 gives 2, which counts as inside.
        auto insideEdge = [&](const double *u, const double *v, const double *x) { return cross2d(u, v, x) * T > e; };
        bool blocked = false;
        for (size_t q = 0; q < k && !blocked; ++q) {
            // The corners are left out by place in L, not by vertex number, so a vertex that the
            // outline visits again elsewhere is still tested.
            if (q == i || q == (i + 1) % k || q == (i + 2) % k) continue;
            const double *p = F.point(L[q]), *pn = F.point(L[(q + 1) % k]), *pp = F.point(L[(q + k - 1) % k]);
            // Each value swaps one corner for p and is positive when p is on the inner side of bc,
            // ca or ab. For a = (0,0), b = (4,0), c = (0,4), T is 16; p = (1,1) gives 128, 64 and
            // 64, so p is inside and blocks the ear.
            const double d1 = cross2d(p, b, c) * T, d2 = cross2d(a, p, c) * T, d3 = cross2d(a, b, p) * T;
            auto both = [&](const double *x, const double *u0, const double *v0, const double *u1, const double *v1) {
                return insideEdge(u0, v0, x) && insideEdge(u1, v1, x);
            };
            if (d1 > e && d2 > e && d3 > e) blocked = true;
            else if (d1 == 0 && d2 == 0) blocked = both(pn, b, c, c, a) || both(pp, b, c, c, a);
            else if (d1 == 0 && d2 != 0 && d3 == 0) blocked = both(pn, a, b, b, c) || both(pp, a, b, b, c);
            else if (d1 != 0 && d2 == 0 && d3 == 0) blocked = both(pn, c, a, a, b) || both(pp, c, a, a, b);
            else if (d1 >= -e && d2 >= -e && d3 >= -e) {
                if (std::fabs(d3) < e) blocked = insideEdge(a, b, pn) || insideEdge(a, b, pp);
                if (!blocked && std::fabs(d1) < e) blocked = insideEdge(b, c, pn) || insideEdge(b, c, pp);
                if (!blocked && std::fabs(d2) < e) blocked = insideEdge(c, a, pn) || insideEdge(c, a, pp);
            }
        }
        if (blocked) {
            ++i;
            continue;
        }
        emit(F, L[i], L[(i + 1) % k], L[(i + 2) % k], r, f);
        // Only the middle corner goes; the other two now share an edge. The search restarts at 0
        // because the cut may have turned a corner refused earlier into an ear.
        L.erase(L.begin() + static_cast<long>((i + 1) % k));
        i = 0;
    }
}

/* ================================================================ one face */

/* The face as an int polygon when every vertex lies at its first one's
 * depth inside the 16-bit range; its depth, or NaN. */
double flat_face_polygon(const PatchFrame &F, int f, int n, std::vector<int> &poly) {
    poly.resize(2 * static_cast<size_t>(n));
    const double depth = F.point(F.vertexAt(f, 0))[2];
    for (int j = 0; j < n; ++j) {
        const double *p = F.point(F.vertexAt(f, j));
        // The casts below need x and y in this range. A NaN depth is refused too, since it never
        // equals itself, so the NaN returned can only mean that the face does not qualify.
        if (p[2] != depth || p[0] < -32768 || p[0] > 32767 || p[1] < -32768 || p[1] > 32767) return NAN;
        // The cast cuts toward zero: 10.7 becomes 10 and -3.7 becomes -3.
        poly[2 * j] = static_cast<int>(p[0]), poly[2 * j + 1] = static_cast<int>(p[1]);
    }
    return depth;
}

// False means nothing was changed and the caller must triangulate. True means the face is dealt
// with, even when clipping leaves nothing of it to draw.
bool fill_flat_polygon(const PatchFrame &F, int f, int n, int r) {
    std::vector<int> pts;
    const double depth = flat_face_polygon(F, f, n, pts);
    if (std::isnan(depth)) return false;
    F.pd->hitTriangleCount = 0;
    utFree(F.pd->hitTriangles);
    F.pd->hitTriangles = nullptr;
    // One masked face has no triangles, so a list of the others would be incomplete. The flag
    // stops emit from adding more and keeps the method from storing what was collected so far.
    F.hitsDiscarded = true;
    PaintPolygon poly{};
    poly.count = n;
    poly.points = pts.data();
    poly.closed = 1;
    // The polygon as it was before clipping. Clipping and the release at the end both need it, and
    // its points still belong to pts, which must outlive them.
    const PaintPolygon originals = poly;
    PaintTexWork work{};
    ClipPolygonToRect(&poly, &originals, RenderBufferGetClip(F.rb), work);
    int rect[4];
    double *values = nullptr;
    uint8_t *mask = nullptr;
    if (poly.count > 0 && AllocatePolygonPixmap(poly.points, poly.count, rect, &values, &mask)) {
        // Only the mask is wanted, so the values to interpolate are all zero and the values buffer
        // is released without being read.
        std::vector<double> zeros(static_cast<size_t>(poly.count), 0.0);
        FillInterpPoly(poly.points, poly.count, zeros.data(), rect, values, mask);
        if (F.pd->faceColor.mode == kEnumExplicit) {
            F.rb->PolygonMask(F.rb, rect, depth, mask, ColorRGB(F.pd->faceColor.color));
        } else if (F.rgb) {
            double rgb[3];
            F.rowRGB(r, rgb);
            F.rb->PolygonMask(F.rb, rect, depth, mask, rgb);
        } else {
            F.rb->PolygonMaskIndex(F.rb, rect, depth, mask, F.indices[r]);
        }
        FreePolygonPixmap(values, mask);
    }
    painters_FreeClippedPolygon(&poly, &originals);
    return true;
}

// Rejects the whole face before anything is drawn or recorded, then takes the simplest way that
// fits: a triangle as it is, a mask, or ear clipping. Rejected faces therefore leave no hit
// triangles either.
void fill_face(const PatchFrame &F, int f, int n, int r, bool flatAllowed) {
    const int mode = F.pd->faceColor.mode;
    if (mode == kColorNone) return;
    if (mode == kColorFlat && !F.rowValid(r)) return;
    for (int j = 0; j < n; ++j) {
        const int k = F.vertexAt(f, j);
        // One missing vertex drops the whole fill, while draw_edges judges each edge by itself.
        // Interpolation also needs a valid colour row for each vertex, with the vertex number as
        // the row.
        if (F.missing(k)) return;
        if (mode == kColorInterp && !F.rowValid(k)) return;
    }
    if (n == 3) {
        emit(F, F.vertexAt(f, 0), F.vertexAt(f, 1), F.vertexAt(f, 2), r, f);
        return;
    }
    // Without a device the mask is passed over, so the face is still triangulated for the hit
    // list.
    if (F.rb && flatAllowed && fill_flat_polygon(F, f, n, r)) return;
    /* Winding from the face's fan, leaving out repeated vertex numbers. */
    double sum = 0;
    const int v0 = F.vertexAt(f, 0);
    for (int j = 2; j < n; ++j) {
        const int vj = F.vertexAt(f, j), vp = F.vertexAt(f, j - 1);
        if (vj == vp || vj == v0) continue;
        sum += cross2d(F.point(v0), F.point(vp), F.point(vj));
    }
    // The fan adds up to twice the signed area, so notches cancel out. The unit square taken
    // counterclockwise gives 1 + 1 = 2 and s = 1; the reverse order gives -1. A sum of zero counts
    // as positive.
    const double s = sum >= 0 ? 1.0 : -1.0;
    std::vector<int> L;
    for (int j = 0; j < n; ++j) {
        const int k = F.vertexAt(f, j);
        if (!L.empty()) {
            const double *p = F.point(L.back()), *q = F.point(k);
            // A point equal to the one before it in x, y and depth would only give ears without
            // area.
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        }
        L.push_back(k);
    }
    // The outline closes by itself, so end points that repeat the first one on screen are dropped.
    // Depth is not compared here, unlike above.
    while (L.size() > 1) {
        const double *p = F.point(L.back()), *q = F.point(L.front());
        if (p[0] != q[0] || p[1] != q[1]) break;
        L.pop_back();
    }
    if (L.size() > 2) triangulate(F, L, s, r, f);
}

// Goes once round the closed outline: for n = 4 the pairs are 0-1, 1-2, 2-3 and 3-0. Faces of one
// or two vertices come here too, though they are never filled.
void draw_edges(const PatchFrame &F, int f, int n, std::vector<uint8_t> &mask) {
    const int mode = F.pd->edgeColor.mode;
    const int style = F.pd->lineStyle;
    RenderBuffer *rb = F.rb;
    for (int j = 1; j <= n; ++j) {
        const int u = F.vertexAt(f, j - 1), v = F.vertexAt(f, j % n);
        // Marked before any of the skips below, because draw_markers receives this mask whether or
        // not the edges are drawn.
        mask[static_cast<size_t>(u)] = mask[static_cast<size_t>(v)] = 1;
        /* "none" draws no edges at all, interpolated ones included. */
        if (mode == kColorNone || style == kLineNone) continue;
        if (F.missing(u) || F.missing(v)) continue;
        // A flat edge takes the colour of the vertex it starts from, so only that row has to be
        // valid; an interpolated edge needs both.
        if (mode == kColorFlat && !F.rowValid(u)) continue;
        if (mode == kColorInterp && (!F.rowValid(u) || !F.rowValid(v))) continue;
        // Lit faces still waiting must reach the buffer before this line. Flushing after the skips
        // keeps undrawn edges from cutting the batches short.
        zbLitBatchFlush(rb);
        const double *a = F.point(u), *b = F.point(v);
        // The clamp keeps an unexpected style within the table. Style 0 uses the plain line calls,
        // and interpolated edges use no pattern at all.
        const LineStylePattern *pattern = &LineStylePatternTable[std::clamp(style, 0, kLineStyleCount - 1)];
        const bool styled = style != 0;
        double urgb[3] = {0, 0, 0}, red[2], green[2], blue[2];
        const ColorPlanes planes{red, green, blue, 1, 2};
        if (F.rgb && (mode == kColorFlat || mode == kColorInterp)) F.rowRGB(u, urgb);
        if (F.rgb && mode == kColorInterp) {
            double vrgb[3];
            F.rowRGB(v, vrgb);
            red[0] = urgb[0], green[0] = urgb[1], blue[0] = urgb[2];
            red[1] = vrgb[0], green[1] = vrgb[1], blue[1] = vrgb[2];
        }
        const double *rgb = mode == kEnumExplicit ? ColorRGB(F.pd->edgeColor.color) : urgb;
        if (!F.lit) {
            if (mode == kColorInterp) {
                if (F.rgb) rb->LineVertexColor(rb, a, b, &planes, F.w);
                else rb->LineIndexInterp(rb, a, b, F.indices[u], F.indices[v], F.w);
            } else if (mode == kColorFlat && !F.rgb) {
                if (styled) rb->StyledLineIndex(rb, a, b, pattern, F.indices[u], 0, F.w);
                else rb->LineIndex(rb, a, b, F.indices[u], F.w);
            } else {
                if (styled) rb->StyledLine(rb, a, b, pattern, rgb, nullptr, F.w);
                else rb->Line(rb, a, b, rgb, F.w);
            }
            continue;
        }
        LitGeometry *g = F.geometry;
        F.position(u, g->positions[0]);
        F.position(v, g->positions[1]);
        F.normal(F.vertexNormals, F.nv, u, g->normals[0]);
        F.normal(F.vertexNormals, F.nv, v, g->normals[1]);
        // Replaces the mode that the face drawing left in the shared material.
        F.material->lightingMode = ggo_EdgeLighting(F.o);
        if (mode == kColorInterp) {
            if (F.rgb) rb->LitLineVertexColor(rb, a, b, &planes, F.w, g, F.material, F.viewer, F.lights);
            else rb->LitLineIndexInterp(rb, a, b, F.indices[u], F.indices[v], F.w, g, F.material, F.viewer, F.lights);
        } else if (mode == kColorFlat && !F.rgb) {
            if (styled)
                rb->LitStyledLineIndex(rb, a, b, pattern, F.indices[u], 0, F.w, g, F.material, F.viewer, F.lights);
            else rb->LitLineIndex(rb, a, b, F.indices[u], F.w, g, F.material, F.viewer, F.lights);
        } else {
            if (styled) rb->LitStyledLine(rb, a, b, pattern, rgb, nullptr, F.w, g, F.material, F.viewer, F.lights);
            else rb->LitLine(rb, a, b, rgb, F.w, g, F.material, F.viewer, F.lights);
        }
    }
}

}  // namespace

/* ============================================================= the method */

void patch_ZbufferRender(GObject *o, void *transformResult, void *device) {
    PatchData *pd = patch_data(o);
    auto *t = static_cast<TransformResult *>(transformResult);
    auto *rb = static_cast<RenderBuffer *>(device);
    GObject *axes = get_parent_axes(o);
    GObject *figure = get_parent_figure(o);
    // Nothing has been touched yet at this point, so hit triangles from an earlier render stay as
    // they are.
    if (!t || !pd->faces || !pd->vertices) return;

    PatchFrame F{};
    F.o = o, F.pd = pd, F.rb = rb;
    // The transform result carries the screen points first and the colour indices second; both are
    // only read here.
    F.points = static_cast<const double *>(t->first);
    F.indices = static_cast<const double *>(t->second);
    F.nv = patch_Rows(pd->vertices), F.vc = patch_Cols(pd->vertices);
    F.nf = patch_Rows(pd->faces), F.nc = patch_Cols(pd->faces);
    F.m = patch_Rows(pd->faceVertexCData);
    F.rgb = patch_Cols(pd->faceVertexCData) == 3;
    F.colours = F.m ? vxGetPr(pd->faceVertexCData) : nullptr;
    F.vertices = F.nv ? vxGetPr(pd->vertices) : nullptr;
    F.faces = F.nf ? vxGetPr(pd->faces) : nullptr;
    // Cut to whole pixels: 1.5 points at 1.25 pixels per point is 1.875 and gives 1.
    F.w = static_cast<int>(wm_PixelsPerPoint(figure ? gf_window(figure) : nullptr) * pd->lineWidth);

    // Puts the device's own face offsets back on any way out of the method. It is declared before
    // the batch, so it is destroyed after it, and waiting faces are drawn with the patch's
    // offsets.
    struct DeviceState {
        RenderBuffer *rb;
        double factor = 0, bias = 0;
        ~DeviceState() {
            if (!rb) return;
            rb->SetFaceOffsetFactor(rb, factor);
            rb->SetFaceOffsetBias(rb, bias);
        }
    } state{rb};
    std::vector<uint8_t> mask(static_cast<size_t>(F.nv), 0);
    if (rb) {
        state.factor = rb->GetFaceOffsetFactor(rb), state.bias = rb->GetFaceOffsetBias(rb);
        rb->ResetLinePattern(rb);
        rb->SetFaceOffsetFactor(rb, pd->faceOffsetFactor);
        rb->SetFaceOffsetBias(rb, pd->faceOffsetBias);
        RenderBufferSetClip(rb, ggo_clipping(o) && axes ? &get_axis_smallbounds(axes)->top : nullptr);
    }

    F.lit = axes && get_axis_numlights(axes) > 0;
    if (F.lit) {
        const vxArray *vn = ggo_VertexNormals(o);
        const vxArray *fn = ggo_auxnormals(o);
        F.vertexNormals = vn ? vxGetPr(vn) : nullptr;
        F.faceNormals = fn && patch_Rows(fn) == F.nf ? vxGetPr(fn) : nullptr;
        // Lights alone are not enough: without vertex normals the patch is drawn unlit, since the
        // lit paths read them for each corner and edge end.
        F.lit = F.vertexNormals != nullptr;
        F.aspect = get_axis_dataaspectratio(axes);
        F.geometry = get_axis_lightwork(axes);
        F.material = get_axis_material(axes);
        F.viewer = get_axis_lightviewer(axes);
        F.lights = get_axis_lights(axes);
    }
    const int fc = pd->faceColor.mode;
    if (rb) F.fast = zbFaceShortcuts(rb, fc, F.rgb, F.lit, ggo_FaceLighting(o), F.geometry, F.material, F.viewer, F.lights);
    std::vector<double> vertexLit;
    if (F.fast.perVertex) vertexLit.assign(3 * static_cast<size_t>(F.nv), NAN);
    F.vertexLit = &vertexLit;
    // A mask has one colour for the whole face, so it suits only explicit or flat colours, either
    // unlit or with FaceLighting 0.
    const bool flatAllowed = (!F.lit || ggo_FaceLighting(o) == 0) && (fc == kEnumExplicit || fc == kColorFlat);

    pd->hitTriangleCount = 0;
    utFree(pd->hitTriangles);
    pd->hitTriangles = nullptr;
    std::vector<int32_t> hits;
    // Hits are collected only when faces can have more than three vertices. A face of n vertices
    // gives at most n - 2 triangles, so 10 faces of 5 columns reserve 3 * 3 * 10 = 90 numbers.
    if (F.nc >= 4 && F.nf >= 1) {
        hits.reserve(3 * static_cast<size_t>(F.nc - 2) * F.nf);
        F.hits = &hits;
    }

    int r = 0;
    /* Per-pixel lit faces are lit many at a time; the edges drawn between
     * them come after what waits. */
    ZBLitBatch batch(F.lit && ggo_FaceLighting(o) == kLightingPhong && !F.fast.colourFirst ? rb : nullptr);
    for (int f = 0; f < F.nf; ++f) {
        const int n = patch_CountFaceVertices(f, F.nf, F.nc, F.faces, F.nv);
        if (n >= 3) {
            // The order settles ties: with 4 faces, 4 vertices and 4 rows, the rows count as one
            // per face. With one row per vertex, the face takes its first vertex's row. If no
            // count matches, r stays 0 and rowValid decides.
            if (F.m == F.nf) r = f;
            else if (F.m == 1) r = 0;
            else if (F.m == F.nv) r = F.vertexAt(f, 0);
            fill_face(F, f, n, r, flatAllowed);
        }
        if (rb && n > 0) draw_edges(F, f, n, mask);
    }
    if (F.hits && !F.hitsDiscarded && !hits.empty()) {
        // The copy is owned by the patch data and released with utFree at the next render or when
        // a face is masked, so it must come from utMalloc. The count is in triangles, three
        // numbers each.
        pd->hitTriangles = static_cast<int32_t *>(utMalloc(sizeof(int32_t) * hits.size()));
        std::copy(hits.begin(), hits.end(), pd->hitTriangles);
        pd->hitTriangleCount = static_cast<int32_t>(hits.size() / 3);
    }
    // Faces still waiting are drawn now, so that the markers come after them.
    batch.flush();
    if (rb) draw_markers(o, t, rb, F.nv, 1, mask.data());
}

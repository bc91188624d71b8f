/* patch.cpp — the patch object around its data: the constructor and class
 * method table, Transform (pixels, bounds, painter's keys), the readiness
 * checks, vertex and face normals, sub-object polygons, the hit test and
 * Destroy.  Drawing is in patch_zbuffer.cpp and patch_painters.cpp.
 *
 * Divisions: normals; methods; the class.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/class_support.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "plotobj/patch_data.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_services.h"
#include "axes/axes_services.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "render/painters.h"
#include "ut.h"
#include "vx.h"

/* Drawing methods (patch_zbuffer.cpp, patch_painters.cpp). */
void patch_ZbufferRender(GObject *o, void *transformResult, void *device);
void patch_Render(GObject *o, int part, void *transformResult, void *extra);

/* ================================================================ normals */

namespace {

/* The vertex count of a face without the warning: 0 for a face that
 * names a vertex outside 1..nv. */
int quiet_face_count(int f, int nf, int nc, const double *faces, int nv) {
    int count = 0;
    for (int j = 0; j < nc; ++j) {
        // Faces is stored column by column, so entry j of face f lies nf numbers after entry j - 1
        // of the same face.
        const double e = faces[static_cast<size_t>(j) * nf + f];
        // A NaN or an infinity ends a short face and the count so far stands: with nc = 4 the row
        // 1 2 3 NaN counts 3.
        if (!std::isfinite(e)) return count;
        // One number out of range rejects the whole face rather than cutting it short; the
        // caller's test for fewer than 3 corners then skips it.
        if (e < 1.0 || e > nv) return 0;
        ++count;
    }
    return count;
}

}  // namespace

// Cuts each face into a fan of triangles around its first vertex, adds the triangles' cross
// products to the vertices and finally divides by the number of additions. The normals are not
// scaled to unit length. The caller provides room for 3 x nv and 3 x nf numbers.
void patch_NormalsOf(const double *v, int nv, int vc, const double *faces, int nf, int nc, double *vn, double *fn) {
    std::fill(vn, vn + 3 * static_cast<size_t>(nv), 0.0);
    // Faces skipped below keep this zero normal, while a vertex that received nothing ends as NaN.
    std::fill(fn, fn + 3 * static_cast<size_t>(nf), 0.0);
    std::vector<int> counts(static_cast<size_t>(nv), 0);
    // With two columns z reads as 0, so the normals of a flat patch lie along the z axis.
    auto coord = [&](size_t k, int a) { return a < vc ? v[static_cast<size_t>(a) * nv + k] : 0.0; };
    for (int f = 0; f < nf; ++f) {
        const int n = quiet_face_count(f, nf, nc, faces, nv);
        if (n < 3) continue;
        auto vertex = [&](int j) { return static_cast<size_t>(faces[static_cast<size_t>(j) * nf + f]) - 1; };
        // One NaN or infinite coordinate would spread through the sums to the neighbouring
        // vertices, so such a face is left out before it adds anything.
        bool finite = true;
        for (int j = 0; j < n && finite; ++j)
            for (int a = 0; a < vc; ++a) finite = finite && std::isfinite(coord(vertex(j), a));
        if (!finite) continue;
        const size_t p = vertex(0);
        for (int j = 2; j < n; ++j) {
            const size_t q = vertex(j - 1), r = vertex(j);
            // A corner repeated to pad a face gives a triangle without area. For the row 1 2 3 3
            // the second triangle has r equal to q and is passed over, so it neither overwrites
            // the face normal nor raises a count.
            if (r == q || r == p) continue;
            double a[3], b[3];
            for (int c = 0; c < 3; ++c) a[c] = coord(r, c) - coord(p, c), b[c] = coord(q, c) - coord(p, c);
            // The product is (r - p) x (q - p), so corners running counterclockwise in x and y
            // give a negative z: p = (0,0), q = (1,0), r = (0,1) yields (0, 0, -1). Its length is
            // twice the triangle's area, which makes larger triangles weigh more in the vertex
            // average.
            const double nrm[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            // Each triangle overwrites the one before, so a face with more than three corners
            // keeps the normal of its last usable triangle.
            for (int c = 0; c < 3; ++c) fn[static_cast<size_t>(c) * nf + f] = nrm[c];
            const size_t targets[3] = {p, q, r};
            // The first triangle adds to its three corners, later ones to their new corner r
            // alone. In the face 1 2 3 4 the triangle 1 2 3 serves vertices 1, 2 and 3, and the
            // triangle 1 3 4 serves vertex 4, so the face counts once at each corner.
            for (int t = j == 2 ? 0 : 2; t < 3; ++t) {
                for (int c = 0; c < 3; ++c) vn[static_cast<size_t>(c) * nv + targets[t]] += nrm[c];
                ++counts[targets[t]];
            }
        }
    }
    for (int k = 0; k < nv; ++k)
        for (int c = 0; c < 3; ++c) {
            double &e = vn[static_cast<size_t>(c) * nv + k];
            // The count guards the division; a vertex in no usable face gets NaN, which is
            // distinct from a computed zero normal.
            e = counts[k] ? e / counts[k] : NAN;
        }
}

namespace {

void patch_ComputeNormals(GObject *o) {
    PatchData *pd = patch_data(o);
    const int nv = patch_Rows(pd->vertices), nf = patch_Rows(pd->faces);
    // Read before the normals are stored, so that the raw write further down puts back the mode
    // that was in force on entry.
    const int mode = ggo_NormalMode(o);
    vxArray *vn = vxCreateDoubleMatrix(static_cast<size_t>(nv), 3, vxREAL);
    vxArray *fn = vxCreateDoubleMatrix(static_cast<size_t>(nf), 3, vxREAL);
    if (pd->vertices && pd->faces)
        patch_NormalsOf(vxGetPr(pd->vertices), nv, patch_Cols(pd->vertices), vxGetPr(pd->faces), nf,
                        patch_Cols(pd->faces), vxGetPr(vn), vxGetPr(fn));
    sgo_VertexNormals(o, vn);
    sgo_auxnormals(o, fn);
    sgo_NormalMode_raw(o, mode); /* computing never makes the normals manual */
    vxDestroyArray(vn);
    vxDestroyArray(fn);
}

/* ================================================================ methods */

TransformResult *patch_Transform(GObject *o, void *slotArg, void *recordsArg) {
    PatchData *pd = patch_data(o);
    GObject *axes = get_parent_axes(o);
    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    auto *result = static_cast<TransformResult *>(utCalloc(1, sizeof(TransformResult)));
    // Holds x, y and depth for each vertex; the extra triple keeps the request above zero bytes
    // for a patch without vertices.
    auto *points = static_cast<double *>(utMalloc(sizeof(double) * 3 * (static_cast<size_t>(nv) + 1)));
    result->first = points;
    if (nv > 0 && vc >= 2) {
        const double *v = vxGetPr(pd->vertices);
        // The columns of Vertices follow one another, so y starts nv numbers after x and z another
        // nv later; a null z stands for two-column vertices.
        gs_data3_to_pixel_array(v, v + nv, vc == 3 ? v + 2 * static_cast<size_t>(nv) : nullptr, axes, points, nv);
    }
    const vxArray *cd = pd->faceVertexCData;
    if (cd && patch_Rows(cd) > 0 && patch_Cols(cd) > 0)
        result->second = plot_ColormapPositions(vxGetPr(cd), patch_Rows(cd), 1, axes, pd->cdataMapping);
    else
        result->second = utCalloc(static_cast<size_t>(nv) + 1, sizeof(double));

    double extent[4];
    real_points_extent(reinterpret_cast<const PixelRecord *>(points), extent, nv);
    GObject *figure = get_parent_figure(o);
    const double ppp = wm_PixelsPerPoint(figure ? gf_window(figure) : nullptr);
    double m = 0;
    // Size and width are in points, hence the factor. At 1 pixel per point a marker of 6 gives 7,
    // and a line width of 2 adds 3 for a margin of 10; a line of width 1 or less adds nothing.
    if (pd->marker != kMarkerNone) m = ppp * pd->markerSize + 1;
    if (pd->lineWidth > 1) m = ppp * pd->lineWidth + 1 + m;
    if (m > 0) extent[0] -= m, extent[1] -= m, extent[2] += m, extent[3] += m;
    pd->pixelMargin = static_cast<int32_t>(m);
    // The far edges move out by one, so a patch whose points share one x or one y still has an
    // extent in that direction.
    extent[2] += 1, extent[3] += 1;
    Rect bounds;
    RealRect_to_Rect(&bounds, extent[0], extent[1], extent[2], extent[3]);
    sgo_bounds(o, &bounds);

    /* Painter's keys: the largest x of each face; a face that names a
     * vertex it has not, or one without a projection, is never drawn. */
    if (auto *records = plot_SinkRecords(recordsArg, patch_Rows(pd->faces))) {
        // The slot number travels inside the pointer argument and is copied into each face's
        // record.
        const int slot = static_cast<int>(reinterpret_cast<intptr_t>(slotArg));
        const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
        const double *faces = nf ? vxGetPr(pd->faces) : nullptr;
        for (int f = 0; f < nf; ++f) {
            double key = -INFINITY;
            for (int j = 0; j < nc; ++j) {
                const double e = faces[static_cast<size_t>(j) * nf + f];
                if (std::isnan(e)) break;
                // Written as a negated range test so that infinite entries fail it too; -32768 in
                // x marks a point that has no projection. Either one discards the key gathered so
                // far: corners at x = 10, 40, 25 give the key 40, but one unprojected corner makes
                // it minus infinity.
                if (!(e >= 1 && e <= nv) || points[3 * (static_cast<size_t>(e) - 1)] == -32768.0) {
                    key = -INFINITY;
                    break;
                }
                key = std::fmax(key, points[3 * (static_cast<size_t>(e) - 1)]);
            }
            records[f] = PaintPrimitive{slot, key, f};
        }
    }
    return result;
}

// Decides whether the patch can be drawn and, whatever the answer, renews the selection handles.
// The tests stop at the first failure, so at most one message is issued, and none when warn is 0.
bool patch_OkToRender(GObject *o, int warn) {
    PatchData *pd = patch_data(o);
    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    const int m = patch_Rows(pd->faceVertexCData), a = patch_Rows(pd->faceVertexAlphaData);
    const int fc = pd->faceColor.mode, ec = pd->edgeColor.mode;
    bool ok = false;
    auto refuse = [&](PlotMsg msg, auto... args) {
        if (warn) plotWarning(msg, args...);
        return false;
    };
    auto check = [&]() -> bool {
        // An invisible patch is refused without a message, before its data are looked at.
        if (!ggo_visible(o)) return false;
        if (vc != 2 && vc != 3) {
            if (nv > 0 && warn) plotWarning(PlotMsg::VerticesColumnsNotRendering);
            return false;
        }
        const double *faces = nf ? vxGetPr(pd->faces) : nullptr;
        // NaN passes because it ends a short face; infinities fail one of the two comparisons.
        // Later code may therefore rely on the face entries that are not NaN lying in 1..nv.
        for (size_t i = 0, n = static_cast<size_t>(nf) * nc; i < n; ++i)
            if (!std::isnan(faces[i]) && (faces[i] < 1 || faces[i] > nv)) return refuse(PlotMsg::FacesOutOfRange);
        if (nv == 0 || nc == 0) return false;
        if (fc == kColorFlat) {
            if (m == 0 || patch_Cols(pd->faceVertexCData) == 0) return refuse(PlotMsg::FlatCDataEmpty);
            // Flat colours come one per face, one for the whole patch or one per vertex. With 4
            // vertices and 2 faces, 1, 2 or 4 rows pass and 3 are refused.
            if (m != nf && m != 1 && m != nv) return refuse(PlotMsg::FlatCDataLength, m, nv, nf);
        }
        GObject *figure = get_parent_figure(o);
        // Renderer number 0 is the painter's engine, which draws colour indices and has no path
        // for RGB rows.
        if (pd->trueColor && figure && get_figure_Renderer(figure) == 0) return refuse(PlotMsg::PatchRGBPainters);
        if ((fc == kColorInterp || ec == kColorInterp) && m != nv) return refuse(PlotMsg::InterpColorData);
        // A flat edge takes the colour of the vertex it starts from, so one colour per face does
        // not suffice here as it does for flat faces.
        if (ec == kColorFlat && m != nv) return refuse(PlotMsg::FlatEdgeCDataLength, m, nv);
        const int fa = pd->faceAlpha.mode, ea = pd->edgeAlpha.mode;
        if (fa == kAlphaFlat || ea == kAlphaFlat) {
            if (a == 0) return refuse(PlotMsg::FlatAlphaEmpty);
            if (a != nf && a != 1 && a != nv) return refuse(PlotMsg::FlatAlphaLength, a, nv, nf);
        }
        if ((fa == kAlphaInterp || ea == kAlphaInterp) && a != nv) return refuse(PlotMsg::InterpAlphaData);
        const int mf = pd->markerFaceColor.mode, me = pd->markerEdgeColor.mode;
        // An automatic marker edge follows the patch's own edge colour, and so needs colours per
        // vertex whenever that edge is flat or interpolated.
        if ((mf == kColorFlat || me == kColorFlat ||
             (me == kColorAuto && (ec == kColorFlat || ec == kColorInterp))) &&
            m != nv)
            return refuse(PlotMsg::MarkerFlatColorData);
        GObject *axes = get_parent_axes(o);
        // Normals matter only under lights. Missing vertex normals are then refused, whereas
        // missing face normals are accepted and checked for size just when present.
        if (axes && get_axis_numlights(axes) > 0) {
            const vxArray *vn = ggo_VertexNormals(o);
            const vxArray *fn = ggo_auxnormals(o);
            if (!vn) return refuse(PlotMsg::NormalsNoMemory);
            if (vxGetNumberOfDimensions(vn) != 2) return refuse(PlotMsg::PatchNormals2D);
            if (patch_Rows(vn) != nv || patch_Cols(vn) != 3) return refuse(PlotMsg::PatchNormalsSize);
            if (fn && vxGetNumberOfDimensions(fn) != 2) return refuse(PlotMsg::PatchNormals2D);
            if (fn && (patch_Rows(fn) != nf || patch_Cols(fn) != 3)) return refuse(PlotMsg::PatchFaceNormalsSize);
        }
        sgo_nprims(o, nf);
        return true;
    };
    ok = check();
    // Cleared before the selection is looked at, so that a patch refused or deselected since the
    // last call keeps no old handles.
    sgo_selectionhandles(o, nullptr);
    if (ok && ggo_selected(o) && ggo_selectionhighlight(o)) {
        PatchData *pd = patch_data(o);
        const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
        // patch_SelectionHandleRows writes without a bound of its own and expects room for max(nv,
        // 16) rows.
        std::vector<int> rows(static_cast<size_t>(std::max(nv, 16)));
        const int n = patch_SelectionHandleRows(o, rows.data());
        SelectionHandleSet *set = newSelectionHandleSet(o, nv <= 16 ? std::min(16, nv) : 10);
        const double *v = vxGetPr(pd->vertices);
        for (int k = 0; k < n; ++k) {
            const size_t r = static_cast<size_t>(rows[k]);
            set->AddDataPoint(v[r], v[nv + r], vc > 2 ? v[2 * static_cast<size_t>(nv) + r] : 0.0);
        }
        sgo_selectionhandles(o, set);
    }
    return ok;
}

}  // namespace

// k has to be at least 2, since the step divides by k - 1. For 100 vertices and k = 5 the step is
// 25 and the loop gives 0, 25, 50 and 75; the last vertex, 99, is then added. With fewer vertices
// than k the step stays at 1.
int patch_HandlesAtVertices(int nv, int k, int *rows) {
    const int step = std::max(1, nv / (k - 1));
    int n = 0;
    for (int t = 0; t < nv && n < std::min(k, nv); t += step) rows[n++] = t;
    if (n > 0 && rows[n - 1] != nv - 1) rows[n++] = nv - 1;
    return n;
}

int patch_SelectionHandleRows(GObject *o, int *rows) {
    PatchData *pd = patch_data(o);
    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    if (nv <= 16) return patch_HandlesAtVertices(nv, 16, rows);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    const double *faces = nf ? vxGetPr(pd->faces) : nullptr, *v = vxGetPr(pd->vertices);
    // Stored as a minimum and maximum per axis. Exact comparison works because
    // patch_ComputeDataLimits takes its limits from these same coordinates.
    const double *lim = ggo_datalimits(o);
    std::vector<uint8_t> seen(static_cast<size_t>(nv), 0);
    int n = 0;
    for (int f = 0; f < nf; ++f)
        for (int j = 0; j < nc; ++j) {
            const double e = faces[static_cast<size_t>(j) * nf + f];
            if (!std::isfinite(e)) break;
            if (e < 1 || e > nv) continue;
            const size_t k = static_cast<size_t>(e) - 1;
            if (seen[k]) continue;
            // Marked before the coordinates are tested, so a vertex shared by several faces is
            // examined once and cannot get two handles.
            seen[k] = 1;
            bool finite = true, extreme = false;
            for (int a = 0; a < vc; ++a) {
                const double x = v[static_cast<size_t>(a) * nv + k];
                finite = finite && std::isfinite(x);
                extreme = extreme || x == lim[2 * a] || x == lim[2 * a + 1];
            }
            if (finite && extreme) rows[n++] = static_cast<int>(k);
        }
    return n;
}

namespace {

// Gathers the projected corners of face f into a new polygon, which passes to the caller. A face
// number out of range gives a count of 0. Unlike the hit test, a corner that has no projection is
// dropped and the others stay: four corners with one missing yield three.
SubobjPoly *patch_GetSubobjPoly(GObject *o, int f, void *transformResult) {
    PatchData *pd = patch_data(o);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces), nv = patch_Rows(pd->vertices);
    SubobjPoly *poly = newSubobjPoly(std::max(nc, 1));
    int kept = 0;
    if (f >= 0 && f < nf) {
        const double *faces = vxGetPr(pd->faces);
        const double *points = static_cast<const double *>(static_cast<TransformResult *>(transformResult)->first);
        for (int j = 0; j < nc; ++j) {
            const double e = faces[static_cast<size_t>(j) * nf + f];
            if (std::isnan(e)) break;
            if (!(e >= 1 && e <= nv)) continue;
            const double *p = points + 3 * (static_cast<size_t>(e) - 1);
            if (p[0] == -32768.0) continue;
            poly->x[kept] = p[0], poly->y[kept] = p[1], poly->z[kept] = p[2];
            ++kept;
        }
    }
    poly->count = kept;
    return poly;
}

/* A face with a missing vertex, or one that names a vertex the patch has
 * not, is never hit. */
bool hit_faces(GObject *o, const double *points, Point pt) {
    PatchData *pd = patch_data(o);
    const int nv = patch_Rows(pd->vertices);
    // Triangles left by the last drawing decide alone when present; the faces are not tried after
    // them. Their vertex numbers are used unchecked, which holds because each change of Faces or
    // Vertices discards them.
    if (pd->hitTriangleCount > 0 && pd->hitTriangles) {
        for (int t = 0; t < pd->hitTriangleCount; ++t) {
            int poly[6];
            double depth = 0;
            const int32_t *tri = pd->hitTriangles + 3 * t;
            for (int c = 0; c < 3; ++c) {
                const double *p = points + 3 * static_cast<size_t>(tri[c]);
                poly[2 * c] = static_cast<int>(std::trunc(p[0])), poly[2 * c + 1] = static_cast<int>(std::trunc(p[1]));
                depth += p[2];
            }
            if (geoPtInPolygon(poly, 3, pt.h, pt.v)) {
                // The first triangle that contains the point wins, in storage order and not by
                // depth; its mean corner depth is recorded as the depth of the hit.
                sgo_hitz(o, depth / 3);
                return true;
            }
        }
        return false;
    }
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    const double *faces = nf ? vxGetPr(pd->faces) : nullptr;
    std::vector<int> poly(2 * static_cast<size_t>(nc));
    for (int f = 0; f < nf; ++f) {
        int n = 0;
        double depth = 0;
        bool usable = true;
        for (int j = 0; j < nc && usable; ++j) {
            const double e = faces[static_cast<size_t>(j) * nf + f];
            if (std::isnan(e)) break;
            if (!(e >= 1 && e <= nv)) usable = false;
            else {
                const double *p = points + 3 * (static_cast<size_t>(e) - 1);
                if (p[0] == -32768.0) usable = false;
                poly[2 * n] = utDbl2Int(p[0]), poly[2 * n + 1] = utDbl2Int(p[1]);
                depth += p[2];
                ++n;
            }
        }
        // The test for n = 0 covers a face that begins with NaN, for which the mean depth below
        // would divide by zero.
        if (!usable || n == 0) continue;
        if (geoPtInPolygon(poly.data(), n, pt.h, pt.v)) {
            sgo_hitz(o, depth / n);
            return true;
        }
    }
    return false;
}

// Answers in two stages: overlap with the bounds settles a real rectangle, while a point goes on
// to the exact test against the projected faces.
bool patch_ObjectInRect(GObject *o, const Rect *r) {
    /* A point is a rectangle of one pixel to the intersection tests. */
    Rect cut, query = *r;
    query.bottom = std::max(query.bottom, query.top + 1), query.right = std::max(query.right, query.left + 1);
    // A clipped patch cannot be hit outside the plot area of its axes, even where its bounds reach
    // further.
    if (ggo_clipping(o)) {
        GObject *axes = get_parent_axes(o);
        if (axes) {
            const Rect plot = *get_axis_smallbounds(axes);
            if (!guiSectRect(&query, &plot, &cut)) return false;
        }
    }
    if (!guiSectRect(&query, ggo_bounds(o), &cut)) return false;
    if (r->top != r->bottom || r->left != r->right) return true;
    // The hit test needs the points alone, so no record sink is given and -1 fills the slot. The
    // result belongs to this method and is freed after the test.
    TransformResult *t = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
    Point pt;
    // Point holds 16-bit coordinates; without the clamp 40000 would wrap to -25536 instead of
    // stopping at 32767.
    pt.h = static_cast<int16_t>(std::clamp(r->left, -32768, 32767));
    pt.v = static_cast<int16_t>(std::clamp(r->top, -32768, 32767));
    const bool hit = hit_faces(o, static_cast<const double *>(t->first), pt);
    goFreeTransformResult(t);
    return hit;
}

// The arrays and colours are reached through the private record, so the record itself has to go
// last. A patch without a record has nothing to release.
void patch_Destroy(GObject *o) {
    PatchData *pd = patch_data(o);
    if (!pd) return;
    vxDestroyArray(pd->faces);
    vxDestroyArray(pd->vertices);
    vxDestroyArray(pd->faceVertexCData);
    vxDestroyArray(pd->faceVertexAlphaData);
    clear_VertexNormals(o);
    clear_auxnormals(o);
    utFree(pd->hitTriangles);
    plot_FreeEnumColor(o, &pd->edgeColor);
    plot_FreeEnumColor(o, &pd->faceColor);
    plot_FreeEnumColor(o, &pd->markerEdgeColor);
    plot_FreeEnumColor(o, &pd->markerFaceColor);
    goFreePrivateRecord(o);
}

/* ============================================================== the class */

void patch_methods(ClassMethods *m) {
    setTransformMethod(m, patch_Transform);            /* 0 */
    setDestroyMethod(m, patch_Destroy);                /* 1 */
    setObjectInRectMethod(m, patch_ObjectInRect);      /* 2 */
    setComputeNormalsMethod(m, patch_ComputeNormals);  /* 3 */
    setRenderMethod(m, patch_Render);                  /* 7 */
    setZbufferRenderMethod(m, patch_ZbufferRender);    /* 8 */
    setOkToRenderMethod(m, patch_OkToRender);          /* 9 */
    setGetSubobjPolyMethod(m, patch_GetSubobjPoly);    /* 10 */
    patch_LinkNormalRecords();
}

// One class description serves the whole program. The property records are built at run time, so
// the list is copied in on the first call and left alone afterwards.
GraphicsClass &patch_class() {
    static GraphicsClass cls{&PATCH_object, {0, nullptr}, sizeof(PatchData), patch_methods, nullptr};
    if (!cls.list.records) cls.list = *patch_PropertyList();
    return cls;
}

}  // namespace

HObject *new_patch_object() {
    GObject *o = goNewClassObject(patch_class());
    // These limits, the single primitive and the flat mark agree with the default triangle (0,1),
    // (1,1), (0,0), so they hold before a data setter has run.
    plot_SetLimits(o, 0, 0, 1, 0, 0);
    plot_SetLimits(o, 1, 0, 1, 0, 0);
    plot_SetLimits(o, 2, 0, 0, 0, 0);
    sgo_nprims(o, 1);
    sgo_flat2d(o, true);
    return asHObject(o);
}

void register_patch_class() { goPublishClass(patch_class(), defaultParentAxes); }

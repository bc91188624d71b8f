/* surface_render.cpp — the surface's per-frame methods other than the
 * z-buffer drawing: the projection of the grid to pixels, the painter's
 * drawing triangle by triangle, sub-object polygons, the hit test, and the
 * vertex and face normals.
 *
 * Divisions: grid numbering; normals; projection; sub-object polygons; the
 * hit test; painter's drawing.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "figure/figure_render_services.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "plotobj/plot_records.h"
#include "plotobj/surface_data.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "render/painters.h"
#include "ut.h"
#include "vx.h"

/* ======================================================== grid numbering */

int surface_TriangleVertex(int p, int corner, int M, int N) {
    // First triangles carry their quad's own index k = j*M + i, whose largest value is (N-1)*M -
    // 2, so the second triangles start one past it. With M = N = 3, seconds is 5: the first
    // triangles are 0, 1, 3, 4 and the second 5, 6, 8, 9. Numbers with i = M - 1, such as 2 and 7,
    // belong to no quad. surface_Transform, render_triangle and surface_Render repeat this formula
    // and have to change with it.
    const int seconds = (N - 1) * M - 1;
    const bool first = p < seconds;
    const int k = first ? p : p - seconds;
    switch (corner) {
    case 0: return k;
    // Both triangles share the diagonal from (i, j) to (i+1, j+1); only this middle corner
    // differs, the next column for a first triangle and the next row for a second.
    case 1: return first ? k + M : k + 1;
    case 2: return k + M + 1;
    default: return k;
    }
}

int clampToShortPixel(double v) {
    // The range is tested before the cast because converting a double that int cannot hold is
    // undefined. Truncation goes toward zero, so 12.9 gives 12 and -12.9 gives -12. NaN fails both
    // comparisons and comes out as -32768.
    if (v >= -31768.0 && v <= 31767.0) return static_cast<int>(std::trunc(v));
    return v > 31767.0 ? 31767 : -31768;
}

/* ================================================================ normals */

void surface_NormalsOf(const double *x, int nx, const double *y, int ny, const double *z, int M, int N, double *vn,
                       double *fn) {
    const size_t T = static_cast<size_t>(M) * N;
    // Normals are stored by component: T x values, then T y, then T z. They start at zero because
    // add() accumulates into them.
    std::fill(vn, vn + 3 * T, 0.0);
    // Two triangles for each of the (M-1)*(N-1) quads. The M > 0 and N > 0 test keeps an empty
    // grid from turning a negative factor into a huge size_t.
    const size_t F = (M > 0 && N > 0) ? static_cast<size_t>(2 * M - 2) * (N - 1) : 0;
    if (fn) std::fill(fn, fn + 3 * F, 0.0);
    const bool xVector = nx == N && !(nx == static_cast<int>(T) && T != static_cast<size_t>(N));
    const bool yVector = ny == M && !(ny == static_cast<int>(T) && T != static_cast<size_t>(M));
    // Coordinates may be one per column (x), one per row (y) or one per grid point. With other
    // lengths, or a grid without a quad, the loop is skipped: vertex normals all end as NaN and
    // face normals stay zero.
    const bool fit = (xVector || nx == static_cast<int>(T)) && (yVector || ny == static_cast<int>(T)) && M > 1 && N > 1;
    std::vector<int> counts(T, 0);
    if (fit) {
        // Grid data are column-major, so row i of column j is at j*M + i; a vector x is indexed by
        // the column and a vector y by the row.
        auto point = [&](int i, int j, double out[3]) {
            const size_t k = static_cast<size_t>(j) * M + i;
            out[0] = xVector ? x[j] : x[k];
            out[1] = yVector ? y[i] : y[k];
            out[2] = z[k];
        };
        // Sums one face normal into a vertex and counts it, so that the last loop can divide by
        // the number of faces that really contributed.
        auto add = [&](int i, int j, const double n[3]) {
            const size_t k = static_cast<size_t>(j) * M + i;
            for (int c = 0; c < 3; ++c) vn[c * T + k] += n[c];
            ++counts[k];
        };
        for (int j = 0; j < N - 1; ++j)
            for (int i = 0; i < M - 1; ++i) {
                double P[4][3];
                point(i, j, P[0]), point(i + 1, j, P[1]), point(i + 1, j + 1, P[2]), point(i, j + 1, P[3]);
                // One NaN or infinite coordinate drops both triangles of the quad, even the one
                // that does not touch the bad corner. Their face normals keep the initial zeros
                // and their vertices get nothing from this quad.
                bool finite = true;
                for (auto &p : P)
                    for (double c : p) finite = finite && std::isfinite(c);
                if (!finite) continue;
                double a[3], b[3], c[3];
                // Edge vectors from P0 to the other three corners; b is the diagonal that both
                // triangles share.
                for (int t = 0; t < 3; ++t) a[t] = P[1][t] - P[0][t], b[t] = P[2][t] - P[0][t], c[t] = P[3][t] - P[0][t];
                /* n1 = b x a, n2 = c x b: for increasing X and Y both point toward +z. */
                const double n1[3] = {b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2], b[0] * a[1] - b[1] * a[0]};
                // Neither product is normalised: its length is twice the triangle's area, so
                // larger triangles weigh more in a vertex's mean. For a unit quad in the plane z =
                // 0 with x = j and y = i, a = (0,1,0), b = (1,1,0) and c = (1,0,0), and both
                // normals are (0,0,1).
                const double n2[3] = {c[1] * b[2] - c[2] * b[1], c[2] * b[0] - c[0] * b[2], c[0] * b[1] - c[1] * b[0]};
                if (fn) {
                    // Quads are numbered without gaps here, unlike the triangle numbers: rows 2q
                    // and 2q + 1 hold the quad's first and second normal. The z-buffer drawing
                    // reads face normals by this same row rule.
                    const size_t q = static_cast<size_t>(j) * (M - 1) + i;
                    for (int t = 0; t < 3; ++t) fn[t * F + 2 * q] = n1[t], fn[t * F + 2 * q + 1] = n2[t];
                }
                // P0 and P2 lie on the diagonal and receive both normals, P1 and P3 one each. An
                // interior vertex with four finite quads around it therefore averages six normals.
                add(i, j, n1), add(i + 1, j, n1), add(i + 1, j + 1, n1);
                add(i, j, n2), add(i + 1, j + 1, n2), add(i, j + 1, n2);
            }
    }
    // The sums become means. A vertex that no finite quad touched has a count of zero and is set
    // to NaN instead of being divided by zero.
    for (size_t k = 0; k < T; ++k)
        for (int c = 0; c < 3; ++c) vn[c * T + k] = counts[k] ? vn[c * T + k] / counts[k] : NAN;
}

// Builds both normal arrays from the object's current data and stores them on the object.
// surface_NormalsOf does the arithmetic; this method sizes the arrays, shapes them and keeps the
// normal mode as it was.
void surface_ComputeNormals(GObject *o) {
    SurfaceData *d = surface_data(o);
    const int M = surface_Rows(d->zData), N = surface_Cols(d->zData);
    // Has to equal the F that surface_NormalsOf works out for itself, since that function writes 3
    // * F values into fn.
    const size_t F = (M > 0 && N > 0) ? static_cast<size_t>(2 * M - 2) * (N - 1) : 0;
    // Read before the setters below run, so that the mode in force on entry can be put back after
    // them.
    const int mode = ggo_NormalMode(o);
    vxArray *vn = vxCreateDoubleMatrix(static_cast<size_t>(M) * N, 3, vxREAL);
    vxArray *fn = vxCreateDoubleMatrix(F, 3, vxREAL);
    if (M > 0 && N > 0 && d->xData && d->yData)
        surface_NormalsOf(vxGetPr(d->xData), static_cast<int>(vxGetNumberOfElements(d->xData)), vxGetPr(d->yData),
                          static_cast<int>(vxGetNumberOfElements(d->yData)), vxGetPr(d->zData), M, N, vxGetPr(vn),
                          vxGetPr(fn));
    // The T by 3 matrix becomes M by N by 3 without moving a value, because each component already
    // fills one column-major plane.
    const size_t dims[3] = {static_cast<size_t>(M), static_cast<size_t>(N), 3};
    vxSetDimensions(vn, 3, dims);
    sgo_VertexNormals(o, vn);
    sgo_auxnormals(o, fn);
    sgo_NormalMode_raw(o, mode); /* computing never makes the normals manual */
    vxDestroyArray(vn);
    vxDestroyArray(fn);
}

/* ============================================================= projection */

namespace {

/* The colour table of the figure the last Transform was for: read by the
 * painter's drawing that follows it. */
ColortablePtr g_colourTable = nullptr;

// Declared early because surface_Transform has to drop the painter's cached context, which is
// defined further down with the drawing code.
void dropTriangleContext();

// True for a two-dimensional array with a single row or column, which includes a scalar; a null
// pointer gives false.
bool is_vector(const vxArray *a) { return a && vxGetNumberOfDimensions(a) == 2 && (vxGetM(a) == 1 || vxGetN(a) == 1); }

/* An M x N array of a vector: X(j) down column j, or Y down every column. */
double *expand(const vxArray *v, int M, int N, bool alongColumns) {
    // The caller owns the block and releases it with utFree. The spare double keeps the request
    // above zero bytes for an empty grid.
    auto *out = static_cast<double *>(utMalloc(sizeof(double) * (static_cast<size_t>(M) * N + 1)));
    const double *p = vxGetPr(v);
    const int count = static_cast<int>(vxGetNumberOfElements(v));
    // A vector shorter than the grid reads as NaN past its end, so the points without a coordinate
    // are passed on as NaN and nothing is read out of bounds.
    auto at = [&](int idx) { return idx < count ? p[idx] : NAN; };
    for (int j = 0; j < N; ++j) {
        double *column = out + static_cast<size_t>(j) * M;
        if (alongColumns) {
            std::fill(column, column + M, at(j));
        } else if (j == 0) {
            // Only the first column is looked up value by value; the later ones are copies of it.
            for (int i = 0; i < M; ++i) column[i] = at(i);
        } else {
            std::copy(out, out + M, column);
        }
    }
    return out;
}

}  // namespace

// Projects the grid and returns a result that holds the pixel points in first and the colormap
// positions in second. On the way it fills the painter's primitive records when a sink is given,
// and updates the object's bounds and pixel margin. Null means there is nothing to draw, and
// callers have to test for it.
TransformResult *surface_Transform(GObject *o, void *slotArg, void *recordsArg) {
    SurfaceData *d = surface_data(o);
    GObject *axes = get_parent_axes(o);
    GObject *figure = get_parent_figure(o);
    const int M = surface_Rows(d->zData), N = surface_Cols(d->zData);
    if (M * N < 1) return nullptr;
    const size_t T = static_cast<size_t>(M) * N;
    // A vector passes whatever its length, since expand pads it with NaN. A full matrix is read in
    // place and so needs at least T values.
    if (static_cast<int>(vxGetNumberOfElements(d->xData)) < (is_vector(d->xData) ? 0 : static_cast<int>(T)) ||
        static_cast<int>(vxGetNumberOfElements(d->yData)) < (is_vector(d->yData) ? 0 : static_cast<int>(T)))
        return nullptr; /* data that do not fit are never drawn */

    // Zeroed memory leaves second null when no positions are made, as for RGB or empty CData; the
    // drawing code tests for that.
    auto *result = static_cast<TransformResult *>(utCalloc(1, sizeof(TransformResult)));
    double *ex = nullptr, *ey = nullptr;
    const double *x = vxGetPr(d->xData), *y = vxGetPr(d->yData);
    if (is_vector(d->xData)) x = ex = expand(d->xData, M, N, true);
    if (is_vector(d->yData)) y = ey = expand(d->yData, M, N, false);
    // Three doubles for each grid point: horizontal pixel, vertical pixel and depth. Readers
    // recognise a point that could not be placed by -32768 in the first of them.
    auto *points = static_cast<double *>(utMalloc(sizeof(double) * 3 * T));
    gs_data3_to_pixel_array(x, y, vxGetPr(d->zData), axes, points, static_cast<int>(T));
    utFree(ex);
    utFree(ey);
    result->first = points;

    // Only two-dimensional CData is mapped through the colormap; three-dimensional CData holds
    // colours itself and leaves second null.
    if (d->cData && vxGetNumberOfDimensions(d->cData) == 2 && !vxIsEmpty(d->cData)) {
        vxArray *c = vxMustBeFullDouble(d->cData);
        const int Mc = static_cast<int>(vxGetM(c)), Nc = static_cast<int>(vxGetN(c));
        double *positions = plot_ColormapPositions(vxGetPr(c), Mc, Nc, axes, d->cdataMapping);
        // The conversion can hand back the object's own array, which must not be destroyed here;
        // only a separate copy is released.
        if (c != d->cData) vxDestroyArray(c);
        if (d->faceColor.mode == kColorTexture) {
            /* The painter's texture reads whole colormap rows, column by
             * column and 1-based: kept after the positions. */
            const size_t n = static_cast<size_t>(Mc) * Nc;
            // One block holds both forms, the row-major positions first and the texture indices
            // from offset n, so that the result still carries a single pointer.
            auto *both = static_cast<double *>(utMalloc(sizeof(double) * 2 * n + sizeof(double)));
            std::copy(positions, positions + n, both);
            for (int r = 0; r < Mc; ++r)
                for (int q = 0; q < Nc; ++q) {
                    const double v = positions[static_cast<size_t>(r) * Nc + q];
                    // Turns the row-major entry r*Nc + q into the column-major q*Mc + r and makes
                    // it a one-based row: position 4.7 gives 5. A missing position becomes NaN.
                    both[n + static_cast<size_t>(q) * Mc + r] = v == -32768.0 ? NAN : std::trunc(v) + 1;
                }
            utFree(positions);
            positions = both;
        }
        result->second = positions;
    }

    // A sink is optional. When there is one it needs room for two records per quad, numbered k and
    // k + seconds so that render_triangle can decode them later.
    if (auto *records = plot_SinkRecords(recordsArg, 2 * (M - 1) * (N - 1))) {
        // The slot number travels inside the pointer argument; it is not an address.
        const int slot = static_cast<int>(reinterpret_cast<intptr_t>(slotArg));
        const int seconds = (N - 1) * M - 1;
        int r = 0;
        for (int j = 0; j < N - 1; ++j)
            for (int i = 0; i < M - 1; ++i) {
                const int k = j * M + i;
                auto px = [&](int v) { return points[3 * static_cast<size_t>(v)]; };
                records[r++] = PaintPrimitive{slot, std::max({px(k), px(k + M), px(k + M + 1)}), k};
                records[r++] = PaintPrimitive{slot, std::max({px(k), px(k + 1), px(k + M + 1)}), k + seconds};
            }
    }

    double extent[4];
    real_points_extent(reinterpret_cast<const PixelRecord *>(points), extent, static_cast<int>(T));
    const double ppp = wm_PixelsPerPoint(figure ? gf_window(figure) : nullptr);
    double m = 0;
    // Markers and thick lines reach past the projected points, so the box grows on all sides. At 2
    // pixels per point, a marker size of 6 gives 13 and a line width of 2 adds 5, a margin of 18
    // pixels.
    if (d->marker != kMarkerNone) m = ppp * d->markerSize + 1;
    if (d->lineWidth > 1) m += ppp * d->lineWidth + 1;
    if (m > 0) extent[0] -= m, extent[1] -= m, extent[2] += m, extent[3] += m;
    d->pixelMargin = static_cast<int32_t>(m);
    Rect bounds;
    // The additional pixel on the far sides keeps the box of a single point, or of a straight
    // horizontal or vertical surface, from having no extent.
    RealRect_to_Rect(&bounds, extent[0], extent[1], extent[2] + 1, extent[3] + 1);
    sgo_bounds(o, &bounds);
    g_colourTable = nullptr;
    (void)g_colourTable;
    // The context is keyed by object and result address, and a new result can land at the address
    // of a freed one. Without this call the next drawing could take stale clipping, window or
    // target data for current.
    dropTriangleContext();
    return result;
}

/* ======================================================= sub-object polygons */

void subobjPoly_Collapse(SubobjPoly *p) {
    // Compares exactly, in all three coordinates: points that share a pixel but differ in depth
    // stay separate.
    auto same = [p](int a, int b) { return p->x[a] == p->x[b] && p->y[a] == p->y[b] && p->z[a] == p->z[b]; };
    const bool s01 = same(0, 1), s02 = same(0, 2), s12 = same(1, 2);
    if (s01 && s12) p->count = 1;
    else if (s01) {
        // With corners A, A, B the third moves into the second place, giving A, B. When the third
        // corner is itself the repeat, lowering the count is enough.
        p->x[1] = p->x[2], p->y[1] = p->y[2], p->z[1] = p->z[2];
        p->count = 2;
    } else if (s02 || s12) p->count = 2;
    else p->count = 3;
}

// Returns a new polygon with the projected corners of one triangle, reduced to a segment or a
// point when corners coincide. The part number is not checked, so it has to be one that names a
// real triangle.
SubobjPoly *surface_GetSubobjPoly(GObject *o, int part, void *transformResult) {
    SurfaceData *d = surface_data(o);
    const int M = surface_Rows(d->zData), N = surface_Cols(d->zData);
    const auto *points = static_cast<const double *>(static_cast<TransformResult *>(transformResult)->first);
    SubobjPoly *poly = newSubobjPoly(3);
    for (int c = 0; c < 3; ++c) {
        const double *p = points + 3 * static_cast<size_t>(surface_TriangleVertex(part, c, M, N));
        poly->x[c] = p[0], poly->y[c] = p[1], poly->z[c] = p[2];
    }
    poly->count = 3;
    subobjPoly_Collapse(poly);
    return poly;
}

/* ============================================================ the hit test */

/* Of all triangles under a point the nearest one gives the hit depth, so
 * a self-overlapping surface reports what the viewer sees. */
bool surface_ObjectInRect(GObject *o, const Rect *r) {
    Rect cut, query = *r;
    // An empty rectangle would intersect nothing, so a point query is widened to one pixel for the
    // bounds test.
    query.bottom = std::max(query.bottom, query.top + 1), query.right = std::max(query.right, query.left + 1);
    if (!guiSectRect(&query, ggo_bounds(o), &cut)) return false;
    // A rectangle with any extent counts as a hit once it meets the bounding box, and no hit depth
    // is set. Only a point query goes on to the triangles.
    if (r->top != r->bottom || r->left != r->right) return true;
    SurfaceData *d = surface_data(o);
    const int M = surface_Rows(d->zData), N = surface_Cols(d->zData);
    // The points are projected afresh for the query, with slot -1 and no sink since no primitives
    // are wanted.
    TransformResult *t = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
    if (!t) return false;
    const auto *points = static_cast<const double *>(t->first);
    Point pt;
    // Clamped first, because narrowing a larger value to 16 bits would wrap it to a different
    // place on the screen.
    pt.h = static_cast<int16_t>(std::clamp(r->left, -32768, 32767));
    pt.v = static_cast<int16_t>(std::clamp(r->top, -32768, 32767));
    bool hit = false;
    double nearest = INFINITY;
    auto test = [&](const int v[3]) {
        int poly[6];
        double sum = 0;
        for (int c = 0; c < 3; ++c) {
            const double *p = points + 3 * static_cast<size_t>(v[c]);
            // A triangle with an unplaced corner is not tested at all.
            if (p[0] == -32768.0) return;
            poly[2 * c] = static_cast<int>(std::trunc(p[0])), poly[2 * c + 1] = static_cast<int>(std::trunc(p[1]));
            sum += p[2];
        }
        if (!geoPtInPolygon(poly, 3, pt.h, pt.v)) return;
        // The depth is the mean of the three corners, not the depth at the queried pixel: corners
        // at 3, 6 and 9 give 6. A smaller value is nearer.
        const double depth = sum * 0.3333333333333333;
        if (!hit || depth < nearest) nearest = depth;
        hit = true;
    };
    // The search does not stop at the first hit, since a later triangle may be nearer.
    for (int j = 0; j < N - 1; ++j)
        for (int i = 0; i < M - 1; ++i) {
            const int k = j * M + i;
            const int first[3] = {k, k + M, k + M + 1}, second[3] = {k, k + 1, k + M + 1};
            test(first);
            test(second);
        }
    // A miss leaves the object's earlier hit depth untouched.
    if (hit) sgo_hitz(o, nearest);
    goFreeTransformResult(t);
    return hit;
}

/* ======================================================== painter's drawing */

namespace {

/* Scratch of the painter's drawing, made once: the triangle's records and
 * the colours of flat faces and edges. */
ColorPtr g_flatFace = nullptr;
ColorPtr g_edgeScratch[3] = {nullptr, nullptr, nullptr};

// Writes the colour into an existing object, so one scratch colour serves many triangles as long
// as each is drawn before the next is looked up. The fraction of the position is dropped.
void colormap_colour(ColortablePtr ct, double position, ColorPtr c) {
    double rgb[3];
    wm_PaletteColor(ct, static_cast<int>(std::trunc(position)), rgb);
    set_ColorPtr_red(c, rgb[0]);
    set_ColorPtr_green(c, rgb[1]);
    set_ColorPtr_blue(c, rgb[2]);
}

bool uses_colour(int mode) { return mode == kColorFlat || mode == kColorInterp || mode == kColorTexture; }

/* What every triangle of one object's drawing looks up the same way: its
 * axes, figure, window and colour table, the rectangle it is cut to and
 * the target it draws to.  Found for the first triangle after a
 * Transform and kept for the rest: nothing of it changes while the
 * primitives of a pass are drawn, and every pass starts with a
 * Transform, which drops it. */
struct TriangleContext {
    // These two pointers are the cache key; a null object means that nothing is cached.
    const GObject *object = nullptr;
    const TransformResult *transform = nullptr;
    GObject *axes, *figure;
    WindowPtr window;
    ColortablePtr colourTable;
    bool noColours, clipped;
    Rect clip;
    PaintTarget target;
};
TriangleContext g_context;

void dropTriangleContext() { g_context.object = nullptr; }

const TriangleContext &triangleContext(GObject *o, const TransformResult *t) {
    TriangleContext &c = g_context;
    // Both have to match: another object, or another result for the same object, rebuilds
    // everything below.
    if (c.object == o && c.transform == t) return c;
    c.object = o;
    c.transform = t;
    c.axes = get_parent_axes(o);
    c.figure = get_parent_figure(o);
    // Without clipping, or without axes, the rectangle is the figure's pixel area, so clip can be
    // used either way.
    c.clipped = ggo_clipping(o) && c.axes;
    c.clip = c.clipped ? *get_axis_smallbounds(c.axes) : figure_pixels(c.figure);
    c.window = gf_window(c.figure);
    c.colourTable = win_ColortablePtr(c.window);
    c.noColours = wm_ColortableRows(c.colourTable) == 0;
    c.target = painters_TargetIn(o, c.figure, c.window, c.axes);
    return c;
}

// Draws one triangle with its face, grid lines and markers. It decodes the number, leaves early if
// nothing can show, fills one record for each part that is visible and hands the polygon to the
// painter.
void render_triangle(GObject *o, int p, const TransformResult *t) {
    SurfaceData *d = surface_data(o);
    const int M = surface_Rows(d->zData), N = surface_Cols(d->zData);
    const int seconds = (N - 1) * M - 1;
    const bool first = p < seconds;
    const int k = first ? p : p - seconds;
    const int i = k % M, j = k / M;
    // Rejects the numbers that fall between quads as well as those beyond the grid. With M = N =
    // 3, p = 2 gives i = 2, which starts no quad.
    if (i > M - 2 || j > N - 2 || k < 0) return;
    const auto *points = static_cast<const double *>(t->first);
    const int corner[4] = {k, k + 1, k + M + 1, k + M}; /* Q0 (i,j), Q1 (i+1,j), Q2 (i+1,j+1), Q3 (i,j+1) */
    // All four corners must be placed, including the one this triangle does not use, so a missing
    // grid point opens a hole in every quad around it.
    for (int c : corner)
        if (points[3 * static_cast<size_t>(c)] == -32768.0) return;
    int q[4][2];
    for (int c = 0; c < 4; ++c)
        q[c][0] = clampToShortPixel(points[3 * static_cast<size_t>(corner[c])]),
        q[c][1] = clampToShortPixel(points[3 * static_cast<size_t>(corner[c]) + 1]);

    const TriangleContext &context = triangleContext(o, t);
    const bool clipped = context.clipped;
    const Rect clip = context.clip;
    if (clipped) {
        // Rectangles are written top, left, bottom, right, while q holds horizontal before
        // vertical.
        Rect bb{q[0][1], q[0][0], q[0][1], q[0][0]};
        int inside = 0;
        for (auto &c : q) {
            bb.left = std::min(bb.left, c[0]), bb.right = std::max(bb.right, c[0]);
            bb.top = std::min(bb.top, c[1]), bb.bottom = std::max(bb.bottom, c[1]);
            inside += c[0] >= clip.left && c[0] <= clip.right && c[1] >= clip.top && c[1] <= clip.bottom;
        }
        // The added pixel gives a quad seen edge-on a box that can still intersect the clip
        // rectangle.
        bb.bottom += 1, bb.right += 1;
        Rect cut;
        // A quad can cover the clip area with no corner in it, so the box is tested before the
        // quad is dropped.
        if (inside == 0 && !guiSectRect(&bb, &clip, &cut)) return;
    }

    const int fc = d->faceColor.mode, ec = d->edgeColor.mode, mf = d->markerFaceColor.mode, me = d->markerEdgeColor.mode;
    const int Mc = d->cData ? static_cast<int>(vxGetDimensions(d->cData)[0]) : 0;
    const int Nc = d->cData ? static_cast<int>(vxGetDimensions(d->cData)[1]) : 0;
    const auto *positions = static_cast<const double *>(t->second);
    double qc[4] = {-32768.0, -32768.0, -32768.0, -32768.0};
    const bool edgeUses = ec != kColorNone && ec != kEnumExplicit;
    // Positions are read only if a face, edge or marker takes its colour from them. An automatic
    // marker face uses the background, and an automatic marker edge counts only when the edges
    // themselves use CData.
    const bool needColours = positions && Mc > 0 && Nc > 0 &&
                             ((fc != kColorNone && fc != kEnumExplicit) || edgeUses ||
                              (mf != kColorNone && mf != kEnumExplicit && mf != kColorAuto) ||
                              (me != kColorNone && me != kEnumExplicit && (me != kColorAuto || edgeUses)));
    if (needColours) {
        auto at = [&](int r, int c) { return positions[static_cast<size_t>(std::min(r, Mc - 1)) * Nc + std::min(c, Nc - 1)]; };
        qc[0] = at(i, j);
        // CData may be smaller than the grid. When a quad's far corners lie outside it, all four
        // take the value at (i, j): with a 3 by 3 grid and 2 by 2 CData, quad (1, 0) uses entry
        // (1, 0) throughout.
        if (i + 1 < Mc && j + 1 < Nc) qc[1] = at(i + 1, j), qc[2] = at(i + 1, j + 1), qc[3] = at(i, j + 1);
        else qc[1] = qc[2] = qc[3] = qc[0];
    }

    /* first triangle: corners 0, 3, 2 (corner 1 left out); second: 0, 1, 2 (3 left out) */
    const int tri[3] = {0, first ? 3 : 1, 2};
    // The quad corner outside this triangle; the edge code needs it when the quad is squeezed flat
    // on the screen.
    const int leftOut = first ? 1 : 3;
    int xy[6];
    double values[3];
    bool u[3];
    for (int v = 0; v < 3; ++v) {
        xy[2 * v] = q[tri[v]][0], xy[2 * v + 1] = q[tri[v]][1];
        values[v] = qc[tri[v]];
        u[v] = values[v] == -32768.0;
    }
    ColortablePtr ct = context.colourTable;
    const bool noColours = context.noColours;

    PaintPolygon poly{};
    poly.count = 3;
    poly.points = xy;
    poly.closed = 1;

    // poly keeps the addresses of these records, so the records for face, edge and marker are
    // declared at function level and live until the draw call at the end.
    PaintFaceSpec face{};
    // Flat colour needs only the first corner's position, interpolation all three. A face that is
    // off leaves poly.face null, while edges and markers may still be drawn.
    const bool faceOff = fc == kColorNone || (fc == kColorTexture && !positions) || (fc == kColorFlat && u[0]) ||
                         (fc == kColorInterp && (u[0] || u[1] || u[2])) || (noColours && uses_colour(fc));
    if (!faceOff) {
        if (fc == kEnumExplicit) {
            face.kind = kPaintFaceFlat, face.colour = d->faceColor.color;
        } else if (fc == kColorFlat) {
            if (!g_flatFace) g_flatFace = create_ColorPtr();
            colormap_colour(ct, values[0], g_flatFace);
            face.kind = kPaintFaceFlat, face.colour = g_flatFace;
        } else if (fc == kColorTexture) {
            /* texture coordinates: u with the grid column, v with the row */
            const double t0 = static_cast<double>(i) * Mc / (M - 1), t1 = static_cast<double>(j) * Nc / (N - 1);
            // The grid's M - 1 by N - 1 cells are stretched over the Mc by Nc texture: with M = 5
            // and Mc = 4, row 1 runs from 1 to 2.
            const double t2 = static_cast<double>(i + 1) * Mc / (M - 1), t3 = static_cast<double>(j + 1) * Nc / (N - 1);
            const double uv[4][2] = {{t1, t0}, {t1, t2}, {t3, t2}, {t3, t0}}; /* Q0, Q1, Q2, Q3 */
            // Static because face keeps its address after this block ends.
            static WMTextureShape shape;
            shape = WMTextureShape{Mc, Nc, 0, 0};
            face.kind = kPaintFaceTexture;
            // The column-major, one-based indices that surface_Transform stores behind the
            // positions, which it does only in texture mode.
            face.texData = positions + static_cast<size_t>(Mc) * Nc;
            face.texShape = &shape;
            face.texColourTable = ct;
            for (int v = 0; v < 3; ++v) face.texCoords[2 * v] = uv[tri[v]][0], face.texCoords[2 * v + 1] = uv[tri[v]][1];
        } else {
            face.kind = kPaintFaceInterp, face.values = values, face.colourTable = ct;
        }
        poly.face = &face;
    }

    PaintEdgeSpec edge{};
    // Flag 0 is the side from the first to the second vertex, flag 1 from the second to the third,
    // and flag 2 the diagonal, which is normally off because it is not a grid line.
    uint8_t edgeFlags[3] = {0, 0, 0};
    ColorPtr edgeColours[3] = {nullptr, nullptr, nullptr};
    const int mesh = d->meshStyle; /* 0 both, 1 row, 2 column */
    const bool rowLines = mesh != 2, colLines = mesh != 1;
    const bool xorMode = ggo_EraseMode(o) == 2;
    if (ec != kColorNone && d->lineStyle != 4 && !(noColours && (ec == kColorFlat || ec == kColorInterp))) {
        if (!first) {
            edgeFlags[0] = colLines;
            edgeFlags[1] = rowLines;
        } else if (!xorMode) {
            edgeFlags[0] = rowLines;
            edgeFlags[1] = colLines;
        } else {
            // Drawing a line twice in xor mode erases it. Second triangles therefore draw their
            // two sides, and first triangles add only the grid's outer lines at i = 0 and j = N -
            // 2. The row line between quads i = 0 and i = 1 comes from the second triangle of quad
            // 0 alone.
            edgeFlags[0] = i == 0 && rowLines;
            edgeFlags[1] = j == N - 2 && colLines;
        }
        // If the unused corner falls on the same pixel as an end of the diagonal, the diagonal
        // coincides with a real grid line and is drawn as one, subject to the mesh style.
        const int lo[2] = {q[leftOut][0], q[leftOut][1]};
        const bool v0Collapsed = q[tri[0]][0] == lo[0] && q[tri[0]][1] == lo[1];
        const bool v2Collapsed = q[tri[2]][0] == lo[0] && q[tri[2]][1] == lo[1];
        if (v0Collapsed) edgeFlags[2] = !first ? colLines : (rowLines && !xorMode);
        else if (v2Collapsed) edgeFlags[2] = !first ? rowLines : (colLines && !xorMode);
        if (ec == kColorFlat) {
            // In flat mode a side takes the colour of the vertex it starts from, so a missing
            // value there removes the side; interpolation needs both of its ends.
            if (u[0]) edgeFlags[0] = 0;
            if (u[1]) edgeFlags[1] = 0;
        } else if (ec == kColorInterp) {
            if (u[0] || u[1]) edgeFlags[0] = 0;
            if (u[1] || u[2]) edgeFlags[1] = 0;
        }
        edge.lineWidth = d->lineWidth;
        edge.lineStyle = d->lineStyle;
        edge.edgeFlags = edgeFlags;
        if (ec == kEnumExplicit) {
            edge.kind = kPaintEdgeFlat, edge.colour = d->edgeColor.color;
        } else if (ec == kColorFlat) {
            ColorPtr scratch[3];
            painters_ScratchColors(scratch, &g_edgeScratch[0], &g_edgeScratch[1], &g_edgeScratch[2]);
            // A vertex without a position keeps a null edge colour.
            for (int e = 0; e < 3; ++e)
                if (!u[e]) colormap_colour(ct, values[e], scratch[e]), edgeColours[e] = scratch[e];
            edge.kind = kPaintEdgePerEdge, edge.edgeColours = edgeColours;
        } else {
            edge.kind = kPaintEdgeInterp, edge.values = values, edge.colourTable = ct;
        }
        if (edgeFlags[0] || edgeFlags[1] || edgeFlags[2]) poly.edge = &edge;
    }

    PaintMarkerSpec marker{};
    PaintMarkerColorSpec markerEdge{}, markerFace{};
    uint8_t markerFlags[3] = {1, 1, 1};
    // These marker colours come from the colour table, so the markers are left out when that table
    // is empty.
    const bool markerNeedsMap = me == kColorFlat || (me == kColorAuto && (ec == kColorFlat || ec == kColorInterp)) ||
                                mf == kColorFlat;
    if (d->marker != kMarkerNone && !(mf == kColorNone && me == kColorNone) && !(noColours && markerNeedsMap)) {
        marker.size = d->markerSize, marker.lineWidth = d->lineWidth, marker.clip = ggo_clipping(o), marker.type = d->marker;
        // An automatic marker edge follows the surface's edge colour, fixed or mapped. If the
        // surface has no edges, marker.edge stays null.
        if (me == kEnumExplicit) markerEdge.flat = d->markerEdgeColor.color, marker.edge = &markerEdge;
        else if (me == kColorFlat || (me == kColorAuto && (ec == kColorFlat || ec == kColorInterp)))
            markerEdge.positions = values, marker.edge = &markerEdge;
        else if (me == kColorAuto && ec == kEnumExplicit) markerEdge.flat = d->edgeColor.color, marker.edge = &markerEdge;
        if (mf == kEnumExplicit) markerFace.flat = d->markerFaceColor.color, marker.face = &markerFace;
        else if (mf == kColorFlat) markerFace.positions = values, marker.face = &markerFace;
        else if (mf == kColorAuto) markerFace.flat = goGetBackgroundColor(o), marker.face = &markerFace;
        if (xorMode) {
            // In xor mode each grid point gets its marker exactly once. In a 2 by 2 grid the first
            // triangle marks (0,0), (0,1) and (1,1), and the second adds (1,0).
            if (first) markerFlags[0] = j == 0, markerFlags[1] = i == 0, markerFlags[2] = 1;
            else markerFlags[0] = 0, markerFlags[1] = j == 0 && i == M - 2, markerFlags[2] = 0;
        }
        poly.markerFlags = markerFlags;
        poly.marker = &marker;
    }

    const PaintTarget &target = context.target;
    // Interpolated and textured faces go through the call that takes the clip rectangle, passed as
    // top, left, bottom, right. Everything else, including such modes with the face turned off, is
    // drawn as a plain polygon.
    if ((fc == kColorInterp || fc == kColorTexture) && poly.face) {
        const int rect[4] = {clip.top, clip.left, clip.bottom, clip.right};
        painters_RenderPolygonTo(&poly, rect, target);
    } else {
        painters_DrawPolygonTo(&poly, target);
    }
}

}  // namespace

void surface_Render(GObject *o, int part, void *transformResult, void *) {
    auto *t = static_cast<const TransformResult *>(transformResult);
    SurfaceData *d = surface_data(o);
    if (!t || !d->zData) return;
    const int M = surface_Rows(d->zData), N = surface_Cols(d->zData);
    // A part of zero or more is one triangle number, as stored in the painter's records. A
    // negative part draws the whole surface in grid order, without sorting by depth.
    if (part >= 0) {
        render_triangle(o, part, t);
        return;
    }
    const int seconds = (N - 1) * M - 1;
    for (int j = 0; j < N - 1; ++j)
        for (int i = 0; i < M - 1; ++i) {
            const int k = j * M + i;
            render_triangle(o, k, t);
            render_triangle(o, k + seconds, t);
            // Checked once per quad; an interrupt leaves the surface partly drawn.
            if (utIsInterruptPending()) return;
        }
}

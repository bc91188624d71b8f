/* painters.cpp — the painter's engine's polygon service: drawing a polygon
 * with the window manager's primitives (face, edges, markers), clipping it
 * to a rectangle in place with every per-vertex attribute carried along,
 * and the fan triangles of clipped texture faces.
 *
 * Divisions: targets and helpers; drawing; clipping; rendering.
 */
#include "render/painters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

/* ==================================================== targets and helpers */

PaintTarget painters_TargetOf(GObject *object) {
    // A null object gives a target with a null window, which painters_DrawPolygonTo turns away, so
    // callers that pass no object draw nothing and need no check of their own.
    if (!object) return PaintTarget{nullptr, nullptr, false, {0, 0, 0, 0}, nullptr};
    GObject *figure = get_parent_figure(object);
    return painters_TargetIn(object, figure, gf_window(figure), get_parent_axes(object));
}

// The object must not be null here, since its bounds are read through the pointer at once. The
// bounds are copied into the target, while plotBox points straight into the axes' own record, so a
// target must not outlive its axes. Without axes plotBox stays null, which drawMarkers takes as no
// box to test against.
PaintTarget painters_TargetIn(GObject *object, GObject *figure, WindowPtr window, GObject *axes) {
    PaintTarget t{window, nullptr, ggo_dirty(object), *ggo_bounds(object), gf_ClipRegion(figure)};
    if (axes) t.plotBox = &get_axis_smallbounds(axes)->top;
    return t;
}

// Clamps to the 16-bit range, so 40000 becomes 32767; a plain cast would give -25536.
int16_t painters_Saturate16(int v) {
    /* Wrapping would send a far-off point to the other side of the window. */
    return static_cast<int16_t>(std::clamp(v, int(INT16_MIN), int(INT16_MAX)));
}

// Creates the three colours on the first call and hands the same ones out afterwards. Just the
// first pointer is tested, so the caller must keep the three together: all null before the first
// call, and none reset alone later.
void painters_ScratchColors(ColorPtr out[3], ColorPtr *a, ColorPtr *b, ColorPtr *c) {
    if (!*a) {
        *a = create_ColorPtr();
        *b = create_ColorPtr();
        *c = create_ColorPtr();
    }
    out[0] = *a;
    out[1] = *b;
    out[2] = *c;
}

/* ================================================================ drawing */

namespace {

/* The two points and values of one interpolated edge; process-wide, as the
 * drawing is not re-entrant. */
int g_edgePoints[4];
// Entry 0 belongs to the start of the edge and entry 1 to its end, matching the two x, y pairs in
// g_edgePoints.
double g_edgeValues[2];

void drawFace(const PaintPolygon &p, WindowPtr w, const WMPointList &list) {
    const PaintFaceSpec &f = *p.face;
    switch (f.kind) {
    case kPaintFaceFlat:
        wm_SetFGColorPtr(w, f.colour);
        wm_PaintPoly(w, &list, 0, 0);
        break;
    case kPaintFaceInterp: wm_FillInterpPoly(w, &list, f.values, f.colourTable); break;
    case kPaintFaceTexture:
        wm_WarpTriangle(w, &list, f.texColourTable, f.texData, f.texShape, f.texCoords, f.texReserved);
        break;
    default: break;
    }
}

// Edge i runs from vertex i to vertex i + 1, the last one back to vertex 0. A missing flag list
// means that all edges are shown.
bool edgeShown(const PaintEdgeSpec &e, int i) { return !e.edgeFlags || e.edgeFlags[i] != 0; }

// Draws from vertex i to vertex j, where pts holds x, y pairs. Both ends are saturated because
// points may lie far outside the 16-bit range.
void edgeLine(WindowPtr w, const int *pts, int i, int j) {
    wm_MoveTo(w, painters_Saturate16(pts[2 * i]), painters_Saturate16(pts[2 * i + 1]));
    wm_LineTo(w, painters_Saturate16(pts[2 * j]), painters_Saturate16(pts[2 * j + 1]));
}

void drawEdges(const PaintPolygon &p, WindowPtr w) {
    const PaintEdgeSpec &e = *p.edge;
    const int n = p.count;
    wm_SetLineWidth(w, e.lineWidth);
    wm_SetLineType(w, e.lineStyle);
    switch (e.kind) {
    case kPaintEdgeFlat:
        wm_SetFGColorPtr(w, e.colour);
        if (!e.edgeFlags) {
            // With no flags the outline goes out as one polyline that repeats its first vertex to
            // close itself: for n = 3 the indices are 0, 1, 2, 0. That is why the arrays hold n +
            // 1 entries.
            std::vector<int> xs(static_cast<size_t>(n) + 1), ys(static_cast<size_t>(n) + 1);
            for (int i = 0; i <= n; ++i) {
                xs[i] = p.points[2 * (i % n)];
                ys[i] = p.points[2 * (i % n) + 1];
            }
            wm_PolyLine(w, xs.data(), ys.data(), n + 1);
        } else {
            // With flags there may be gaps, so the shown edges are drawn one by one; the modulo
            // joins the last vertex to the first.
            for (int i = 0; i < n; ++i)
                if (e.edgeFlags[i]) edgeLine(w, p.points, i, (i + 1) % n);
        }
        break;
    case kPaintEdgePerEdge:
        if (!e.edgeColours) break;
        for (int i = 0; i < n; ++i)
            if (edgeShown(e, i) && e.edgeColours[i]) {
                // Entry i colours the edge that starts at vertex i. A null entry leaves that edge
                // undrawn, just as a 0 flag does.
                wm_SetFGColorPtr(w, e.edgeColours[i]);
                edgeLine(w, p.points, i, (i + 1) % n);
            }
        break;
    case kPaintEdgeInterp:
        if (!e.values) break;
        for (int i = 0; i < n; ++i)
            if (edgeShown(e, i)) {
                // Each shown edge is sent as a two-point polygon of its own, with the values of
                // its two ends, so that a hidden edge can be left out without disturbing its
                // neighbours.
                const int j = (i + 1) % n;
                g_edgePoints[0] = p.points[2 * i];
                g_edgePoints[1] = p.points[2 * i + 1];
                g_edgePoints[2] = p.points[2 * j];
                g_edgePoints[3] = p.points[2 * j + 1];
                g_edgeValues[0] = e.values[i];
                g_edgeValues[1] = e.values[j];
                const WMPointList two{g_edgePoints, 2};
                wm_DrawInterpPoly(w, &two, g_edgeValues, e.colourTable);
            }
        break;
    default: break;
    }
}

/* The marker colour of vertex i from one colour spec, through the setters
 * of a colour and of a palette index. */
template <typename SetColour, typename SetIndex>
void markerColour(const PaintMarkerColorSpec *spec, int i, SetColour &&setColour, SetIndex &&setIndex) {
    // A missing spec calls no setter, so the null colour that drawMarkers set before its loop
    // stays in force.
    if (!spec) return;
    if (spec->flat) {
        // The first source present wins: the flat colour, then the per-vertex colours, then the
        // positions in the palette.
        setColour(spec->flat);
    } else if (spec->perVertex) {
        setColour(spec->perVertex[i]);
    } else if (spec->positions) {
        // The no-colour mark and non-finite values become a null colour. Other values are clamped
        // before the cast, since converting a double outside the int range is undefined; the cast
        // then drops the fraction, so 2.9 selects index 2.
        const double v = spec->positions[i];
        if (v == kPaintNoColour || !std::isfinite(v))
            setColour(nullptr);
        else
            setIndex(static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX))));
    }
}

void drawMarkers(const PaintPolygon &p, const PaintTarget &t) {
    WindowPtr w = t.window;
    const PaintMarkerSpec &m = *p.marker;
    wm_SetLineJoin(w, 0);
    wm_SetLineMarker(w, m.type);
    wm_SetMarkerSize(w, m.size);
    wm_SetLineWidth(w, m.lineWidth);
    // Start from null colours, so that nothing left in the window by earlier drawing shows through
    // where a spec is missing.
    wm_SetFGColorPtr(w, nullptr);
    wm_SetLineMarkerFillColor(w, nullptr);
    wm_SetLineMarkerFrameColor(w, nullptr);
    for (int i = 0; i < p.count; ++i) {
        // A 0 flag hides the marker. The clipper stores 0 for the vertices it makes, so cut
        // corners get no marker.
        if (p.markerFlags && !p.markerFlags[i]) continue;
        markerColour(
            m.face, i, [&](ColorPtr c) { wm_SetLineMarkerFillColor(w, c); },
            [&](int k) { wm_SetLineMarkerFillColorIndex(w, k); });
        markerColour(
            m.edge, i, [&](ColorPtr c) { wm_SetLineMarkerFrameColor(w, c); },
            [&](int k) { wm_SetLineMarkerFrameColorIndex(w, k); });
        /* Save the window's clip, draw in the marker's own, put it back. */
        WMRegion *saved = nullptr;
        if (const WMRegion *current = wm_GetClipRegion(w)) {
            // The current region is copied because the calls below replace it. If the window has
            // none, saved stays null, and that null is what is handed back after the marker.
            saved = wm_CreateClipRegion(w);
            wm_UnionRegions(saved, current);
        }
        // A dirty object is clipped to its own bounds; otherwise the region taken from the figure
        // when the target was built applies.
        if (t.dirty) {
            WMRegion *own = wm_CreateClipRegion(w);
            wm_UnionRectRegion(own, &t.bounds);
            wm_SetClipRegion(w, own);
            wm_DestroyClipRegion(w, own);
        } else {
            wm_SetClipRegion(w, t.pendingClip);
        }
        const int x = p.points[2 * i], y = p.points[2 * i + 1];
        const int *box = t.plotBox;
        // The box is read as top, left, bottom, right, with one extra pixel allowed at the right
        // and bottom. For a box of 10, 20, 110, 220, x may run from 20 to 221 and y from 10 to
        // 111. The test is on the marker's centre and counts just when the marker's clip is on.
        const bool inBox = !box || (x >= box[1] && x <= box[3] + 1 && y >= box[0] && y <= box[2] + 1);
        if (m.clip == 0 || inBox) wm_DrawMarker(w, x, y);
        wm_SetClipRegion(w, saved);
        if (saved) wm_DestroyClipRegion(w, saved);
    }
}

}  // namespace

// Draws the face first, then the edges, then the markers, so that each lies on top of the one
// before. A null spec leaves its part out.
void painters_DrawPolygonTo(PaintPolygon *polygon, const PaintTarget &target) {
    if (!polygon || polygon->count <= 0 || !polygon->points || !target.window) return;
    WindowPtr w = target.window;
    const WMPointList list{polygon->points, polygon->count};
    if (polygon->face) drawFace(*polygon, w, list);
    if (polygon->edge) drawEdges(*polygon, w);
    if (polygon->marker) drawMarkers(*polygon, target);
}

void painters_DrawPolygon(PaintPolygon *polygon, GObject *object) {
    painters_DrawPolygonTo(polygon, painters_TargetOf(object));
}

/* =============================================================== clipping */

int ClipEdgeCrossing(int a0, int a1, int b0, int b1, int bound, double *t) {
    // With equal a values the answer is that value, and t has to come from the b axis because the
    // a axis would divide by zero. The caller must ensure that b0 and b1 differ; in the clipper
    // one end is outside the bound and the other is not, so they do.
    if (a0 == a1) {
        *t = (double(bound) - b0) / (double(b1) - b0);
        return a0;
    }
    // The differences are taken in double so that far-apart int coordinates cannot overflow.
    const double exact = a0 + (double(a1) - a0) * (double(bound) - b0) / (double(b1) - b0);
    // The crossing is cut to a whole pixel and t is then worked out again from it, so that
    // interpolated values fit the stored point rather than the exact one. For a from 0 to 10, b
    // from 0 to 3 and bound 1, exact is 3.33, a is 3 and t is 0.3.
    const int a = static_cast<int>(std::clamp(exact, double(INT_MIN), double(INT_MAX)));
    *t = (double(a) - a0) / (double(a1) - a0);
    return a;
}

namespace {

/* One per-vertex list of the polygon being clipped: where its pointer
 * lives, the caller's array (never written or freed), and how a new or
 * moved vertex gets its entry. */
enum class ListRule { Points, MarkerFlag, Lerp, Repeat, EdgeFlag };
// The slot is the address of the pointer inside the polygon's records, so storing a new array
// through it updates the record at once. Ownership is told by comparison: an array that differs
// from original was allocated by the clipper.
struct VertexList {
    void **slot;
    const void *original;
    size_t size; /* bytes per vertex */
    ListRule rule;
};

/* Everything the clipper carries for one polygon. */
struct Clipper {
    // The two polygons must start with the same array pointers. A differing pointer in poly counts
    // as the clipper's own, to be written to and freed.
    PaintPolygon *poly;
    const PaintPolygon *orig;
    double (*tex)[2]; /* null unless a texture face */
    std::vector<VertexList> lists;
    bool hasMarkerFlags() const { return poly->markerFlags != nullptr; }

    template <typename T>
    void add(T **slot, const T *original, ListRule rule, size_t perVertex = sizeof(T)) {
        lists.push_back({reinterpret_cast<void **>(slot), original, perVertex, rule});
    }

    // Lists are chosen by the kinds of the face and edge, and painters_FreeClippedPolygon builds
    // the same set again to find what to free. The kinds and spec pointers must therefore not
    // change between clipping and freeing.
    void collect() {
        PaintPolygon &p = *poly;
        // The points must stay first in the list: insert relies on nothing else, but move rewrites
        // lists in this order and works out the texture before it, while the old position is still
        // there.
        add(&p.points, orig->points, ListRule::Points, 2 * sizeof(int));
        add(&p.markerFlags, orig->markerFlags, ListRule::MarkerFlag);
        if (p.face && p.face->kind == kPaintFaceInterp)
            add(&p.face->values, orig->face ? orig->face->values : nullptr, ListRule::Lerp);
        if (p.edge) {
            const PaintEdgeSpec *oe = orig->edge;
            add(&p.edge->edgeFlags, oe ? oe->edgeFlags : nullptr, ListRule::EdgeFlag);
            if (p.edge->kind == kPaintEdgePerEdge)
                add(&p.edge->edgeColours, oe ? oe->edgeColours : nullptr, ListRule::Repeat);
            if (p.edge->kind == kPaintEdgeInterp) add(&p.edge->values, oe ? oe->values : nullptr, ListRule::Lerp);
        }
        if (p.marker) {
            const PaintMarkerSpec *om = orig->marker;
            PaintMarkerColorSpec *specs[2] = {p.marker->edge, p.marker->face};
            const PaintMarkerColorSpec *origs[2] = {om ? om->edge : nullptr, om ? om->face : nullptr};
            for (int k = 0; k < 2; ++k) {
                if (!specs[k]) continue;
                add(&specs[k]->perVertex, origs[k] ? origs[k]->perVertex : nullptr, ListRule::Repeat);
                add(&specs[k]->positions, origs[k] ? origs[k]->positions : nullptr, ListRule::Lerp);
            }
        }
    }

    static bool isPresent(const VertexList &l) { return *l.slot != nullptr; }
    uint8_t *bytesOf(const VertexList &l) { return static_cast<uint8_t *>(*l.slot); }

    /* A list of n entries of our own, copied from the caller's before its
     * first change; a missing flag list is made all 1. */
    void own(VertexList &l, int n) {
        // Already a private copy, so there is nothing to do.
        if (*l.slot && *l.slot != l.original) return;
        // At least one entry is requested, so the allocation is never of zero bytes. Filling with
        // byte 1 works because just the one-byte flag lists are ever created from nothing.
        const size_t bytes = static_cast<size_t>(std::max(n, 1)) * l.size;
        void *copy = utMallocWithCheck(bytes);
        if (*l.slot)
            std::memcpy(copy, *l.slot, static_cast<size_t>(n) * l.size);
        else
            std::memset(copy, 1, bytes);
        *l.slot = copy;
    }
    void release(void *array, const VertexList &l) {
        if (array && array != l.original) utFree(array);
    }

    /* The entry of vertex `at` from the clipped edge from -> to at t. */
    void fillEntry(VertexList &l, uint8_t *dst, int at, const uint8_t *src, int from, int to, double t,
                   const int point[2], uint8_t edgeFlag, bool inserted) {
        switch (l.rule) {
        case ListRule::Points: std::memcpy(dst + at * l.size, point, l.size); break;
        case ListRule::MarkerFlag: dst[at] = 0; break;
        case ListRule::Lerp: {
            const double *v = reinterpret_cast<const double *>(src);
            // Plain linear interpolation: from 2 to 6 at t = 0.25 gives 3. In move, source and
            // target are the same array, which works because the right side is read in full before
            // the store.
            reinterpret_cast<double *>(dst)[at] = v[from] + t * (v[to] - v[from]);
            break;
        }
        case ListRule::Repeat:
            /* An inserted colour repeats the one before it; a moved vertex
             * keeps its own. */
            if (inserted) {
                // The count is still the old one here, as insert raises it last, so a vertex
                // inserted at 0 takes the colour of the old last vertex.
                const int n = poly->count;
                const int before = at == 0 ? n - 1 : at - 1;
                std::memcpy(dst + at * l.size, src + before * l.size, l.size);
            }
            break;
        case ListRule::EdgeFlag: dst[at] = edgeFlag; break;
        }
    }

    /* Texture coordinates at a new position, each by its own axis against
     * the other end of the clipped edge. */
    void texAt(double out[2], const double old[2], const double other[2], const int xyOld[2], const int xyOther[2],
               const int xyNew[2]) {
        // Where both ends share a coordinate the ratio would divide by zero, so the other end's
        // value is used. Otherwise the value is scaled by position: with old at x = 0 and value 0,
        // other at x = 10 and value 1, a new x of 4 gives 1 - 0.6 = 0.4.
        for (int k = 0; k < 2; ++k)
            out[k] = xyOld[k] == xyOther[k]
                         ? other[k]
                         : other[k] + (old[k] - other[k]) * (double(xyNew[k]) - xyOther[k]) / (double(xyOld[k]) - xyOther[k]);
    }

    /* A new vertex at P before index `at`, on the edge prev -> cur (old
     * indices) at t. */
    void insert(int at, int prev, int cur, double t, const int P[2]) {
        const int n = poly->count;
        // The new vertex starts the remaining part of the edge prev -> cur, so it takes that
        // edge's flag. It is read before the loop, which replaces the flag array itself.
        const uint8_t prevFlag = poly->edge && poly->edge->edgeFlags ? poly->edge->edgeFlags[prev] : 1;
        for (VertexList &l : lists) {
            if (!isPresent(l)) {
                /* Missing lists stay missing unless a 0 must be stored. */
                if (l.rule == ListRule::MarkerFlag)
                    own(l, n);
                else if (l.rule == ListRule::EdgeFlag && prevFlag == 0)
                    own(l, n);
                else
                    continue;
            }
            uint8_t *old = bytesOf(l);
            uint8_t *grown = static_cast<uint8_t *>(utMallocWithCheck(static_cast<size_t>(n + 1) * l.size));
            // The entries before the gap and those after it are copied around the new place, while
            // old stays intact so that fillEntry can still use the old indices.
            std::memcpy(grown, old, static_cast<size_t>(at) * l.size);
            std::memcpy(grown + (at + 1) * l.size, old + at * l.size, static_cast<size_t>(n - at) * l.size);
            fillEntry(l, grown, at, old, prev, cur, t, P, prevFlag, true);
            release(old, l);
            *l.slot = grown;
        }
        // The work area has seven rows and this writes row n, so n may be at most 6. A triangle
        // gains at most one vertex on each of the four sides, which gives 3 + 4 = 7.
        if (tex && n < 7) {
            const int *pts = poly->points; /* already grown: cur is at + 1 */
            const int curNew = at + 1, prevNew = prev >= at ? prev + 1 : prev;
            double made[2];
            // Two numberings meet here: the texture rows are not shifted yet and take the old
            // indices, while the points have grown and take the new ones.
            texAt(made, tex[cur], tex[prev], &pts[2 * curNew], &pts[2 * prevNew], P);
            for (int k = n; k > at; --k) {
                tex[k][0] = tex[k - 1][0];
                tex[k][1] = tex[k - 1][1];
            }
            tex[at][0] = made[0];
            tex[at][1] = made[1];
        }
        ++poly->count;
    }

    /* Vertex `at` moved onto P; values from the edge from -> to at t, the
     * texture against `other`; its edge takes `flag`. */
    void move(int at, int from, int to, double t, int other, const int P[2], uint8_t flag) {
        const int n = poly->count;
        // The texture comes first because the loop below overwrites the old position of the
        // vertex, which texAt needs.
        if (tex) {
            double made[2];
            texAt(made, tex[at], tex[other], &poly->points[2 * at], &poly->points[2 * other], P);
            tex[at][0] = made[0];
            tex[at][1] = made[1];
        }
        for (VertexList &l : lists) {
            // A missing marker list is created to hold the 0, and a missing edge list just when a
            // 0 must be stored. Other missing lists stay missing.
            if (!isPresent(l) && !(l.rule == ListRule::MarkerFlag || (l.rule == ListRule::EdgeFlag && flag == 0)))
                continue;
            if (l.rule == ListRule::Repeat) continue;
            own(l, n);
            uint8_t *a = bytesOf(l);
            fillEntry(l, a, at, a, from, to, t, P, flag, false);
        }
    }

    void remove(int at) {
        const int n = poly->count;
        // Private copies are made before the entries close up, so the caller's arrays keep their
        // contents. The arrays are not shrunk; the count alone says how much is in use.
        for (VertexList &l : lists) {
            if (!isPresent(l)) continue;
            own(l, n);
            uint8_t *a = bytesOf(l);
            std::memmove(a + at * l.size, a + (at + 1) * l.size, static_cast<size_t>(n - at - 1) * l.size);
        }
        if (tex)
            for (int k = at; k + 1 < n; ++k) {
                tex[k][0] = tex[k + 1][0];
                tex[k][1] = tex[k + 1][1];
            }
        --poly->count;
    }

    uint8_t edgeFlagOf(int i) const {
        return poly->edge && poly->edge->edgeFlags ? poly->edge->edgeFlags[i] : 1;
    }

    /* One side: coordinate k (0 x, 1 y), outside below (lower) or above the
     * bound. */
    void pass(int k, int bound, bool lower) {
        auto outside = [&](int i) {
            const int v = poly->points[2 * i + k];
            return lower ? v < bound : v > bound;
        };
        auto crossing = [&](int from, int to, double *t, int P[2]) {
            // The pointer is fetched anew for each crossing, because insert, move and remove may
            // have replaced the array.
            const int *pts = poly->points;
            const int a = ClipEdgeCrossing(pts[2 * from + 1 - k], pts[2 * to + 1 - k], pts[2 * from + k],
                                           pts[2 * to + k], bound, t);
            P[k] = bound;
            P[1 - k] = a;
        };
        int prev, cur;
        // A closed outline begins with the edge from the last vertex to the first, an open one
        // with the edge from 0 to 1.
        if (poly->closed) {
            prev = poly->count - 1;
            cur = 0;
        } else {
            prev = 0;
            cur = 1;
        }
        /* An open outline's first vertex has no edge before it: outside, it
         * is to go (moved onto the entering crossing, or removed). */
        bool R = !poly->closed && outside(0);
        // R says that prev is to be removed, L that it is to be moved onto the leaving crossing in
        // Lpoint. Both wait one step, because the next edge still needs the vertex at its original
        // position to find its own crossing.
        bool L = false;
        int Lpoint[2] = {0, 0};
        double Lt = 0;
        // Take the triangle (0,0), (10,0), (0,10) and a right bound of 5. The edge from 0 to 1
        // leaves at (5,0), which is kept in Lpoint. The next edge enters at (5,5), inserted before
        // (0,10). Now (10,0) moves onto (5,0) with edge flag 0, giving (0,0), (5,0), (5,5),
        // (0,10).
        while (cur < poly->count) {
            const bool curOut = outside(cur), prevOut = outside(prev);
            bool nextR = false, nextL = false;
            int nextLpoint[2] = {0, 0};
            double nextLt = 0;
            if (curOut && prevOut) {
                nextR = true;
            } else if (curOut) {
                crossing(prev, cur, &nextLt, nextLpoint);
                nextL = true;
            } else if (prevOut) {
                double t;
                int P[2];
                crossing(prev, cur, &t, P);
                // Without R, prev either has its own leaving crossing to take or is yet to be
                // handled at the end of the ring, so the entering point needs a new vertex.
                if (!R) {
                    insert(cur, prev, cur, t, P);
                    // Inserting at 0 also shifts prev, which then stands at the end of the ring;
                    // elsewhere prev lies before the new vertex and keeps its index.
                    if (prev > cur) ++prev;
                    ++cur;
                } else {
                    // An outside vertex whose predecessor is outside too would go; it becomes the
                    // entering crossing instead and keeps its flag, as its edge is still the same
                    // one.
                    move(prev, prev, cur, t, cur, P, edgeFlagOf(prev));
                    R = false;
                }
            }
            if (L) {
                /* The leaving crossing was found on the edge into prev. */
                const int before = prev == 0 ? poly->count - 1 : prev - 1;
                // Flag 0 hides the edge that now starts here, since it runs along the clip bound
                // and is no part of the original outline.
                move(prev, before, prev, Lt, before, Lpoint, 0);
            }
            if (R) {
                /* The lists close up: the same places now hold the next edge. */
                remove(prev);
            } else {
                prev = cur;
                ++cur;
            }
            R = nextR;
            L = nextL;
            Lpoint[0] = nextLpoint[0];
            Lpoint[1] = nextLpoint[1];
            Lt = nextLt;
            if (poly->count == 0) return;
        }
        // The last vertex has no further step in the loop, so its pending move or removal is
        // carried out here.
        if (L) {
            const int before = prev == 0 ? poly->count - 1 : prev - 1;
            move(prev, before, prev, Lt, before, Lpoint, 0);
        }
        if (R) remove(prev);
    }
};

}  // namespace

// Clips in place, one side after another, each pass working on the result of the one before. The
// originals must hold the arrays the polygon started with, and a texture face needs a work area of
// seven rows. Replaced arrays belong to the polygon until painters_FreeClippedPolygon is called.
void ClipPolygonToRect(PaintPolygon *polygon, const PaintPolygon *originals, const int rect[4], PaintTexWork work) {
    if (!polygon || !originals || !rect || polygon->count <= 0 || !polygon->points) return;
    Clipper c{polygon, originals, polygon->face && polygon->face->kind == kPaintFaceTexture ? work : nullptr, {}};
    c.collect();
    const int top = rect[0], left = rect[1], bottom = rect[2], right = rect[3];
    const struct {
        int k, bound;
        bool lower;
    } sides[4] = {{0, left, true}, {0, right, false}, {1, top, true}, {1, bottom, false}};
    for (const auto &s : sides)
        if (polygon->count > 1) c.pass(s.k, s.bound, s.lower);
}

// Frees the arrays the clipper made and puts the caller's pointers back, so a second call finds
// nothing to free. The count is left as clipping made it.
void painters_FreeClippedPolygon(PaintPolygon *polygon, const PaintPolygon *originals) {
    if (!polygon || !originals) return;
    Clipper c{polygon, originals, nullptr, {}};
    c.collect();
    for (VertexList &l : c.lists) {
        c.release(*l.slot, l);
        *l.slot = const_cast<void *>(l.original);
    }
}

/* ============================================================== rendering */

namespace {

/* The marker colour spec of vertices (0, k - 1, k): per-vertex colours if
 * it has them, else positions, else its flat colour. */
PaintMarkerColorSpec reduceMarkerColours(const PaintMarkerColorSpec *s, const int idx[3], ColorPtr colours[3],
                                         double positions[3]) {
    // The result points into the caller's colours or positions array, so those must live as long
    // as the spec is used.
    PaintMarkerColorSpec r{nullptr, nullptr, nullptr};
    if (s->perVertex) {
        for (int v = 0; v < 3; ++v) colours[v] = s->perVertex[idx[v]];
        r.perVertex = colours;
    } else if (s->positions) {
        for (int v = 0; v < 3; ++v) positions[v] = s->positions[idx[v]];
        r.positions = positions;
    } else {
        r.flat = s->flat;
    }
    return r;
}

}  // namespace

// Draws the triangle of vertices 0, k - 1 and k, with k from 2 to count - 1. Its records are built
// on the stack and are valid for this one draw.
void painters_DrawFanTriangle(const PaintPolygon *p, int k, const PaintTexWork work, const PaintTarget &target) {
    const int n = p->count;
    const int idx[3] = {0, k - 1, k};
    int points[6];
    uint8_t markerFlags[3] = {1, 1, 1};
    for (int v = 0; v < 3; ++v) {
        points[2 * v] = p->points[2 * idx[v]];
        points[2 * v + 1] = p->points[2 * idx[v] + 1];
        if (p->markerFlags) markerFlags[v] = p->markerFlags[idx[v]];
    }
    PaintFaceSpec face{};
    if (p->face) {
        face = *p->face;
        // The coordinates come from the clipped work area, as those in the face record still
        // belong to the triangle before clipping.
        for (int v = 0; v < 3; ++v) {
            face.texCoords[2 * v] = work[idx[v]][0];
            face.texCoords[2 * v + 1] = work[idx[v]][1];
        }
    }
    PaintEdgeSpec edge{};
    uint8_t edgeFlags[3];
    ColorPtr edgeColours[3];
    double edgeValues[3];
    if (p->edge) {
        edge = *p->edge;
        auto shown = [&](int i) -> uint8_t { return p->edge->edgeFlags ? p->edge->edgeFlags[i] : 1; };
        /* The inner diagonals are never drawn. */
        edgeFlags[0] = k == 2 ? shown(0) : 0;
        edgeFlags[1] = shown(k - 1);
        edgeFlags[2] = k == n - 1 ? shown(n - 1) : 0;
        edge.edgeFlags = edgeFlags;
        if (p->edge->kind == kPaintEdgePerEdge && p->edge->edgeColours) {
            const int e[3] = {0, k - 1, k};
            for (int v = 0; v < 3; ++v) edgeColours[v] = p->edge->edgeColours[e[v]];
            edge.edgeColours = edgeColours;
        }
        if (p->edge->kind == kPaintEdgeInterp && p->edge->values) {
            for (int v = 0; v < 3; ++v) edgeValues[v] = p->edge->values[idx[v]];
            edge.values = edgeValues;
        }
    }
    PaintMarkerSpec marker{};
    PaintMarkerColorSpec markerEdge{}, markerFace{};
    ColorPtr edgeMarkerColours[3], faceMarkerColours[3];
    double edgeMarkerPositions[3], faceMarkerPositions[3];
    if (p->marker) {
        marker = *p->marker;
        marker.clip = 0;
        if (p->marker->edge) {
            markerEdge = reduceMarkerColours(p->marker->edge, idx, edgeMarkerColours, edgeMarkerPositions);
            marker.edge = &markerEdge;
        }
        if (p->marker->face) {
            markerFace = reduceMarkerColours(p->marker->face, idx, faceMarkerColours, faceMarkerPositions);
            marker.face = &markerFace;
        }
    }
    PaintPolygon tri{3, points, markerFlags, p->face ? &face : nullptr, p->edge ? &edge : nullptr,
                     p->marker ? &marker : nullptr, 1};
    painters_DrawPolygonTo(&tri, target);
}

void painters_RenderPolygonTo(PaintPolygon *polygon, const int clip[4], const PaintTarget &target) {
    if (!polygon || !clip || polygon->count <= 0 || !polygon->points) return;
    /* The caller's records as given; the clipper works on copies. */
    const PaintPolygon given = *polygon;
    PaintFaceSpec face{};
    PaintEdgeSpec edge{};
    PaintMarkerSpec marker{};
    PaintMarkerColorSpec markerEdge{}, markerFace{};
    PaintPolygon work = given;
    if (given.face) work.face = &(face = *given.face);
    if (given.edge) work.edge = &(edge = *given.edge);
    if (given.marker) {
        marker = *given.marker;
        // Each colour spec gets its own copy, even if the caller uses one record for both; a
        // shared record would be listed twice and grow twice at each insertion.
        if (marker.edge) marker.edge = &(markerEdge = *given.marker->edge);
        if (marker.face) marker.face = &(markerFace = *given.marker->face);
        work.marker = &marker;
    }
    double tex[7][2] = {};
    const bool texture = given.face && given.face->kind == kPaintFaceTexture;
    if (texture)
        for (int v = 0; v < 3; ++v) {
            tex[v][0] = given.face->texCoords[2 * v];
            tex[v][1] = given.face->texCoords[2 * v + 1];
        }
    /* A texture face is a triangle; more vertices would overrun the work
     * area, so such a face is drawn from its first three. */
    if (texture && work.count > 3) work.count = 3;
    // Declared after the spec copies, so it is destroyed before them and can still reach the array
    // pointers they hold, whichever way the function is left.
    struct FreeOnExit {
        PaintPolygon *work;
        const PaintPolygon *given;
        ~FreeOnExit() { painters_FreeClippedPolygon(work, given); }
    } freeOnExit{&work, &given};
    ClipPolygonToRect(&work, &given, clip, tex);
    if (work.marker) work.marker->clip = 0; /* clipped already */
    if (texture) {
        // An uncut triangle, or one cut back to three vertices, gets its coordinates from the work
        // area and is drawn directly. More vertices are drawn as a fan around vertex 0, and fewer
        // than three draw nothing.
        if (work.count == 3) {
            for (int v = 0; v < 3; ++v) {
                face.texCoords[2 * v] = tex[v][0];
                face.texCoords[2 * v + 1] = tex[v][1];
            }
            painters_DrawPolygonTo(&work, target);
        } else if (work.count > 3) {
            for (int k = 2; k < work.count; ++k) painters_DrawFanTriangle(&work, k, tex, target);
        }
    } else if (work.count >= 1) {
        painters_DrawPolygonTo(&work, target);
    }
}

void painters_RenderPolygon(PaintPolygon *polygon, const int clip[4], GObject *object) {
    painters_RenderPolygonTo(polygon, clip, painters_TargetOf(object));
}

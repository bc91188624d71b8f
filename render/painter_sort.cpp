/* painter_sort.cpp — the painter's depth ordering: the outline polygons of
 * primitives, the pairwise tests that decide which of two overlapping
 * primitives lies behind (edge crossings with depth, vertex containment,
 * plane side), and the order: constraints between every pair that overlaps
 * on screen, then a depth-first output.
 *
 * The records arrive sorted by depth, not by x, so no test on x can end a
 * scan early; the pairs worth testing are found through a grid of cells
 * over the screen instead, which keeps the work near n log n plus the
 * overlapping pairs.
 *
 * Divisions: polygons; pairwise tests; candidate pairs; the ordering.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "render/painters.h"
#include "render/render_messages.h"
#include "ut.h"
#include "vx.h"

/* =============================================================== polygons */

SubobjPoly *newSubobjPoly(int n) {
    auto *p = static_cast<SubobjPoly *>(utCallocWithCheck(1, sizeof(SubobjPoly)));
    if (n > 0) {
        double *block = static_cast<double *>(utCallocWithCheck(3 * static_cast<size_t>(n), sizeof(double)));
        p->count = n;
        p->x = block;
        p->y = block + n;
        p->z = block + 2 * static_cast<size_t>(n);
    }
    return p;
}

void freeSubobjPoly(SubobjPoly *p) {
    if (!p) return;
    utFree(p->x);
    utFree(p);
}

SubobjPoly *goCallGetSubobjPoly(GObject *object, int part, void *transformResult) {
    if (!object || !object->methods || !object->methods->getSubobjPoly) return nullptr;
    return object->methods->getSubobjPoly(object, part, transformResult);
}

namespace {

constexpr double kNoProjection = -32768.0;

/* painter_MinOf keeps the running value unless the next is strictly
 * smaller; painter_MaxOf replaces it unless it is at least the next. */
inline double painter_MinOf(double running, double next) { return next < running ? next : running; }
inline double painter_MaxOf(double running, double next) { return running >= next ? running : next; }

}  // namespace

void painter_ComputeExtents(SubobjPoly *p) {
    if (p->count <= 0) {
        p->invalid = 1;
        return;
    }
    p->minX = p->maxX = p->x[0];
    p->minY = p->maxY = p->y[0];
    p->minZ = p->maxZ = p->z[0];
    for (int i = 1; i < p->count; ++i) {
        p->minX = painter_MinOf(p->minX, p->x[i]);
        p->maxX = painter_MaxOf(p->maxX, p->x[i]);
        p->minY = painter_MinOf(p->minY, p->y[i]);
        p->maxY = painter_MaxOf(p->maxY, p->y[i]);
        p->minZ = painter_MinOf(p->minZ, p->z[i]);
        p->maxZ = painter_MaxOf(p->maxZ, p->z[i]);
    }
    p->invalid = p->minX == kNoProjection || p->minY == kNoProjection || p->minZ == kNoProjection;
    /* A polygon with a coordinate that is not a number cannot be placed. */
    for (double v : {p->minX, p->maxX, p->minY, p->maxY, p->minZ, p->maxZ})
        if (!std::isfinite(v)) p->invalid = 1;
}

void painter_ComputePlane(SubobjPoly *p) {
    if (p->planeComputed) return;
    const double e1[3] = {p->x[1] - p->x[0], p->y[1] - p->y[0], p->z[1] - p->z[0]};
    const double e2[3] = {p->x[2] - p->x[1], p->y[2] - p->y[1], p->z[2] - p->z[1]};
    p->a = e1[1] * e2[2] - e1[2] * e2[1];
    p->b = e1[2] * e2[0] - e1[0] * e2[2];
    p->c = e1[0] * e2[1] - e1[1] * e2[0];
    p->d = -(p->a * p->x[0] + p->b * p->y[0] + p->c * p->z[0]);
    p->planeEpsilon = 0.001;
    p->planeComputed = 1;
}

/* ========================================================= pairwise tests */

int painter_PlaneSide(SubobjPoly *A, SubobjPoly *B) {
    if (A->count < 3) return 2;
    painter_ComputePlane(A);
    if (B->count <= 0) return 3;
    int sign = 0;
    for (int i = 0; i < B->count; ++i) {
        const double dist = A->a * B->x[i] + A->b * B->y[i] + A->c * B->z[i] + A->d;
        if (std::fabs(dist) < 0.001) continue;
        const int s = dist > 0 ? 1 : -1;
        if (sign && s != sign) return 2;
        sign = s;
    }
    if (!sign) return 3;
    if (A->c >= 0) return sign > 0 ? 1 : 0;
    return sign > 0 ? 0 : 1;
}

namespace {

/* In this file's hot loop without a call through the library's exports. */
inline int segments_cross(const double p0[2], const double p1[2], const double q0[2], const double q1[2], double out[2]) {
    const double d[2] = {p1[0] - p0[0], p1[1] - p0[1]}, e[2] = {q1[0] - q0[0], q1[1] - q0[1]};
    const double w[2] = {q0[0] - p0[0], q0[1] - p0[1]};
    const double D = e[0] * d[1] - e[1] * d[0];
    if (std::fabs(D) <= 0.001) return 0;
    const double nt = w[1] * e[0] - w[0] * e[1], nu = d[0] * w[1] - w[0] * d[1];
    /* A numerator outside the open interval between 0 and D puts the
     * quotient outside (0, 1) however it rounds (division keeps the sign and
     * the order), so most pairs are told apart without dividing. */
    const bool between = D > 0 ? nt > 0 && nt < D && nu > 0 && nu < D : nt < 0 && nt > D && nu < 0 && nu > D;
    if (!between) return 0;
    const double t = nt / D;
    const double u = nu / D;
    if (!(t > 0 && t < 1 && u > 0 && u < 1)) return 0;
    out[0] = p0[0] + t * d[0];
    out[1] = p0[1] + t * d[1];
    return 1;
}

}  // namespace

int subobjSegmentsCross(const double p0[2], const double p1[2], const double q0[2], const double q1[2],
                        double out[2]) {
    return segments_cross(p0, p1, q0, q1, out);
}

namespace {

/* Truncation toward zero of a screen coordinate, held to the int range. */
inline long long truncCoord(double v) {
    if (!(v > -9e18)) return LLONG_MIN;
    if (v > 9e18) return LLONG_MAX;
    return static_cast<long long>(v);
}

/* Vertices of a polygon, less a last one that repeats the first. */
int effectiveCount(const SubobjPoly *p) {
    const int n = p->count;
    if (n > 1 && p->x[0] == p->x[n - 1] && p->y[0] == p->y[n - 1]) return n - 1;
    return n;
}

/* The truncated screen coordinates of a polygon's vertices, x and y in
 * turn, taken once for all the tests of a pair. */
class Truncated {
public:
    Truncated(const SubobjPoly *p, int n) {
        long long *c = n <= kInline ? inline_ : (heap_.resize(2 * static_cast<size_t>(n)), heap_.data());
        for (int i = 0; i < n; ++i) {
            c[2 * i] = truncCoord(p->x[i]);
            c[2 * i + 1] = truncCoord(p->y[i]);
        }
        c_ = c;
    }
    Truncated(const Truncated &) = delete;
    Truncated &operator=(const Truncated &) = delete;
    long long x(int i) const { return c_[2 * i]; }
    long long y(int i) const { return c_[2 * i + 1]; }

private:
    static constexpr int kInline = 16;
    long long inline_[2 * kInline];
    std::vector<long long> heap_;
    const long long *c_;
};

int vertexInside(const SubobjPoly *A, const Truncated &tA, int nA, const SubobjPoly *B, const Truncated &tB, int nB) {
    int found = -1;
    for (int i = 0; i < nA && found < 0; ++i) {
        bool matches = false;
        const long long ax = tA.x(i), ay = tA.y(i);
        for (int j = 0; j < nB && !matches; ++j) matches = ax == tB.x(j) && ay == tB.y(j);
        if (!matches) found = i;
    }
    if (found < 0) return 1;
    const double P[2] = {A->x[found], A->y[found]};
    for (int j = 2; j < nB; ++j) {
        const double e1[2] = {B->x[j - 1] - B->x[0], B->y[j - 1] - B->y[0]};
        const double e2[2] = {B->x[j] - B->x[0], B->y[j] - B->y[0]};
        const double p[2] = {P[0] - B->x[0], P[1] - B->y[0]};
        double s, t;
        if (e1[0] == 0) {
            t = p[0] / e2[0];
            s = (p[1] - t * e2[1]) / e1[1];
        } else {
            t = (e1[0] * p[1] - e1[1] * p[0]) / (e2[1] * e1[0] - e2[0] * e1[1]);
            s = (p[0] - t * e2[0]) / e1[0];
        }
        if (t >= 0 && t <= 1 && s >= 0 && s + t <= 1) return 1;
    }
    return 0;
}

/* The depth of an edge at point P of it, along y when its truncated ends
 * share x, else along x. */
double depthAlong(const SubobjPoly *p, const Truncated &t, int from, int to, const double P[2]) {
    const int k = t.x(from) == t.x(to) ? 1 : 0;
    const double *c = k ? p->y : p->x;
    return p->z[from] + (P[k] - c[from]) * (p->z[to] - p->z[from]) / (c[to] - c[from]);
}

}  // namespace

int subobjPolyHasVertexInside(const SubobjPoly *A, const SubobjPoly *B) {
    return vertexInside(A, Truncated(A, A->count), A->count, B, Truncated(B, B->count), B->count);
}

namespace {

int compare_polys(const SubobjPoly *A, const SubobjPoly *B) {
    const int nA = effectiveCount(A), nB = effectiveCount(B);
    const Truncated tA(A, nA), tB(B, nB);
    for (int ia = 0; ia < nA; ++ia) {
        const int a0 = ia == 0 ? nA - 1 : ia - 1, a1 = ia;
        const double p0[2] = {A->x[a0], A->y[a0]}, p1[2] = {A->x[a1], A->y[a1]};
        const long long pa[4] = {tA.x(a0), tA.y(a0), tA.x(a1), tA.y(a1)};
        for (int ib = 0; ib < nB; ++ib) {
            const int b0 = ib == 0 ? nB - 1 : ib - 1, b1 = ib;
            const double q0[2] = {B->x[b0], B->y[b0]}, q1[2] = {B->x[b1], B->y[b1]};
            const long long qb[4] = {tB.x(b0), tB.y(b0), tB.x(b1), tB.y(b1)};
            /* The same edge in both polygons (either direction) is skipped. */
            const bool same = (pa[0] == qb[0] && pa[1] == qb[1] && pa[2] == qb[2] && pa[3] == qb[3]) ||
                              (pa[0] == qb[2] && pa[1] == qb[3] && pa[2] == qb[0] && pa[3] == qb[1]);
            if (same) continue;
            double P[2];
            if (!segments_cross(p0, p1, q0, q1, P)) continue;
            /* A shared corner does not count as a crossing. */
            const long long px = truncCoord(P[0]), py = truncCoord(P[1]);
            const bool endOfA = (px == pa[0] && py == pa[1]) || (px == pa[2] && py == pa[3]);
            const bool endOfB = (px == qb[0] && py == qb[1]) || (px == qb[2] && py == qb[3]);
            if (endOfA && endOfB) continue;
            const double zA = depthAlong(A, tA, a0, a1, P), zB = depthAlong(B, tB, b0, b1, P);
            return zA <= zB ? -1 : 1;
        }
    }
    return vertexInside(A, tA, nA, B, tB, nB) || vertexInside(B, tB, nB, A, tA, nA) ? 2 : 0;
}

}  // namespace

int compareSubobjPolys(SubobjPoly *A, SubobjPoly *B) { return compare_polys(A, B); }

/* ======================================================== candidate pairs */

namespace {

struct Box {
    double minX, maxX, minY, maxY;
};

/* Every pair i < j of valid polygons whose extents overlap (bounds
 * included), in (i, j) order.  A grid of about one cell per primitive, each
 * primitive entered in the cells its extents cover; a pair is reported
 * only by the cell that holds the corner where their extents start to
 * overlap, so it is found once. */
std::vector<std::pair<int, int>> overlappingPairs(const std::vector<Box> &boxes, const std::vector<int> &valid) {
    std::vector<std::pair<int, int>> pairs;
    const size_t n = valid.size();
    if (n < 2) return pairs;
    Box all = boxes[valid[0]];
    double sumW = 0, sumH = 0;
    for (int i : valid) {
        const Box &b = boxes[i];
        all.minX = std::min(all.minX, b.minX);
        all.maxX = std::max(all.maxX, b.maxX);
        all.minY = std::min(all.minY, b.minY);
        all.maxY = std::max(all.maxY, b.maxY);
        sumW += b.maxX - b.minX;
        sumH += b.maxY - b.minY;
    }
    const double W = all.maxX - all.minX, H = all.maxY - all.minY;
    if (!std::isfinite(W) || !std::isfinite(H)) {
        /* Extents beyond any screen: one cell holds everything. */
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n; ++b) {
                const Box &bi = boxes[valid[a]], &bj = boxes[valid[b]];
                if (!(bi.maxX < bj.minX || bj.maxX < bi.minX || bi.maxY < bj.minY || bj.maxY < bi.minY))
                    pairs.emplace_back(valid[a], valid[b]);
            }
        return pairs;
    }
    /* Cells about as large as a typical primitive, and never many more
     * cells than primitives. */
    const double side = std::sqrt(std::max(W * H, 1.0) / double(n));
    double cw = std::max({sumW / n, side, W / 4096.0, 1e-9}), ch = std::max({sumH / n, side, H / 4096.0, 1e-9});
    long long gx = std::max(1LL, static_cast<long long>(W / cw) + 1), gy = std::max(1LL, static_cast<long long>(H / ch) + 1);
    while (gx * gy > 4 * static_cast<long long>(n) + 16) {
        cw *= 2;
        ch *= 2;
        gx = static_cast<long long>(W / cw) + 1;
        gy = static_cast<long long>(H / ch) + 1;
    }
    auto cellX = [&](double x) { return std::clamp(static_cast<long long>((x - all.minX) / cw), 0LL, gx - 1); };
    auto cellY = [&](double y) { return std::clamp(static_cast<long long>((y - all.minY) / ch), 0LL, gy - 1); };
    /* The cells of each primitive's lower corner, once: as cellX and cellY
     * never decrease, the cell of the corner where two extents start to
     * overlap is the larger of the two in each direction. */
    std::vector<long long> cornerX(boxes.size()), cornerY(boxes.size());
    for (int i : valid) {
        cornerX[i] = cellX(boxes[i].minX);
        cornerY[i] = cellY(boxes[i].minY);
    }
    /* Cells as offsets into one array of entries (two passes). */
    std::vector<long long> start(static_cast<size_t>(gx * gy) + 1, 0);
    for (int i : valid) {
        const Box &b = boxes[i];
        for (long long cy = cornerY[i]; cy <= cellY(b.maxY); ++cy)
            for (long long cx = cornerX[i]; cx <= cellX(b.maxX); ++cx) ++start[cy * gx + cx + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<int> entries(static_cast<size_t>(start.back()));
    std::vector<long long> fill(start.begin(), start.end() - 1);
    for (int i : valid) { /* valid is ascending, so each cell lists its primitives in order */
        const Box &b = boxes[i];
        for (long long cy = cornerY[i]; cy <= cellY(b.maxY); ++cy)
            for (long long cx = cornerX[i]; cx <= cellX(b.maxX); ++cx) entries[fill[cy * gx + cx]++] = i;
    }
    for (long long c = 0; c < gx * gy; ++c) {
        const long long cx = c % gx, cy = c / gx;
        for (long long a = start[c]; a < start[c + 1]; ++a) {
            const int i = entries[a];
            const Box &bi = boxes[i];
            for (long long b = a + 1; b < start[c + 1]; ++b) {
                const int j = entries[b];
                const Box &bj = boxes[j];
                if (bi.maxX < bj.minX || bj.maxX < bi.minX || bi.maxY < bj.minY || bj.maxY < bi.minY) continue;
                if (std::max(cornerX[i], cornerX[j]) != cx || std::max(cornerY[i], cornerY[j]) != cy) continue;
                pairs.emplace_back(i, j);
            }
        }
    }
    /* Into (i, j) order: by i through counts, then each i's few j. */
    std::vector<size_t> first(boxes.size() + 1, 0);
    for (const auto &pair : pairs) ++first[static_cast<size_t>(pair.first) + 1];
    for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    std::vector<std::pair<int, int>> ordered(pairs.size());
    for (const auto &pair : pairs) ordered[first[static_cast<size_t>(pair.first)]++] = pair;
    for (size_t k = 0, from = 0; k < boxes.size(); from = first[k++])
        std::sort(ordered.begin() + static_cast<long>(from), ordered.begin() + static_cast<long>(first[k]));
    return ordered;
}

}  // namespace

/* =========================================================== the ordering */

namespace {

PainterSortStats g_stats;

/* Drawn-before lists: for each primitive, the primitives that must be
 * drawn before it, the most recently added first. */
struct Constraints {
    std::vector<int> head, next, target;
    explicit Constraints(int n) : head(static_cast<size_t>(n), -1) {}
    /* a is drawn before b. */
    void add(int a, int b) {
        if (utHandlePendingInterrupt()) vxThrowException();
        try {
            target.push_back(a);
            next.push_back(head[b]);
        } catch (const std::bad_alloc &) {
            head.clear();
            next.clear();
            target.clear();
            rdError(RenderMsg::PainterOutOfMemory);
        }
        head[b] = static_cast<int>(target.size()) - 1;
        ++g_stats.constraints;
    }
};

/* The Part's decision for one pair i < j, both valid: 1 i before j, -1 j
 * before i, 0 none. */
int decide(SubobjPoly *Pi, SubobjPoly *Pj) {
    if (Pi->count == 1 && Pj->count == 1) {
        if (Pi->x[0] != Pj->x[0] || Pi->y[0] != Pj->y[0]) return 0;
        return Pi->z[0] <= Pj->z[0] ? -1 : 1;
    }
    /* Lying wholly to the right in x decides nothing for this pair alone;
     * the records are in depth order, so later pairs must still be seen. */
    if (Pi->minX >= Pj->maxX) {
        ++g_stats.scanStops;
        return 0;
    }
    if (Pi->count == 1) return 0;
    if (Pi->maxY <= Pj->minY || Pi->minY >= Pj->maxY) return 0;
    ++g_stats.pairsTested;
    switch (compare_polys(Pi, Pj)) {
    case -1: return -1;
    case 1: return 1;
    case 2:
        switch (painter_PlaneSide(Pi, Pj)) {
        case 0: return 1;
        case 1: return -1;
        default:
            switch (painter_PlaneSide(Pj, Pi)) {
            case 0: return -1;
            case 1: return 1;
            default: return 0;
            }
        }
    default: return 0;
    }
}

struct PolyCache {
    std::vector<SubobjPoly *> polys;
    ~PolyCache() {
        for (SubobjPoly *p : polys) freeSubobjPoly(p);
    }
};

}  // namespace

PainterSortStats painter_LastSortStats() { return g_stats; }

namespace {
void sortPrimitives(PaintPrimitive *records, int count, const PaintSortObject *objects);
}  // namespace

void painter_SortPrimitives(PaintPrimitive *records, int count, const PaintSortObject *objects) {
    g_stats = {};
    if (!records || count <= 1 || !objects) return;
    try {
        sortPrimitives(records, count, objects);
    } catch (const std::bad_alloc &) {
        rdError(RenderMsg::PainterOutOfMemory);
    }
}

namespace {

void sortPrimitives(PaintPrimitive *records, int count, const PaintSortObject *objects) {
    const int n = count;
    /* Each polygon is fetched once and kept for the sort. */
    PolyCache cache;
    cache.polys.assign(static_cast<size_t>(n), nullptr);
    std::vector<Box> boxes(static_cast<size_t>(n));
    std::vector<int> valid;
    for (int i = 0; i < n; ++i) {
        if (records[i].objectSlot < 0) continue;
        const PaintSortObject &o = objects[records[i].objectSlot];
        SubobjPoly *p = goCallGetSubobjPoly(o.object, records[i].part, o.transformResult);
        cache.polys[i] = p;
        if (!p) continue;
        painter_ComputeExtents(p);
        if (p->invalid) continue;
        boxes[i] = {p->minX, p->maxX, p->minY, p->maxY};
        valid.push_back(i);
    }
    Constraints lists(n);
    for (const auto &[i, j] : overlappingPairs(boxes, valid)) {
        const int r = decide(cache.polys[i], cache.polys[j]);
        if (r > 0) lists.add(i, j);
        else if (r < 0) lists.add(j, i);
    }
    /* Depth-first post-order with an explicit stack: what must be drawn
     * before a primitive comes out before it; a constraint that would close
     * a cycle is dropped where the walk meets a visited primitive. */
    std::vector<uint8_t> visited(static_cast<size_t>(n), 0);
    std::vector<PaintPrimitive> out;
    out.reserve(static_cast<size_t>(n));
    std::vector<std::pair<int, int>> stack; /* primitive, next list entry */
    for (int root = 0; root < n; ++root) {
        if (visited[root]) continue;
        visited[root] = 1;
        stack.emplace_back(root, lists.head[root]);
        while (!stack.empty()) {
            auto &[node, entry] = stack.back();
            if (entry < 0) {
                out.push_back(records[node]);
                stack.pop_back();
                continue;
            }
            const int before = lists.target[entry];
            entry = lists.next[entry];
            if (!visited[before]) {
                visited[before] = 1;
                stack.emplace_back(before, lists.head[before]);
            }
        }
    }
    std::copy(out.begin(), out.end(), records);
}

}  // namespace

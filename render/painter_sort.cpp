/* painter_sort.cpp — the painter's depth ordering: the outline polygons of
 * primitives, the pairwise tests that decide which of two overlapping
 * primitives lies behind (edge crossings with depth, vertex containment,
 * plane side), and the order: constraints between every pair that overlaps
 * on screen, then a depth-first output.
 *
 * The records arrive sorted by depth, not by x, so no test on x can end a
 * scan early; the pairs worth testing are found through a grid of cells
 * over the screen instead, which keeps the work near n log n plus the
 * overlapping pairs.  The pairs are decided cell by cell, for the memory
 * they read, and the constraints they give are then put back into the
 * order of the pairs, on which the output depends.
 *
 * Divisions: polygons; pairwise tests; candidate pairs; the ordering.
 */
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KD_PAINTER_WIDE 1
#endif

#include "render/painters.h"
#include "render/render_messages.h"
#include "ut.h"
#include "vx.h"

/* =============================================================== polygons */

/* The record and its coordinates come in one allocation, as a sort asks
 * for tens of thousands of them at a time. */
SubobjPoly *newSubobjPoly(int n) {
    const size_t coordinates = n > 0 ? 3 * static_cast<size_t>(n) : 0;
    auto *p = static_cast<SubobjPoly *>(utCallocWithCheck(1, sizeof(SubobjPoly) + coordinates * sizeof(double)));
    if (n > 0) {
        double *block = reinterpret_cast<double *>(p + 1);
        p->count = n;
        p->x = block;
        p->y = block + n;
        p->z = block + 2 * static_cast<size_t>(n);
    }
    return p;
}

void freeSubobjPoly(SubobjPoly *p) {
    if (!p) return;
    if (p->x != reinterpret_cast<double *>(p + 1)) utFree(p->x); /* a block given to the record later */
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

namespace {

struct Point3 {
    double x, y, z;
};
struct Plane {
    double a, b, c, d;
};

/* The plane through vertices 0, 1 and 2 (at(i) gives vertex i): e1 = v1 -
 * v0, e2 = v2 - v1, the normal e1 x e2 not normalised. */
template <typename At>
Plane planeThrough(At &&at) {
    const Point3 v0 = at(0), v1 = at(1), v2 = at(2);
    const double e1[3] = {v1.x - v0.x, v1.y - v0.y, v1.z - v0.z};
    const double e2[3] = {v2.x - v1.x, v2.y - v1.y, v2.z - v1.z};
    Plane p;
    p.a = e1[1] * e2[2] - e1[2] * e2[1];
    p.b = e1[2] * e2[0] - e1[0] * e2[2];
    p.c = e1[0] * e2[1] - e1[1] * e2[0];
    p.d = -(p.a * v0.x + p.b * v0.y + p.c * v0.z);
    return p;
}

/* Where the n vertices of B lie against plane A (painter_PlaneSide). */
template <typename At>
int sideOfPlane(const Plane &A, int n, At &&at) {
    if (n <= 0) return 3;
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const Point3 v = at(i);
        const double dist = A.a * v.x + A.b * v.y + A.c * v.z + A.d;
        if (std::fabs(dist) < 0.001) continue;
        const int s = dist > 0 ? 1 : -1;
        if (sign && s != sign) return 2;
        sign = s;
    }
    if (!sign) return 3;
    if (A.c >= 0) return sign > 0 ? 1 : 0;
    return sign > 0 ? 0 : 1;
}

auto recordVertex(const SubobjPoly *p) {
    return [p](int i) { return Point3{p->x[i], p->y[i], p->z[i]}; };
}

}  // namespace

void painter_ComputePlane(SubobjPoly *p) {
    if (p->planeComputed) return;
    const Plane plane = planeThrough(recordVertex(p));
    p->a = plane.a;
    p->b = plane.b;
    p->c = plane.c;
    p->d = plane.d;
    p->planeEpsilon = 0.001;
    p->planeComputed = 1;
}

/* ========================================================= pairwise tests */

int painter_PlaneSide(SubobjPoly *A, SubobjPoly *B) {
    if (A->count < 3) return 2;
    painter_ComputePlane(A);
    return sideOfPlane(Plane{A->a, A->b, A->c, A->d}, B->count, recordVertex(B));
}

namespace {

/* Truncation toward zero of a screen coordinate, held to the int range. */
inline long long truncCoord(double v) {
    if (!(v > -9e18)) return LLONG_MIN;
    if (v > 9e18) return LLONG_MAX;
    return static_cast<long long>(v);
}

/* A vertex as the pair tests read it: its coordinates with their
 * truncations, taken once per polygon rather than once per pair, and kept
 * together so that a small polygon lies in one or two cache lines. */
struct Vertex {
    double x, y, z;
    long long tx, ty;
};

/* Whether two vertices, or a point's truncations and a vertex, lie at one
 * pixel: the truncations side by side, compared at once. */
#if defined(__SSE2__)
inline __m128i truncationsOf(const Vertex &v) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(&v.tx)); }
inline unsigned onePixel(__m128i a, __m128i b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF; }
inline bool onePixel(const Vertex &a, const Vertex &b) { return onePixel(truncationsOf(a), truncationsOf(b)); }
inline bool onePixel(long long px, long long py, const Vertex &v) {
    return onePixel(_mm_set_epi64x(py, px), truncationsOf(v));
}
#else
inline bool onePixel(const Vertex &a, const Vertex &b) { return a.tx == b.tx && a.ty == b.ty; }
inline bool onePixel(long long px, long long py, const Vertex &v) { return px == v.tx && py == v.ty; }
#endif

/* Vertices of a polygon, less a last one that repeats the first. */
inline int effectiveCount(const Vertex *v, int n) {
    if (n > 1 && v[0].x == v[n - 1].x && v[0].y == v[n - 1].y) return n - 1;
    return n;
}

/* The vertices of a record, for the exported tests; the sort keeps its own. */
class Vertices {
public:
    explicit Vertices(const SubobjPoly *p) : n_(std::max(p->count, 0)) {
        Vertex *v = n_ <= kInline ? inline_ : (heap_.resize(static_cast<size_t>(n_)), heap_.data());
        for (int i = 0; i < n_; ++i) v[i] = {p->x[i], p->y[i], p->z[i], truncCoord(p->x[i]), truncCoord(p->y[i])};
        v_ = v;
    }
    Vertices(const Vertices &) = delete;
    Vertices &operator=(const Vertices &) = delete;
    const Vertex *data() const { return v_; }
    int count() const { return n_; }

private:
    static constexpr int kInline = 16;
    int n_;
    Vertex inline_[kInline];
    std::vector<Vertex> heap_;
    const Vertex *v_;
};

/* Whether the segments p0 + t d and q0 + u e cross inside both, with the
 * point of crossing; d and e are p1 - p0 and q1 - q0, taken once per edge
 * (the same differences, so the same values). */
inline bool segments_cross(double p0x, double p0y, double d0, double d1, double q0x, double q0y, double e0, double e1,
                           double out[2]) {
    const double w0 = q0x - p0x, w1 = q0y - p0y;
    const double D = e0 * d1 - e1 * d0;
    if (std::fabs(D) <= 0.001) return false;
    const double nt = w1 * e0 - w0 * e1, nu = d0 * w1 - w0 * d1;
    /* A numerator outside the open interval between 0 and D puts the
     * quotient outside (0, 1) however it rounds (division keeps the sign and
     * the order), so most pairs are told apart without dividing. */
    const bool between = D > 0 ? nt > 0 && nt < D && nu > 0 && nu < D : nt < 0 && nt > D && nu < 0 && nu > D;
    if (!between) return false;
    const double t = nt / D;
    const double u = nu / D;
    if (!(t > 0 && t < 1 && u > 0 && u < 1)) return false;
    out[0] = p0x + t * d0;
    out[1] = p0y + t * d1;
    return true;
}

template <int Fixed = 0>
int vertexInsideOf(const Vertex *A, int nA, const Vertex *B, int nB) {
    if constexpr (Fixed > 0) nA = nB = Fixed;
    int found = -1;
    for (int i = 0; i < nA && found < 0; ++i) {
        bool matches = false;
        for (int j = 0; j < nB && !matches; ++j) matches = onePixel(A[i], B[j]);
        if (!matches) found = i;
    }
    if (found < 0) return 1;
    const double P[2] = {A[found].x, A[found].y};
    for (int j = 2; j < nB; ++j) {
        const double e1[2] = {B[j - 1].x - B[0].x, B[j - 1].y - B[0].y};
        const double e2[2] = {B[j].x - B[0].x, B[j].y - B[0].y};
        const double p[2] = {P[0] - B[0].x, P[1] - B[0].y};
        /* s is worked out only for a t that can pass. */
        if (e1[0] == 0) {
            const double t = p[0] / e2[0];
            if (!(t >= 0 && t <= 1)) continue;
            const double s = (p[1] - t * e2[1]) / e1[1];
            if (s >= 0 && s + t <= 1) return 1;
        } else {
            const double t = (e1[0] * p[1] - e1[1] * p[0]) / (e2[1] * e1[0] - e2[0] * e1[1]);
            if (!(t >= 0 && t <= 1)) continue;
            const double s = (p[0] - t * e2[0]) / e1[0];
            if (s >= 0 && s + t <= 1) return 1;
        }
    }
    return 0;
}

/* Triangles, a surface's every primitive, with the loops unrolled. */
int vertexInside(const Vertex *A, int nA, const Vertex *B, int nB) {
    return nA == 3 && nB == 3 ? vertexInsideOf<3>(A, nA, B, nB) : vertexInsideOf(A, nA, B, nB);
}

#if defined(__SSE2__)
/* vertexInside(A, 3, B, 3) || vertexInside(B, 3, A, 3) for two triangles:
 * both containment tests side by side in two lanes and without a branch,
 * as their outcomes are unpredictable on a surface.  Each lane does the
 * operations of the loop's branch its e1[0] selects on the same values,
 * and the quotients the loop would skip change nothing, so the answer is
 * the same. */
inline bool trianglesHoldVertex(const Vertex *A, const Vertex *B) {
    /* Bit j of row i: A's vertex i and B's vertex j at one pixel. */
    const __m128i b0 = truncationsOf(B[0]), b1 = truncationsOf(B[1]), b2 = truncationsOf(B[2]);
    auto row = [&](const Vertex &a) {
        const __m128i t = truncationsOf(a);
        return onePixel(t, b0) | onePixel(t, b1) << 1 | onePixel(t, b2) << 2;
    };
    const unsigned r0 = row(A[0]), r1 = row(A[1]), r2 = row(A[2]);
    /* the vertices matching none of the other's */
    const unsigned freeA = unsigned(r0 == 0) | unsigned(r1 == 0) << 1 | unsigned(r2 == 0) << 2;
    const unsigned freeB = ~(r0 | r1 | r2) & 7u;
    if (!freeA || !freeB) return true;
    /* lane 0: A's first free vertex in B; lane 1: B's in A */
    const Vertex &pa = A[std::countr_zero(freeA)], &pb = B[std::countr_zero(freeB)];
    const __m128d ox = _mm_set_pd(A[0].x, B[0].x), oy = _mm_set_pd(A[0].y, B[0].y);
    const __m128d e1x = _mm_sub_pd(_mm_set_pd(A[1].x, B[1].x), ox), e1y = _mm_sub_pd(_mm_set_pd(A[1].y, B[1].y), oy);
    const __m128d e2x = _mm_sub_pd(_mm_set_pd(A[2].x, B[2].x), ox), e2y = _mm_sub_pd(_mm_set_pd(A[2].y, B[2].y), oy);
    const __m128d px = _mm_sub_pd(_mm_set_pd(pb.x, pa.x), ox), py = _mm_sub_pd(_mm_set_pd(pb.y, pa.y), oy);
    const __m128d vertical = _mm_cmpeq_pd(e1x, _mm_setzero_pd());
    auto select = [vertical](__m128d ifVertical, __m128d otherwise) {
        return _mm_or_pd(_mm_and_pd(vertical, ifVertical), _mm_andnot_pd(vertical, otherwise));
    };
    const __m128d t = _mm_div_pd(select(px, _mm_sub_pd(_mm_mul_pd(e1x, py), _mm_mul_pd(e1y, px))),
                                 select(e2x, _mm_sub_pd(_mm_mul_pd(e2y, e1x), _mm_mul_pd(e2x, e1y))));
    const __m128d s = _mm_div_pd(select(_mm_sub_pd(py, _mm_mul_pd(t, e2y)), _mm_sub_pd(px, _mm_mul_pd(t, e2x))),
                                 select(e1y, e1x));
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    __m128d in = _mm_and_pd(_mm_cmpge_pd(t, zero), _mm_cmple_pd(t, one));
    in = _mm_and_pd(in, _mm_and_pd(_mm_cmpge_pd(s, zero), _mm_cmple_pd(_mm_add_pd(s, t), one)));
    return _mm_movemask_pd(in) != 0;
}
#else
inline bool trianglesHoldVertex(const Vertex *A, const Vertex *B) {
    return vertexInsideOf<3>(A, 3, B, 3) || vertexInsideOf<3>(B, 3, A, 3);
}
#endif

/* The depth of the edge from -> to at point P of it, along y when its
 * truncated ends share x, else along x. */
inline double depthAlong(const Vertex &from, const Vertex &to, const double P[2]) {
    /* The operands chosen first, the one formula then: the same values
     * without a branch that a surface's edges would make unpredictable. */
    const bool alongY = from.tx == to.tx;
    const double p = alongY ? P[1] : P[0], c0 = alongY ? from.y : from.x, c1 = alongY ? to.y : to.x;
    return from.z + (p - c0) * (to.z - from.z) / (c1 - c0);
}

/* The pairs of edges that pass the interval test of segments_cross, one
 * bit each (bit ia nB + ib), worked out from the same values but without
 * a branch per pair: a surface's neighbours rarely cross, and their tests
 * are unpredictable.  A pair without its bit cannot decide.  Polygons with
 * more than 64 pairs get every bit. */
constexpr int kMaskedPairs = 64;

template <int FixedA = 0, int FixedB = 0>
inline uint64_t edgesMayCross(const Vertex *A, int nA, const Vertex *B, int nB) {
    if constexpr (FixedA > 0) nA = FixedA;
    if constexpr (FixedB > 0) nB = FixedB;
    if (static_cast<long long>(nA) * nB > kMaskedPairs) return ~uint64_t{0};
    uint64_t mask = 0;
    for (int ia = 0; ia < nA; ++ia) {
        const Vertex &a0 = A[ia == 0 ? nA - 1 : ia - 1], &a1 = A[ia];
        const double d0 = a1.x - a0.x, d1 = a1.y - a0.y;
        for (int ib = 0; ib < nB; ++ib) {
            const Vertex &b0 = B[ib == 0 ? nB - 1 : ib - 1], &b1 = B[ib];
            const double e0 = b1.x - b0.x, e1 = b1.y - b0.y;
            const double w0 = b0.x - a0.x, w1 = b0.y - a0.y;
            const double D = e0 * d1 - e1 * d0;
            const double nt = w1 * e0 - w0 * e1, nu = d0 * w1 - w0 * d1;
            /* (0, D) for D > 0, (D, 0) for D < 0 */
            const double lo = D < 0 ? D : 0.0, hi = D < 0 ? 0.0 : D;
            const bool pass = (std::fabs(D) > 0.001) & (nt > lo) & (nt < hi) & (nu > lo) & (nu < hi);
            mask |= uint64_t{pass} << (ia * nB + ib);
        }
    }
    return mask;
}

#if defined(__SSE2__)
/* The same for two triangles, a surface's every primitive, two edges of B
 * at a time (the last edge twice): the same operations on the same values
 * lane by lane, so the same results. */
inline uint64_t trianglesMayCross(const Vertex *A, const Vertex *B) {
    /* B's edges in the loop's order: 2 -> 0, 0 -> 1, 1 -> 2. */
    const __m128d sx01 = _mm_set_pd(B[0].x, B[2].x), sx22 = _mm_set1_pd(B[1].x);
    const __m128d sy01 = _mm_set_pd(B[0].y, B[2].y), sy22 = _mm_set1_pd(B[1].y);
    const __m128d ex01 = _mm_sub_pd(_mm_set_pd(B[1].x, B[0].x), sx01), ex22 = _mm_set1_pd(B[2].x - B[1].x);
    const __m128d ey01 = _mm_sub_pd(_mm_set_pd(B[1].y, B[0].y), sy01), ey22 = _mm_set1_pd(B[2].y - B[1].y);
    const __m128d zero = _mm_setzero_pd(), limit = _mm_set1_pd(0.001), sign = _mm_set1_pd(-0.0);
    uint64_t mask = 0;
    for (int ia = 0; ia < 3; ++ia) {
        const Vertex &a0 = A[ia == 0 ? 2 : ia - 1], &a1 = A[ia];
        const __m128d d0 = _mm_set1_pd(a1.x - a0.x), d1 = _mm_set1_pd(a1.y - a0.y);
        const __m128d ax = _mm_set1_pd(a0.x), ay = _mm_set1_pd(a0.y);
        auto lanes = [&](__m128d sx, __m128d sy, __m128d e0, __m128d e1) {
            const __m128d w0 = _mm_sub_pd(sx, ax), w1 = _mm_sub_pd(sy, ay);
            const __m128d D = _mm_sub_pd(_mm_mul_pd(e0, d1), _mm_mul_pd(e1, d0));
            const __m128d nt = _mm_sub_pd(_mm_mul_pd(w1, e0), _mm_mul_pd(w0, e1));
            const __m128d nu = _mm_sub_pd(_mm_mul_pd(d0, w1), _mm_mul_pd(w0, d1));
            /* min and max with 0 give the interval's ends as the loop's
             * choice does (a zero D fails the size test either way). */
            const __m128d lo = _mm_min_pd(D, zero), hi = _mm_max_pd(D, zero);
            __m128d m = _mm_cmpgt_pd(_mm_andnot_pd(sign, D), limit);
            m = _mm_and_pd(m, _mm_and_pd(_mm_cmpgt_pd(nt, lo), _mm_cmplt_pd(nt, hi)));
            m = _mm_and_pd(m, _mm_and_pd(_mm_cmpgt_pd(nu, lo), _mm_cmplt_pd(nu, hi)));
            return static_cast<uint64_t>(_mm_movemask_pd(m));
        };
        const uint64_t bits = lanes(sx01, sy01, ex01, ey01) | (lanes(sx22, sy22, ex22, ey22) & 1) << 2;
        mask |= bits << (3 * ia);
    }
    return mask;
}
#else
inline uint64_t trianglesMayCross(const Vertex *A, const Vertex *B) { return edgesMayCross<3, 3>(A, 3, B, 3); }
#endif

#if defined(KD_PAINTER_WIDE)
/* The same for a B of three or four edges, all of them at once (the third
 * twice for three), where the processor has the wider registers: the same
 * operations lane by lane (no fused multiply-add), so the same results. */
template <int FixedA = 0, int FixedB = 0>
__attribute__((target("avx"))) uint64_t edgesMayCrossWide(const Vertex *A, int nA, const Vertex *B, int nB) {
    if constexpr (FixedA > 0) nA = FixedA;
    if constexpr (FixedB > 0) nB = FixedB;
    /* B's edges in the loop's order: n - 1 -> 0, 0 -> 1, 1 -> 2 (, 2 -> 3). */
    const Vertex &s0 = B[nB - 1], &s1 = B[0], &s2 = B[1], &s3 = nB == 4 ? B[2] : B[1];
    const Vertex &t0 = B[0], &t1 = B[1], &t2 = B[2], &t3 = nB == 4 ? B[3] : B[2];
    const __m256d sx = _mm256_set_pd(s3.x, s2.x, s1.x, s0.x), sy = _mm256_set_pd(s3.y, s2.y, s1.y, s0.y);
    const __m256d e0 = _mm256_sub_pd(_mm256_set_pd(t3.x, t2.x, t1.x, t0.x), sx);
    const __m256d e1 = _mm256_sub_pd(_mm256_set_pd(t3.y, t2.y, t1.y, t0.y), sy);
    const __m256d zero = _mm256_setzero_pd(), limit = _mm256_set1_pd(0.001), sign = _mm256_set1_pd(-0.0);
    const int lanes = nB == 4 ? 15 : 7;
    uint64_t mask = 0;
    for (int ia = 0; ia < nA; ++ia) {
        const Vertex &a0 = A[ia == 0 ? nA - 1 : ia - 1], &a1 = A[ia];
        const __m256d d0 = _mm256_set1_pd(a1.x - a0.x), d1 = _mm256_set1_pd(a1.y - a0.y);
        const __m256d w0 = _mm256_sub_pd(sx, _mm256_set1_pd(a0.x)), w1 = _mm256_sub_pd(sy, _mm256_set1_pd(a0.y));
        const __m256d D = _mm256_sub_pd(_mm256_mul_pd(e0, d1), _mm256_mul_pd(e1, d0));
        const __m256d nt = _mm256_sub_pd(_mm256_mul_pd(w1, e0), _mm256_mul_pd(w0, e1));
        const __m256d nu = _mm256_sub_pd(_mm256_mul_pd(d0, w1), _mm256_mul_pd(w0, d1));
        /* min and max with 0 give the interval's ends as the loop's
         * choice does (a zero D fails the size test either way). */
        const __m256d lo = _mm256_min_pd(D, zero), hi = _mm256_max_pd(D, zero);
        __m256d m = _mm256_cmp_pd(_mm256_andnot_pd(sign, D), limit, _CMP_GT_OQ);
        m = _mm256_and_pd(m, _mm256_and_pd(_mm256_cmp_pd(nt, lo, _CMP_GT_OQ), _mm256_cmp_pd(nt, hi, _CMP_LT_OQ)));
        m = _mm256_and_pd(m, _mm256_and_pd(_mm256_cmp_pd(nu, lo, _CMP_GT_OQ), _mm256_cmp_pd(nu, hi, _CMP_LT_OQ)));
        mask |= static_cast<uint64_t>(_mm256_movemask_pd(m) & lanes) << (ia * nB);
    }
    return mask;
}

const bool g_wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
#endif

inline uint64_t edgePairsMayCross(const Vertex *A, int nA, const Vertex *B, int nB) {
#if defined(KD_PAINTER_WIDE)
    if (g_wide && nA == 3 && nB == 3) return edgesMayCrossWide<3, 3>(A, nA, B, nB);
    if (g_wide && (nB == 3 || nB == 4) && nA * nB <= kMaskedPairs) return edgesMayCrossWide(A, nA, B, nB);
#endif
    return nA == 3 && nB == 3 ? trianglesMayCross(A, B) : edgesMayCross(A, nA, B, nB);
}

/* On the effective vertices of both polygons. */
int compare_polys(const Vertex *A, int nA, const Vertex *B, int nB) {
    /* Edge ia of A against edge ib of B: -1 or 1 when they decide. */
    auto crossing = [&](int ia, int ib) {
        const Vertex &a0 = A[ia == 0 ? nA - 1 : ia - 1], &a1 = A[ia];
        const Vertex &b0 = B[ib == 0 ? nB - 1 : ib - 1], &b1 = B[ib];
        /* The same edge in both polygons (either direction) is skipped. */
        const bool same = (onePixel(a0, b0) & onePixel(a1, b1)) | (onePixel(a0, b1) & onePixel(a1, b0));
        if (same) return 0;
        double P[2];
        if (!segments_cross(a0.x, a0.y, a1.x - a0.x, a1.y - a0.y, b0.x, b0.y, b1.x - b0.x, b1.y - b0.y, P)) return 0;
        /* A shared corner does not count as a crossing. */
        const long long px = truncCoord(P[0]), py = truncCoord(P[1]);
        const bool endOfA = onePixel(px, py, a0) | onePixel(px, py, a1);
        const bool endOfB = onePixel(px, py, b0) | onePixel(px, py, b1);
        if (endOfA & endOfB) return 0;
        const double zA = depthAlong(a0, a1, P), zB = depthAlong(b0, b1, P);
        return zA <= zB ? -1 : 1;
    };
    if (static_cast<long long>(nA) * nB > kMaskedPairs) {
        for (int ia = 0; ia < nA; ++ia)
            for (int ib = 0; ib < nB; ++ib)
                if (const int r = crossing(ia, ib)) return r;
    } else {
        /* Only the pairs that pass the screen, in the loop's order. */
        for (uint64_t rest = edgePairsMayCross(A, nA, B, nB); rest; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            if (const int r = crossing(k / nB, k % nB)) return r;
        }
    }
    if (nA == 3 && nB == 3) return trianglesHoldVertex(A, B) ? 2 : 0;
    return vertexInside(A, nA, B, nB) || vertexInside(B, nB, A, nA) ? 2 : 0;
}

}  // namespace

int subobjSegmentsCross(const double p0[2], const double p1[2], const double q0[2], const double q1[2],
                        double out[2]) {
    return segments_cross(p0[0], p0[1], p1[0] - p0[0], p1[1] - p0[1], q0[0], q0[1], q1[0] - q0[0], q1[1] - q0[1],
                          out);
}

int subobjPolyHasVertexInside(const SubobjPoly *A, const SubobjPoly *B) {
    const Vertices a(A), b(B);
    return vertexInside(a.data(), a.count(), b.data(), b.count());
}

int compareSubobjPolys(SubobjPoly *A, SubobjPoly *B) {
    const Vertices a(A), b(B);
    return compare_polys(a.data(), effectiveCount(a.data(), a.count()), b.data(), effectiveCount(b.data(), b.count()));
}

/* ======================================================== candidate pairs */

namespace {

PainterSortStats g_stats;

struct Box {
    double minX, maxX, minY, maxY;
};

/* A grid of about one cell per primitive over the screen, each primitive
 * entered in the cells its extents cover.  A pair whose extents overlap
 * (bounds included) is reported only by the cell that holds the corner
 * where their extents start to overlap, so it is found once; as cellX and
 * cellY never decrease, that cell is the larger of the two primitives'
 * lower-corner cells in each direction. */
class Grid {
public:
    Grid(const std::vector<Box> &boxes, const std::vector<int> &valid) {
        const size_t n = valid.size();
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
        originX_ = all.minX, originY_ = all.minY;
        const double W = all.maxX - all.minX, H = all.maxY - all.minY;
        if (std::isfinite(W) && std::isfinite(H)) {
            /* Cells about twice as large as a typical primitive, so that
             * most lie in one to four cells and a cell's scan stays short,
             * and never many more cells than primitives. */
            const double side = std::sqrt(std::max(W * H, 1.0) / double(n));
            cw_ = std::max({2 * sumW / n, side, W / 4096.0, 1e-9});
            ch_ = std::max({2 * sumH / n, side, H / 4096.0, 1e-9});
            gx_ = std::max(1LL, static_cast<long long>(W / cw_) + 1);
            gy_ = std::max(1LL, static_cast<long long>(H / ch_) + 1);
            while (gx_ * gy_ > 4 * static_cast<long long>(n) + 16) {
                cw_ *= 2;
                ch_ *= 2;
                gx_ = static_cast<long long>(W / cw_) + 1;
                gy_ = static_cast<long long>(H / ch_) + 1;
            }
        } /* else extents beyond any screen: one cell holds everything */
    }
    long long cells() const { return gx_ * gy_; }
    long long columns() const { return gx_; }
    int cellX(double x) const { return gx_ == 1 ? 0 : static_cast<int>(std::clamp(static_cast<long long>((x - originX_) / cw_), 0LL, gx_ - 1)); }
    int cellY(double y) const { return gy_ == 1 ? 0 : static_cast<int>(std::clamp(static_cast<long long>((y - originY_) / ch_), 0LL, gy_ - 1)); }

private:
    double originX_ = 0, originY_ = 0, cw_ = 1, ch_ = 1;
    long long gx_ = 1, gy_ = 1;
};

/* The polygons of the sort: the vertices of all of them in one array,
 * each one's place in it and, once a plane test has needed it, its
 * plane. */
struct SortPolys {
    struct Poly {
        int first, count, effective;
    };
    std::vector<Poly> polys;
    std::vector<Vertex> vertices;
    std::vector<Plane> planes;
    std::vector<uint8_t> hasPlane;

    const Vertex *of(int slot) const { return vertices.data() + polys[static_cast<size_t>(slot)].first; }
    /* Keeps the vertices of record slot's polygon. */
    void add(int slot, const SubobjPoly *p) {
        Poly &q = polys[static_cast<size_t>(slot)];
        q.first = static_cast<int>(vertices.size());
        q.count = p->count;
        for (int k = 0; k < p->count; ++k)
            vertices.push_back({p->x[k], p->y[k], p->z[k], truncCoord(p->x[k]), truncCoord(p->y[k])});
        q.effective = effectiveCount(of(slot), q.count);
    }
    /* The polygons of `from` in the order of `order` (slots of from). */
    void gather(const SortPolys &from, const std::vector<int> &order) {
        polys.resize(order.size());
        planes.resize(order.size());
        hasPlane.assign(order.size(), 0);
        vertices.resize(from.vertices.size());
        int next = 0;
        for (size_t slot = 0; slot < order.size(); ++slot) {
            /* The polygons are read in an order unrelated to their place, so
             * each is fetched a few ahead, its record before its vertices. */
            constexpr size_t kAhead = 8;
            if (slot + 2 * kAhead < order.size())
                __builtin_prefetch(&from.polys[static_cast<size_t>(order[slot + 2 * kAhead])]);
            if (slot + kAhead < order.size()) {
                const Poly &ahead = from.polys[static_cast<size_t>(order[slot + kAhead])];
                __builtin_prefetch(from.vertices.data() + ahead.first);
                __builtin_prefetch(from.vertices.data() + ahead.first + ahead.count - 1);
            }
            const Poly &p = from.polys[static_cast<size_t>(order[slot])];
            const Vertex *v = from.of(order[slot]);
            polys[slot] = {next, p.count, p.effective};
            for (int k = 0; k < p.count; ++k) vertices[static_cast<size_t>(next++)] = v[k];
        }
    }
    const Plane &planeOf(int slot) {
        if (!hasPlane[static_cast<size_t>(slot)]) {
            const Vertex *v = of(slot);
            planes[static_cast<size_t>(slot)] = planeThrough([v](int k) { return Point3{v[k].x, v[k].y, v[k].z}; });
            hasPlane[static_cast<size_t>(slot)] = 1;
        }
        return planes[static_cast<size_t>(slot)];
    }
    int planeSide(int a, int b) {
        if (polys[static_cast<size_t>(a)].count < 3) return 2;
        const Vertex *v = of(b);
        return sideOfPlane(planeOf(a), polys[static_cast<size_t>(b)].count,
                           [v](int k) { return Point3{v[k].x, v[k].y, v[k].z}; });
    }
};

/* One primitive in one cell: its extents, its record index, its place in
 * the polygons kept in cell order, its lower-corner cell (a grid has at
 * most 4097 columns and rows) and its vertex count, side by side for the
 * cell scan. */
struct CellEntry {
    Box box;
    int index, slot;
    int16_t cornerX, cornerY;
    int count;
};

/* The decision for one pair i < j, both valid: 1 i before j, -1 j before
 * i, 0 none. */
int decide(SortPolys &sp, const CellEntry &ei, const CellEntry &ej) {
    if (ei.count == 1 && ej.count == 1) {
        const Vertex *vi = sp.of(ei.slot), *vj = sp.of(ej.slot);
        if (vi->x != vj->x || vi->y != vj->y) return 0;
        return vi->z <= vj->z ? -1 : 1;
    }
    /* Lying wholly to the right in x decides nothing for this pair alone;
     * the records are in depth order, so later pairs must still be seen. */
    if (ei.box.minX >= ej.box.maxX) {
        ++g_stats.scanStops;
        return 0;
    }
    if (ei.count == 1) return 0;
    if (ei.box.maxY <= ej.box.minY || ei.box.minY >= ej.box.maxY) return 0;
    ++g_stats.pairsTested;
    const int effectiveI = sp.polys[static_cast<size_t>(ei.slot)].effective;
    const int effectiveJ = sp.polys[static_cast<size_t>(ej.slot)].effective;
    switch (compare_polys(sp.of(ei.slot), effectiveI, sp.of(ej.slot), effectiveJ)) {
    case -1: return -1;
    case 1: return 1;
    case 2:
        switch (sp.planeSide(ei.slot, ej.slot)) {
        case 0: return 1;
        case 1: return -1;
        default:
            switch (sp.planeSide(ej.slot, ei.slot)) {
            case 0: return -1;
            case 1: return 1;
            default: return 0;
            }
        }
    default: return 0;
    }
}

/* A constraint found: record first drawn before record second, found
 * for the pair (i, j). */
struct Found {
    int i, j, first, second;
};

/* The arrays of a sort, kept from one sort to the next: a redraw sorts
 * about as many primitives as the last, and fresh arrays of this size
 * would cost a page fault every few thousand bytes. */
struct PairScratch {
    std::vector<int> cornerX, cornerY, home, slotOf, order;
    std::vector<long long> start, fill;
    std::vector<CellEntry> own, entries;
    std::vector<std::pair<int, int>> last;
    std::vector<size_t> first;
    std::vector<Found> found, ordered;
    SortPolys polys;
};

/* Decides every pair i < j of valid polygons whose extents overlap
 * (bounds included) and returns the constraints in (i, j) order, the
 * order in which they are added to the lists.  The pairs are decided cell
 * by cell, for the memory they read; only the few that constrain are put
 * back into pair order. */
const std::vector<Found> &decidePairs(const SortPolys &fetched, const std::vector<Box> &boxes,
                                      const std::vector<int> &valid, int n, PairScratch &s) {
    std::vector<Found> &found = s.found, &ordered = s.ordered;
    found.clear();
    ordered.clear();
    if (valid.size() < 2) return ordered;
    const Grid grid(boxes, valid);
    const long long gx = grid.columns(), cells = grid.cells();
    /* The cells of each primitive's lower corner, once; the polygons in
     * the order of those cells, so that the pairs of one cell, decided
     * together, read neighbouring memory (in depth order a primitive's
     * neighbours on screen lie anywhere). */
    std::vector<int> &cornerX = s.cornerX, &cornerY = s.cornerY, &home = s.home;
    cornerX.assign(static_cast<size_t>(n), 0);
    cornerY.assign(static_cast<size_t>(n), 0);
    home.assign(static_cast<size_t>(cells) + 1, 0);
    for (int i : valid) {
        cornerX[i] = grid.cellX(boxes[i].minX);
        cornerY[i] = grid.cellY(boxes[i].minY);
        ++home[static_cast<size_t>(cornerY[i] * gx + cornerX[i]) + 1];
    }
    for (size_t c = 1; c < home.size(); ++c) home[c] += home[c - 1];
    std::vector<int> &slotOf = s.slotOf, &order = s.order;
    slotOf.assign(static_cast<size_t>(n), -1);
    order.assign(valid.size(), 0);
    for (int i : valid) {
        const int slot = home[static_cast<size_t>(cornerY[i] * gx + cornerX[i])]++;
        slotOf[i] = slot;
        order[static_cast<size_t>(slot)] = i;
    }
    SortPolys &sp = s.polys;
    sp.gather(fetched, order);
    /* Each primitive's entry once, in cell order, so that the passes that
     * enter them into the cells write to neighbouring cells. */
    std::vector<CellEntry> &own = s.own;
    std::vector<std::pair<int, int>> &last = s.last; /* the cells of the upper corner */
    own.resize(valid.size());
    last.resize(valid.size());
    for (int i : valid) {
        const size_t slot = static_cast<size_t>(slotOf[i]);
        own[slot] = {boxes[i], i, slotOf[i], static_cast<int16_t>(cornerX[i]), static_cast<int16_t>(cornerY[i]),
                     sp.polys[slot].count};
        last[slot] = {grid.cellX(boxes[i].maxX), grid.cellY(boxes[i].maxY)};
    }
    /* Cells as offsets into one array of entries (two passes). */
    std::vector<long long> &start = s.start;
    start.assign(static_cast<size_t>(cells) + 1, 0);
    for (size_t slot = 0; slot < own.size(); ++slot) {
        const CellEntry &e = own[slot];
        for (long long cy = e.cornerY; cy <= last[slot].second; ++cy)
            for (long long cx = e.cornerX; cx <= last[slot].first; ++cx) ++start[static_cast<size_t>(cy * gx + cx) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<CellEntry> &entries = s.entries;
    entries.resize(static_cast<size_t>(start.back()));
    {
        std::vector<long long> &fill = s.fill;
        fill.assign(start.begin(), start.end() - 1);
        for (size_t slot = 0; slot < own.size(); ++slot) {
            const CellEntry &e = own[slot];
            for (long long cy = e.cornerY; cy <= last[slot].second; ++cy)
                for (long long cx = e.cornerX; cx <= last[slot].first; ++cx)
                    entries[static_cast<size_t>(fill[static_cast<size_t>(cy * gx + cx)]++)] = e;
        }
    }
    /* Each cell lists its primitives by their least x, for the sweep; the
     * cells are short. */
    for (long long c = 0; c < cells; ++c) {
        CellEntry *cell = entries.data() + start[static_cast<size_t>(c)];
        const long long size = start[static_cast<size_t>(c) + 1] - start[static_cast<size_t>(c)];
        for (long long a = 1; a < size; ++a) {
            const CellEntry e = cell[a];
            long long b = a;
            for (; b > 0 && cell[b - 1].box.minX > e.box.minX; --b) cell[b] = cell[b - 1];
            cell[b] = e;
        }
    }
    for (long long c = 0; c < cells; ++c) {
        /* A pending interrupt ends the sort once it has found a constraint,
         * as adding one does, without waiting for every pair. */
        if (!found.empty() && utHandlePendingInterrupt()) vxThrowException();
        const int cx = static_cast<int>(c % gx), cy = static_cast<int>(c / gx);
        const CellEntry *cell = entries.data() + start[static_cast<size_t>(c)];
        const long long size = start[static_cast<size_t>(c) + 1] - start[static_cast<size_t>(c)];
        for (long long a = 0; a < size; ++a) {
            const CellEntry &ea = cell[a];
            /* The vertices of the entries a little further on, which a
             * cell's pairs read first. */
            constexpr long long kAhead = 16;
            if (const long long g = start[static_cast<size_t>(c)] + a + kAhead; g < start.back()) {
                const Vertex *v = sp.of(entries[static_cast<size_t>(g)].slot);
                __builtin_prefetch(v);
                __builtin_prefetch(v + entries[static_cast<size_t>(g)].count - 1);
            }
            /* Sorted by least x, the later entries overlap ea in x exactly
             * up to the first that starts beyond it. */
            for (long long b = a + 1; b < size && cell[b].box.minX <= ea.box.maxX; ++b) {
                const CellEntry &eb = cell[b];
                if (ea.box.maxY < eb.box.minY || eb.box.maxY < ea.box.minY) continue;
                if (std::max(ea.cornerX, eb.cornerX) != cx || std::max(ea.cornerY, eb.cornerY) != cy) continue;
                const CellEntry &ei = ea.index < eb.index ? ea : eb, &ej = ea.index < eb.index ? eb : ea;
                const int r = decide(sp, ei, ej);
                if (r > 0) found.push_back({ei.index, ej.index, ei.index, ej.index});
                else if (r < 0) found.push_back({ei.index, ej.index, ej.index, ei.index});
            }
        }
    }
    /* Into (i, j) order: by i through counts, then each i's few j. */
    std::vector<size_t> &first = s.first;
    first.assign(static_cast<size_t>(n) + 1, 0);
    for (const Found &f : found) ++first[static_cast<size_t>(f.i) + 1];
    for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    ordered.resize(found.size());
    for (const Found &f : found) ordered[first[static_cast<size_t>(f.i)]++] = f;
    for (size_t k = 0, from = 0; k < static_cast<size_t>(n); from = first[k++])
        std::sort(ordered.begin() + static_cast<long>(from), ordered.begin() + static_cast<long>(first[k]),
                  [](const Found &a, const Found &b) { return a.j < b.j; });
    return ordered;
}

}  // namespace

/* =========================================================== the ordering */

namespace {

/* Drawn-before lists: for each primitive, the primitives that must be
 * drawn before it, the most recently added first. */
struct Constraints {
    std::vector<int> head, next, target;
    void reset(int n, size_t room) {
        head.assign(static_cast<size_t>(n), -1);
        next.clear();
        target.clear();
        next.reserve(room);
        target.reserve(room);
    }
    /* a is drawn before b. */
    void add(int a, int b) {
        if (utHandlePendingInterrupt()) vxThrowException();
        try {
            target.push_back(a);
            next.push_back(head[b]);
        } catch (const std::bad_alloc &) {
            std::vector<int>().swap(head);
            std::vector<int>().swap(next);
            std::vector<int>().swap(target);
            rdError(RenderMsg::PainterOutOfMemory);
        }
        head[b] = static_cast<int>(target.size()) - 1;
        ++g_stats.constraints;
    }
};

/* The sort's arrays, kept from one sort to the next (see PairScratch). */
struct SortScratch {
    SortPolys fetched;
    std::vector<Box> boxes;
    std::vector<int> valid;
    PairScratch pairs;
    Constraints lists;
    std::vector<uint8_t> visited;
    std::vector<PaintPrimitive> out;
    std::vector<std::pair<int, int>> stack;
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
    /* Each polygon is fetched once, copied in record order and released
     * at once. */
    static SortScratch scratch;
    /* Arrays sized for a scene much larger than this one are given back. */
    if (scratch.fetched.polys.capacity() > 4 * static_cast<size_t>(n) + 4096) scratch = SortScratch{};
    SortPolys &fetched = scratch.fetched;
    fetched.polys.assign(static_cast<size_t>(n), {});
    fetched.vertices.clear();
    fetched.vertices.reserve(3 * static_cast<size_t>(n));
    std::vector<Box> &boxes = scratch.boxes;
    boxes.assign(static_cast<size_t>(n), {});
    std::vector<int> &valid = scratch.valid;
    valid.clear();
    for (int i = 0; i < n; ++i) {
        if (records[i].objectSlot < 0) continue;
        const PaintSortObject &o = objects[records[i].objectSlot];
        SubobjPoly *p = goCallGetSubobjPoly(o.object, records[i].part, o.transformResult);
        if (!p) continue;
        painter_ComputeExtents(p);
        if (!p->invalid) {
            fetched.add(i, p);
            boxes[i] = {p->minX, p->maxX, p->minY, p->maxY};
            valid.push_back(i);
        }
        freeSubobjPoly(p);
    }
    const std::vector<Found> &found = decidePairs(fetched, boxes, valid, n, scratch.pairs);
    Constraints &lists = scratch.lists;
    lists.reset(n, found.size());
    for (const Found &f : found) lists.add(f.first, f.second);
    /* Depth-first post-order with an explicit stack: what must be drawn
     * before a primitive comes out before it; a constraint that would close
     * a cycle is dropped where the walk meets a visited primitive. */
    std::vector<uint8_t> &visited = scratch.visited;
    visited.assign(static_cast<size_t>(n), 0);
    std::vector<PaintPrimitive> &out = scratch.out;
    out.clear();
    out.reserve(static_cast<size_t>(n));
    std::vector<std::pair<int, int>> &stack = scratch.stack; /* primitive, next list entry */
    stack.clear();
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

/* zb_line_skeleton.h — what every line operation of the z-buffer shares:
 * the plan of a clipped one-pixel line, its Bresenham walk with the depth
 * step, end values moved by the clip, the wide-line copies, and the styled
 * walk with its running phase.  The unlit and the lit lines are built on
 * these, so they step exactly the same pixels.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "render/zb_common.h"
#include "render/zb_raster.h"

namespace zb::line {

/* A one-pixel line after clipping and ordering: what every line operation
 * needs before it steps its pixels. */
struct LinePlan {
    double first[3], second[3]; /* the clipped ends (unset where nothing was clipped) */
    double t[2];                /* clip parameters, ordered */
    bool reversed;              /* drawing runs against the segment as passed */
    const double *start;        /* the end drawn first: a clipped one, or the vertex passed */
    int sx, sy, ex, ey;
    uint32_t sz, ez;
    int major, minor;
    bool yMajor;
    int stepX, stepY;
    int dz; /* depth step (int division) */
};

/* Whether both ends lie in front of the eye and in the clip rectangle
 * shrunk by half a pixel: the segment clipper leaves such a segment as it
 * is, so the dense segments of a polyline skip it.  A margin shrinks the
 * rectangle further, for copies of the segment moved up to that far. */
inline bool clipLeavesSegment(RB rb, RBVertex a, RBVertex b, double margin = 0) {
    const int *c = rb->clip;
    const double L = c[1] + 0.5 + margin, R = c[3] - 0.5 - margin, T = c[0] + 0.5 + margin, B = c[2] - 0.5 - margin;
    return a[2] >= 0 && b[2] >= 0 && a[0] >= L && a[0] <= R && a[1] >= T && a[1] <= B && b[0] >= L && b[0] <= R &&
           b[1] >= T && b[1] <= B;
}

/* A line end found once for the lines that share it: whether it is
 * inside (finite, in front of the eye and in the clip rectangle shrunk by
 * half a pixel, as clipLeavesSegment tests an end) with whole-pixel x and
 * y, and then its pixel and its depth. */
struct PlacedEnd {
    int x, y;
    uint32_t z;
    bool inside;
};
inline PlacedEnd placeEnd(RB rb, RBVertex v) {
    const int *c = rb->clip;
    const double L = c[1] + 0.5, R = c[3] - 0.5, T = c[0] + 0.5, B = c[2] - 0.5;
    /* One test of all six bounds: where ends fall is no pattern to predict. */
    const bool inRect = (v[2] >= 0) & (v[2] <= std::numeric_limits<double>::max()) & (v[0] >= L) & (v[0] <= R) &
                        (v[1] >= T) & (v[1] <= B);
    if (!inRect) return {0, 0, 0, false};
    const int x = static_cast<int>(v[0]), y = static_cast<int>(v[1]);
    if (x != v[0] || y != v[1]) return {0, 0, 0, false};
    return {x, y, zb::toDepth(v[2]), true};
}

/* n / d for d >= 1; the short segments of dense grids and polylines
 * divide by 1, 2 or 3, done as constants (the same truncated quotient).
 * d <= 1 rather than d == 1, which the compiler folds back into the
 * division. */
inline int divideSmall(int n, int d) {
    if (d <= 1) return n;
    if (d == 2) return n / 2;
    if (d == 3) return n / 3;
    return n / d;
}

/* The steps of a plan from its end pixels and depths. */
inline void planSteps(LinePlan &p) {
    const int dx = std::abs(p.ex - p.sx), dy = std::abs(p.ey - p.sy);
    p.stepX = (p.ex > p.sx) - (p.ex < p.sx);
    p.stepY = (p.ey > p.sy) - (p.ey < p.sy);
    p.yMajor = dy > dx;
    p.major = p.yMajor ? dy : dx;
    p.minor = p.yMajor ? dx : dy;
    const int64_t dz = static_cast<int64_t>(p.ez) - static_cast<int64_t>(p.sz);
    /* The same quotient in 32 bits where the difference fits. */
    if (p.major == 0) p.dz = 0;
    else if (dz >= INT32_MIN && dz <= INT32_MAX) p.dz = divideSmall(static_cast<int>(dz), p.major);
    else p.dz = static_cast<int>(dz / p.major);
}

/* The plan from the ends left after clipping (reversed: whether they run
 * against the segment as passed).  Inside, the ends lie in the clip
 * rectangle and truncate as they are. */
template <bool Inside = false>
inline void planEnds(const double *first, const double *second, bool reversed, LinePlan &p) {
    auto pixel = [](double v) { return Inside ? static_cast<int>(v) : zb::toInt(v); };
    const bool fromSecond = first[1] > second[1] || (pixel(first[1]) == pixel(second[1]) && first[0] > second[0]);
    p.reversed = reversed != fromSecond;
    p.start = fromSecond ? second : first;
    const double *end = fromSecond ? first : second;
    p.sx = pixel(p.start[0]);
    p.sy = pixel(p.start[1]);
    p.sz = zb::toDepth(p.start[2]);
    p.ex = pixel(end[0]);
    p.ey = pixel(end[1]);
    p.ez = zb::toDepth(end[2]);
    planSteps(p);
}

/* The plan of a segment the clipper leaves as it is (clipLeavesSegment):
 * its ends are a and b, and the plan's start is one of them. */
inline void planUnclipped(RBVertex a, RBVertex b, LinePlan &p) {
    p.t[0] = p.t[1] = -1;
    planEnds<true>(a, b, false, p);
}

/* The plan of a segment both of whose ends are placed inside
 * (placeEnd): what planUnclipped gives it, from the pixels found once per
 * end.  Placed ends are whole pixels, so their order is that of planEnds. */
inline void planPlaced(const PlacedEnd &a, const PlacedEnd &b, LinePlan &p) {
    const bool fromSecond = a.y > b.y || (a.y == b.y && a.x > b.x);
    const PlacedEnd &start = fromSecond ? b : a, &end = fromSecond ? a : b;
    p.t[0] = p.t[1] = -1;
    p.reversed = fromSecond;
    p.start = nullptr;
    p.sx = start.x, p.sy = start.y, p.sz = start.z;
    p.ex = end.x, p.ey = end.y, p.ez = end.z;
    planSteps(p);
}

/* False when nothing is visible. */
inline bool planLine(RB rb, RBVertex a, RBVertex b, LinePlan &p) {
    if (clipLeavesSegment(rb, a, b)) {
        planUnclipped(a, b, p);
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        p.first[k] = a[k];
        p.second[k] = b[k];
    }
    p.t[0] = p.t[1] = -1;
    if (zbClipSegment(rb, p.first, p.second, p.t) == 1) return false;
    if (p.t[0] >= 0 && p.t[1] >= 0 && p.t[0] > p.t[1]) std::swap(p.t[0], p.t[1]);
    const bool reversed =
        (p.second[0] - p.first[0]) * (b[0] - a[0]) < 0 || (p.second[1] - p.first[1]) * (b[1] - a[1]) < 0;
    planEnds(p.first, p.second, reversed, p);
    return true;
}

inline bool singlePixel(const LinePlan &p) { return p.major == 0; }

/* The start a plan would give a segment the clipper leaves alone
 * (clipLeavesSegment) and whose ends fall in one pixel (most segments of
 * a dense polyline), without the plan; null when the ends are in two
 * pixels.  The ends are inside the clip rectangle, so they truncate as
 * they are. */
inline const double *subPixelStart(RBVertex a, RBVertex b) {
    const int ay = static_cast<int>(a[1]), by = static_cast<int>(b[1]);
    if (ay != by || static_cast<int>(a[0]) != static_cast<int>(b[0])) return nullptr;
    return a[1] > b[1] || a[0] > b[0] ? b : a;
}

/* Steps the major + 1 pixels from the start: fn(element, depth) at each. */
template <typename Fn>
inline void walkLine(RB rb, const LinePlan &p, Fn &&fn) {
    const int w = rb->width;
    int x = p.sx, y = p.sy;
    uint32_t z = p.sz;
    int err = 2 * p.minor - p.major;
    const int majorStep = p.yMajor ? p.stepY * w : p.stepX;
    const int minorStep = p.yMajor ? p.stepX : p.stepY * w;
    int e = y * w + x;
    for (int i = 0; i <= p.major; ++i) {
        fn(e, z);
        if (err <= 0) {
            e += majorStep;
            err += 2 * p.minor;
        } else {
            e += majorStep + minorStep;
            err += 2 * p.minor - 2 * p.major;
        }
        z += static_cast<uint32_t>(p.dz);
    }
}

/* The one-pixel flat line of the true-colour Line slot between two ends
 * placed inside, with the Point slot the device's own: what zbLineFlat
 * draws at width 1 for them.  Ends in one pixel are one point at the
 * first end's depth (the ends are equal there, so it is the start); ends
 * in neighbouring pixels are those two pixels at their own depths (a
 * single step of dz is the whole difference), in either order. */
inline void flatLinePlaced(RB rb, const PlacedEnd &a, const PlacedEnd &b, uint32_t value) {
    uint32_t *pixels = rbPixels32(rb), *depth = rb->depthBuffer;
    const int width = rb->width;
    /* depthStore with both words read first, so that the store of either
     * is a select, not a branch: whether a grid line's pixel passes
     * follows no pattern. */
    auto store = [&](int e, uint32_t z) {
        const uint32_t d = depth[e], c = pixels[e];
        const bool pass = z <= d;
        depth[e] = pass ? z : d;
        pixels[e] = pass ? value : c;
    };
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) {
        store(a.y * width + a.x, a.z);
        return;
    }
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        store(a.y * width + a.x, a.z);
        store(b.y * width + b.x, b.z);
        return;
    }
    LinePlan p;
    planPlaced(a, b, p);
    walkLine(rb, p, store);
}

/* Values per end adjusted by the clip parameters: an end the rectangle
 * moved takes the value at its new place along the segment. */
inline void clipValues(const LinePlan &p, double v0, double v1, double &first, double &second) {
    first = p.t[0] >= 0 ? v0 + (v1 - v0) * p.t[0] : v0;
    second = p.t[1] >= 0 ? v0 + (v1 - v0) * p.t[1] : v1;
}

/* ------------------------------------------------------------ wide lines */

/* The two targets of a wide line's copies lie f1 and f2 of its direction
 * (A, Bd) across it. */
inline void wideFactors(double A, double Bd, double width, double &f1, double &f2) {
    const double len = std::sqrt(A * A + Bd * Bd);
    f1 = width / (2 * len);
    f2 = (width - 1) / (2 * len);
}

/* Copies of a line at width 1 across its width; `copy` draws one through
 * the operation's slot and `phase` is restored before each. */
template <typename Copy>
void wideLine(RBVertex a, RBVertex b, double width, int *phase, Copy &&copy) {
    const int phase0 = *phase;
    double c1[3] = {a[0], a[1], a[2]}, c2[3] = {b[0], b[1], b[2]};
    *phase = phase0;
    copy(c1, c2);
    if (a[1] == b[1] || a[0] == b[0]) {
        const int k = a[1] == b[1] ? 1 : 0; /* shift y of a horizontal line, x of a vertical one */
        double s = -1;
        for (int i = 1; i < width; ++i, s = -s) {
            c1[k] += i * s;
            c2[k] += i * s;
            *phase = phase0;
            copy(c1, c2);
        }
        return;
    }
    const double A = b[1] - a[1], Bd = b[0] - a[0];
    double f1, f2;
    wideFactors(A, Bd, width, f1, f2);
    const double targets[2][2] = {{a[0] + f1 * A, a[1] - f1 * Bd}, {a[0] - f2 * A, a[1] + f2 * Bd}};
    /* Half-pixel steps reach a target within about 2 x width of them; the
     * bound only matters where rounding eats the steps. */
    const int maxSteps = 4 * static_cast<int>(width) + 16;
    for (const auto &G : targets) {
        for (int k = 0; k < 3; ++k) {
            c1[k] = a[k];
            c2[k] = b[k];
        }
        const double Dx = G[0] - c1[0], Dy = G[1] - c1[1];
        double sx = Dx >= 0 ? 0.5 : -0.5, sy = Dy >= 0 ? 0.5 : -0.5;
        /* What is left to the target, carried from the step before where
         * the end did not move since. */
        double ex = Dx, ey = Dy;
        for (int n = 0; n < maxSteps; ++n) {
            bool stepY;
            if (sy == 0) stepY = false;
            else if (sx == 0) stepY = true;
            else
                stepY = ex == 0 || (ey != 0 && std::fabs(ex * Dy - (ey - sy) * Dx) <= std::fabs((ex - sx) * Dy - ey * Dx));
            if (stepY) {
                c1[1] += sy;
                c2[1] += sy;
            } else {
                c1[0] += sx;
                c2[0] += sx;
            }
            const double fx = G[0] - c1[0], fy = G[1] - c1[1];
            /* A step past the target on an axis puts the ends on it and
             * ends that axis; the products decide both (a stopped axis
             * gives 0). */
            const double px = sx * fx, py = sy * fy;
            ex = fx;
            ey = fy;
            if (px < 0) {
                c1[0] += fx;
                c2[0] += fx;
                sx = 0;
                ex = G[0] - c1[0];
            }
            if (py < 0) {
                c1[1] += fy;
                c2[1] += fy;
                sy = 0;
                ey = G[1] - c1[1];
            }
            if (px <= 0 && py <= 0) break;
            *phase = phase0;
            copy(c1, c2);
        }
    }
}

/* Where the copies of a short wide line stand, known without the steps
 * (widePlaces): every copy's first end lies on a's line across the axis u
 * the line crosses more steeply, its second on b's, and each target takes
 * `steps` half steps `step` along u, the last onto the target (pixel
 * `target`), the second end then at `moved`.  Pixels are along u; lines
 * are pixels along the other axis. */
struct WidePlaces {
    bool acrossX;    /* u is x */
    double au, bu;   /* the ends along u */
    int lineA, lineB;
    double step[2];  /* toward each target */
    int steps[2];
    int target[2], moved[2];
};

/* For widths 2 and 3, ends at least 4 from 0 inside the device, within
 * half a pixel of each other on both axes, and a line steep enough across
 * an axis u (the other being v): with the direction across (pu, pv) =
 * (A, -Bd) or (-Bd, A), |pu| >= 1.016 (2w - 1) |pv|.
 *
 * An end e on u moves by halves: after k steps it stands at e + k s
 * rounded once (inside the device, below 2^31, the doubles are spaced at
 * most 2^-21, and within 2 of e >= 4 their spacing changes at most once,
 * at a power of 2; past it a half is an even number of spacings, so each
 * later step is exact and ties go the same way): within 2^-22 of e + k s.
 * What is left to a target, G - c after a step to c, is exact (both at
 * least 2 from 0 and within 2 of each other), and so is the step onto the
 * target; along v the copies keep the ends' places.  Toward a target
 * (U, V) away, after i steps on u and j on v, the rule's two products are
 * then half |(j+1)U - iV| and |jU - (i+1)V| (x and y as u and v are),
 * whose squares differ by (U + V) q / 4 with q = (2j+1)U - (2i+1)V for
 * u = x, -q for u = y: the rule steps u iff q > 0.  They are off by under
 * 2^-20 (the places by 2^-22, every value at most 2, 4 steps at most an
 * axis), so where |q| > 2^-12 and U + V >= 1/2 that cannot turn the
 * choice.  Here
 * U and V are h |pu| / len and h |pv| / len within 2^-20, h = w/2 or
 * (w-1)/2.  With r = pv^2 / pu^2 over 2^-16, U lies in (|h| - 1/2, |h|),
 * so u takes n = 2|h| steps, and at j = 0 and every i < n
 * q >= U - (4|h| - 1) V > U/65; with r smaller, n is at most 2|h| + 1 and
 * V < U/256, so q > U - 7V > U/2.  u's steps all come first, and v's
 * single one (V < 1/2) ends the walk, drawing nothing (V > 0 where
 * |pv| >= 2^-16 |pu|).
 *
 * The copies' first ends thus stand on a's line at a + k s (rounded once)
 * and, last, on the target (a step that lands on it ends u as one past
 * it would); the second ends on b's at b + k s and, last, at the target
 * moved by b - a, within 2^-21 of that sum.  Half steps
 * leave no pixel out between, and copies within half a pixel long take
 * the pixels of their two ends.  The target's place on u is a + h c s with
 * c = |pu| / len in [1 - r/2, 1), r = pv^2 / pu^2: so within
 * d = h r / 2 short of t = a + h s, and within 2^-20 of that as the rule
 * rounds it (2^-19 moved by b - a).  Where no pixel edge lies that near,
 * its pixel is t's, found without the square root and the divisions.
 * False where any of that is not so. */
[[gnu::always_inline]] inline bool widePlaces(RBVertex a, RBVertex b, double width, WidePlaces &g) {
#if defined(__SSE2__)
    if (width != 2 && width != 3) return false;
    /* Both axes at once. */
    const __m128d pa = _mm_loadu_pd(a), pb = _mm_loadu_pd(b), d = _mm_sub_pd(pb, pa);
    const __m128d sign = _mm_set1_pd(-0.0), four = _mm_set1_pd(4.0);
    __m128d ok = _mm_cmple_pd(_mm_andnot_pd(sign, d), _mm_set1_pd(0.5));
    ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpge_pd(pa, four), _mm_cmpge_pd(pb, four)));
    if (_mm_movemask_pd(ok) != 3) return false;
    const double Bd = _mm_cvtsd_f64(d), A = _mm_cvtsd_f64(_mm_unpackhi_pd(d, d));
    const bool acrossX = std::fabs(A) >= std::fabs(Bd);
    const double pu = acrossX ? A : -Bd, pv = acrossX ? -Bd : A;
    const double P = pu * pu, Q = pv * pv;
    const double steep = 2 * width - 1;
    if (!(Q > 0 && P >= 1.0323 * steep * steep * Q && Q >= 0x1p-32 * P)) return false;
    const double au = acrossX ? a[0] : a[1], bu = acrossX ? b[0] : b[1];
    g.acrossX = acrossX;
    g.au = au;
    g.bu = bu;
    g.lineA = static_cast<int>(acrossX ? a[1] : a[0]);
    g.lineB = static_cast<int>(acrossX ? b[1] : b[0]);
    /* Lanes: the first target, toward pu, and the second, away from it. */
    const __m128d h = _mm_xor_pd(_mm_setr_pd(width / 2, (1 - width) / 2), _mm_and_pd(sign, _mm_set1_pd(pu)));
    const __m128d toward = _mm_cmpgt_pd(h, _mm_setzero_pd()), one = _mm_set1_pd(1.0), edge = _mm_set1_pd(0x1p-18);
    const __m128d dP = _mm_mul_pd(_mm_setr_pd(width / 4, (width - 1) / 4), _mm_set1_pd(Q)), Pv = _mm_set1_pd(P);
    /* t, its pixel, and how far t is past the edge the target falls short
     * of it toward. */
    auto pixels = [&](double end, __m128d &clear) {
        const __m128d t = _mm_add_pd(_mm_set1_pd(end), h);
        const __m128i c = _mm_cvttpd_epi32(t);
        const __m128d frac = _mm_sub_pd(t, _mm_cvtepi32_pd(c));
        const __m128d m = _mm_or_pd(_mm_and_pd(toward, frac), _mm_andnot_pd(toward, _mm_sub_pd(one, frac)));
        clear = _mm_and_pd(clear, _mm_cmpge_pd(_mm_mul_pd(_mm_sub_pd(m, edge), Pv), dP));
        clear = _mm_and_pd(clear, _mm_cmple_pd(m, _mm_sub_pd(one, edge)));
        return c;
    };
    __m128d clear = _mm_castsi128_pd(_mm_set1_epi32(-1));
    const __m128i ca = pixels(g.au, clear), cb = pixels(g.bu, clear);
    if (_mm_movemask_pd(clear) != 3) return false;
    g.target[0] = _mm_cvtsi128_si32(ca), g.target[1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(ca, 1));
    g.moved[0] = _mm_cvtsi128_si32(cb), g.moved[1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(cb, 1));
    /* u takes 2 |h| steps, or one more where r is tiny and the rule
     * rounds the target past t: a copy of the same pixels as the last. */
    const double h1 = pu > 0 ? 0.5 : -0.5;
    g.step[0] = h1, g.step[1] = -h1;
    g.steps[0] = static_cast<int>(width), g.steps[1] = static_cast<int>(width) - 1;
    return true;
#else
    (void)a, (void)b, (void)width, (void)g;
    return false;
#endif
}

/* The pixels the copies of a short wide line take, where widePlaces
 * knows them: a run across the line through the pixel of each end (one
 * run where the ends share the line of the runs), `stride` elements apart.
 * A solid line needs no more where its ends have one depth: every copy
 * then writes one value at one depth, so which copy writes a pixel, and
 * how often, does not matter.  The targets lie on either side of a, their
 * moved places on either side of b, and half steps leave no pixel out. */
struct WideBand {
    int count, stride;
    int first[2]; /* the element of each run's first pixel */
    int more[2];  /* the pixels of each run after its first, at most 3 */
};

[[gnu::always_inline]] inline bool wideBand(RBVertex a, RBVertex b, double width, int rowLength, WideBand &band) {
    WidePlaces g;
    if (!widePlaces(a, b, width, g)) return false;
    int lo[2] = {std::min(g.target[0], g.target[1]), std::min(g.moved[0], g.moved[1])};
    int hi[2] = {std::max(g.target[0], g.target[1]), std::max(g.moved[0], g.moved[1])};
    const int lines[2] = {g.lineA, g.lineB};
    const int stride = g.acrossX ? 1 : rowLength, across = g.acrossX ? rowLength : 1;
    band.count = 2;
    if (lines[0] == lines[1]) {
        band.count = 1;
        lo[0] = std::min(lo[0], lo[1]);
        hi[0] = std::max(hi[0], hi[1]);
    }
    for (int r = 0; r < band.count; ++r) {
        if (hi[r] - lo[r] > 3) return false;
        band.first[r] = lines[r] * across + lo[r] * stride;
        band.more[r] = hi[r] - lo[r];
    }
    band.stride = stride;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
/* Whether every copy of a line of width up to 3 after the first has both
 * ends in one pixel, known without the steps where they are exact (false
 * where not known), and then how many such copies wideLine makes.  Where
 * the ends are at least 4 from 0 and move by halves exactly (|v| + 2 is a
 * double, so v is a multiple of the spacing of the doubles up to 2 farther
 * from 0), and the targets within 2 of them, every addition of the rule is
 * exact: after k steps an axis's ends stand at v + k s, it is done after
 * ceil(2 |D|) steps, and the step past its target puts the first end on
 * the target and moves the second as far.  Every copy takes one of those
 * places on each axis, whichever way the steps of the two interleave. */
[[gnu::target("avx2")]] inline bool wideCopiesInPixels(RBVertex a, RBVertex b, double A, double Bd, double f1,
                                                       double f2, int *copies) {
    const __m256d o1 = _mm256_setr_pd(a[0], a[1], a[0], a[1]), o2 = _mm256_setr_pd(b[0], b[1], b[0], b[1]);
    /* Columns: x and y toward the first target, x and y toward the second
     * (a - f b is a + (-f) b). */
    const __m256d g =
        _mm256_add_pd(o1, _mm256_mul_pd(_mm256_setr_pd(f1, -f1, -f2, f2), _mm256_setr_pd(A, Bd, A, Bd)));
    const __m256d sign = _mm256_set1_pd(-0.0), two = _mm256_set1_pd(2.0);
    const __m256d m1 = _mm256_andnot_pd(sign, o1), m2 = _mm256_andnot_pd(sign, o2);
    const __m256d D = _mm256_sub_pd(g, o1), twoD = _mm256_mul_pd(_mm256_andnot_pd(sign, D), two);
    const __m256d low = _mm256_set1_pd(4.0), high = _mm256_set1_pd(0x1p50);
    __m256d ok = _mm256_and_pd(_mm256_cmp_pd(_mm256_min_pd(m1, m2), low, _CMP_GE_OQ),
                               _mm256_cmp_pd(_mm256_max_pd(m1, m2), high, _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(_mm256_add_pd(m1, two), two), m1, _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(_mm256_add_pd(m2, two), two), m2, _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(twoD, _mm256_set1_pd(4.0), _CMP_LE_OQ));
    if (_mm256_movemask_pd(ok) != 0xF) return false;
    const __m256d s = _mm256_xor_pd(_mm256_set1_pd(0.5),
                                    _mm256_andnot_pd(_mm256_cmp_pd(D, _mm256_setzero_pd(), _CMP_GE_OQ), sign));
    const __m256d N = _mm256_round_pd(twoD, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC), Ns = _mm256_mul_pd(N, s);
    const __m256d last2 = _mm256_add_pd(_mm256_add_pd(o2, Ns), _mm256_sub_pd(g, _mm256_add_pd(o1, Ns)));
    __m256d apart = _mm256_setzero_pd();
#pragma GCC unroll 5
    for (int k = 0; k <= 4; ++k) {
        const __m256d kk = _mm256_set1_pd(k), ks = _mm256_mul_pd(kk, s);
        const __m256d at = _mm256_cmp_pd(N, kk, _CMP_EQ_OQ), before = _mm256_cmp_pd(kk, N, _CMP_LE_OQ);
        /* Selected by masks: the compiler makes branches of a blend. */
        const __m256d x1 = _mm256_or_pd(_mm256_and_pd(at, g), _mm256_andnot_pd(at, _mm256_add_pd(o1, ks)));
        const __m256d x2 = _mm256_or_pd(_mm256_and_pd(at, last2), _mm256_andnot_pd(at, _mm256_add_pd(o2, ks)));
        const __m256d p1 = _mm256_round_pd(x1, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d p2 = _mm256_round_pd(x2, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        apart = _mm256_or_pd(apart, _mm256_and_pd(before, _mm256_cmp_pd(p1, p2, _CMP_NEQ_OQ)));
    }
    if (_mm256_movemask_pd(apart) != 0) return false;
    alignas(16) int n[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(n), _mm256_cvttpd_epi32(N));
    /* Each target's steps but its last draw a copy. */
    *copies = std::max(n[0] + n[1] - 1, 0) + std::max(n[2] + n[3] - 1, 0);
    return true;
}

inline bool wideCopiesInPixelsAvailable() {
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
}
#endif

/* wideCopiesInPixels for any line: false for a horizontal or vertical one,
 * wider than 3, or on a machine without the vectors. */
inline bool wideCopiesInPixels(RBVertex a, RBVertex b, double width, int *copies) {
#if defined(__x86_64__) || defined(__i386__)
    if (width > 3 || a[1] == b[1] || a[0] == b[0] || !wideCopiesInPixelsAvailable()) return false;
    const double A = b[1] - a[1], Bd = b[0] - a[0];
    double f1, f2;
    wideFactors(A, Bd, width, f1, f2);
    return wideCopiesInPixels(a, b, A, Bd, f1, f2, copies);
#else
    (void)a, (void)b, (void)width, (void)copies;
    return false;
#endif
}

inline bool finiteEnds(RBVertex a, RBVertex b) { return a && b && zb::finite3(a) && zb::finite3(b); }

/* ---------------------------------------------------------- styled walk */

inline int phaseMod(int v, int period) {
    int r = v % period;
    return r < 0 ? r + period : r;
}

/* The pixels of a planned one-pixel styled line: fn(element, depth, on) at
 * each, on when the pattern bit of the running phase is set; the phase
 * counts from the end nearer the segment's first vertex and is stored on
 * return. */
template <typename Fn>
void styledWalk(RB rb, const LinePlan &p, const LineStylePattern *pattern, int *phaseVar, Fn &&fn) {
    const int period = pattern->period >= 1 && pattern->period <= 32 ? pattern->period : 32;
    const uint32_t bits = pattern->bits;
    int phase = *phaseVar;
    int step = 1;
    if (p.reversed) {
        phase += p.major;
        step = -1;
    }
    phase = phaseMod(phase, period);
    walkLine(rb, p, [&](int e, uint32_t z) {
        fn(e, z, ((bits >> phase) & 1u) != 0);
        phase = phaseMod(phase + step, period);
    });
    phase = phaseMod(phase - step, period);
    if (p.reversed) phase = phaseMod(phase + p.major, period);
    *phaseVar = phase;
}

/* The one-pixel styled line of either kind: only pixels whose pattern bit
 * is set are written (write(element, depth)). */
template <typename Write>
void styledOnePixel(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, int *phaseVar, Write &&write) {
    LinePlan p;
    if (!planLine(rb, a, b, p) || singlePixel(p)) return;
    styledWalk(rb, p, pattern, phaseVar, [&](int e, uint32_t z, bool on) {
        if (on) write(e, z);
    });
}

}  // namespace zb::line

/* zb_triangle.h — the one triangle pipeline of the software z-buffer:
 * clip step, set-up, edge walks and the row loop, as templates over the
 * pixel type and what a member carries from vertex to pixel.
 *
 * A member is a small record that says how many values it carries through
 * the clipper (doubles), how it turns them into the values the rows carry
 * (doubles and 20.12 fixed-point ints), and how a span turns them into
 * pixels.  Everything that differs between flat, interpolated, textured
 * and lit triangles lives in the member; the pipeline never tests a kind
 * at run time.  The lit members are one template over where the surface
 * colour comes from and how the light is applied.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "render/lighting.h"
#include "render/zb_common.h"
#include "render/zb_lit_batch.h"
#include "render/zb_raster.h"

namespace zb {

/* A vertex on its way through the clipper: position and carried values. */
template <int NC>
struct TriVertex {
    double p[3];
    double a[NC > 0 ? NC : 1];
};

/* Cuts deeper than this are dropped: exact arithmetic needs at most one
 * cut per side, so only rounding could ask for more. */
constexpr int kMaxClipDepth = 16;

/* Interpolation of carried values at a crossing on the edge P -> Q. */
template <int NC>
inline void lerpValues(const TriVertex<NC> &P, const TriVertex<NC> &Q, double t, double *out) {
    for (int k = 0; k < NC; ++k) out[k] = P.a[k] + (Q.a[k] - P.a[k]) * t;
}

/* The clip step: true when the triangle is to be drawn unchanged; else it
 * has been dropped or drawn as pieces through draw(v0, v1, v2, depth + 1). */
template <int NC, bool kSecondPieceABP2, typename Draw>
bool clipStep(RB rb, const TriVertex<NC> v[3], int depth, Draw &&draw) {
    const int *clip = rb->clip;
    if (zbVertexInClip(clip, v[0].p) && zbVertexInClip(clip, v[1].p) && zbVertexInClip(clip, v[2].p))
        return !zbPointsEqual2D(v[0].p, v[1].p) && !zbPointsEqual2D(v[0].p, v[2].p) &&
               !zbPointsEqual2D(v[1].p, v[2].p);
    TriVertex<NC> A, B;
    double tA = 0, tB = 0;
    uint8_t r = zbClipTriangle(rb, v[0].p, v[1].p, v[2].p, A.p, B.p, &tA, &tB);
    if (r == 7) return true;
    if (r == 0 || depth >= kMaxClipDepth) return false;
    /* The crossings lie on the two edges that meet at the lone vertex. */
    switch (r) {
    case 1: case 6:
        lerpValues(v[1], v[2], tA, A.a);
        lerpValues(v[2], v[0], tB, B.a);
        break;
    case 2: case 5:
        lerpValues(v[0], v[1], tA, A.a);
        lerpValues(v[1], v[2], tB, B.a);
        break;
    default:
        lerpValues(v[0], v[1], tA, A.a);
        lerpValues(v[2], v[0], tB, B.a);
        break;
    }
    auto piece = [&](const TriVertex<NC> &a, const TriVertex<NC> &b, const TriVertex<NC> &c) {
        TriVertex<NC> p[3] = {a, b, c};
        draw(p, depth + 1);
    };
    switch (r) {
    case 1: piece(A, B, v[2]); break;
    case 2: piece(A, v[1], B); break;
    case 3:
        piece(A, v[1], v[2]);
        if (kSecondPieceABP2) piece(A, B, v[2]); else piece(A, v[2], B);
        break;
    case 4: piece(v[0], A, B); break;
    case 5:
        piece(A, v[0], v[2]);
        if (kSecondPieceABP2) piece(A, B, v[2]); else piece(A, v[2], B);
        break;
    case 6:
        piece(A, v[0], v[1]);
        piece(A, v[0], B);
        break;
    }
    return false;
}

/* Values one side of the rows carries: depth, doubles and ints. */
template <int ND, int NI>
struct SideValues {
    int z;
    double d[ND > 0 ? ND : 1];
    int i[NI > 0 ? NI : 1];
};

/* A set-up vertex: integer position with its offset depth and values. */
template <int ND, int NI>
struct SetupVertex {
    IVertex v;
    double d[ND > 0 ? ND : 1];
    int i[NI > 0 ? NI : 1];
};

/* 1.0 / n for n >= 1, the same double the division gives, from a table
 * for the short spans of small faces (the compiler rounds the table's
 * quotients as the division does). */
constexpr int kInverseCount = 256;
struct Inverses {
    double of[kInverseCount] = {};
    constexpr Inverses() {
        for (int n = 1; n < kInverseCount; ++n) of[n] = 1.0 / n;
    }
};
inline constexpr Inverses kInverses{};
inline double inverseOf(int n) { return n < kInverseCount ? kInverses.of[n] : 1.0 / n; }

/* a / n for a span's pixel count n, without the integer division: a + 1/2
 * toward a's sign, over n, lies at least 1 / (2n) from any integer, far
 * beyond the rounding of its product with the table's reciprocal (under
 * 2^-20 for a 32-bit a), so the product truncates to the quotient. */
inline int quotientByCount(int a, int n) {
    if (n >= kInverseCount) return a / n;
    const double half = a < 0 ? -0.5 : 0.5;
    return static_cast<int>((static_cast<double>(a) + half) * kInverses.of[n]);
}

/* double(a) / b for the small column differences of an edge's start, the
 * same double the division gives; a and b of opposite signs negate the
 * quotient of their magnitudes, as the division rounds symmetrically
 * (0 over a negative b gives -0 as it does). */
constexpr int kQuotientCount = 32;
struct Quotients {
    double of[kQuotientCount][kQuotientCount] = {};
    constexpr Quotients() {
        for (int a = 0; a < kQuotientCount; ++a)
            for (int b = 1; b < kQuotientCount; ++b) of[a][b] = static_cast<double>(a) / b;
    }
};
inline constexpr Quotients kQuotients{};
inline double quotientOf(int a, int b) {
    const unsigned ua = a < 0 ? 0u - unsigned(a) : unsigned(a), ub = b < 0 ? 0u - unsigned(b) : unsigned(b);
    if (ua >= kQuotientCount || ub >= kQuotientCount) return static_cast<double>(a) / b;
    const double q = kQuotients.of[ua][ub];
    return (a < 0) != (b < 0) ? -q : q;
}

/* Fixed-point values far outside any image wrap instead of overflowing;
 * the texel lookup holds the result to the image. */
inline int wrapInt(int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); }
inline int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

/* Per-row steps of one edge from S to E over its rows.  In line, as is
 * startValues: the compiler would otherwise call both from the rows. */
template <int ND, int NI>
[[gnu::always_inline]] inline void edgeSteps(const SetupVertex<ND, NI> &S, const SetupVertex<ND, NI> &E,
                                             SideValues<ND, NI> &step) {
    int dy = E.v.y - S.v.y;
    int dz = static_cast<int>(E.v.z) - static_cast<int>(S.v.z);
    /* The edges of small faces are mostly one or two rows high.  A power
     * of two divides exactly as its reciprocal (the table's) multiplies,
     * and as a shift of the integer, moved up first where it is negative
     * so the shift rounds toward zero as the division does. */
    if (dy > 0 && (dy & (dy - 1)) == 0) {
        step.z = (dz + ((dz >> 31) & (dy - 1))) >> __builtin_ctz(static_cast<unsigned>(dy));
        const double inv = inverseOf(dy);
        for (int k = 0; k < ND; ++k) step.d[k] = (E.d[k] - S.d[k]) * inv;
    } else {
        step.z = dy ? dz / dy : 0;
        for (int k = 0; k < ND; ++k) step.d[k] = dy ? (E.d[k] - S.d[k]) / dy : 0.0;
    }
    for (int k = 0; k < NI; ++k) step.i[k] = dy ? wrapInt((int64_t(E.i[k]) - S.i[k]) / dy) : 0;
}

/* The values at S, moved along the edge S -> E to the column that the
 * table holds for this row when the edge is not vertical.  The entry is
 * row x width + column, the column in 0 .. width: the column read back is
 * the entry's remainder by the width (0 for a column at the right edge). */
template <int ND, int NI>
[[gnu::always_inline]] inline void startValues(const SetupVertex<ND, NI> &S, const SetupVertex<ND, NI> &E,
                                               int32_t entry, int width, SideValues<ND, NI> &out) {
    out.z = static_cast<int>(S.v.z);
    for (int k = 0; k < ND; ++k) out.d[k] = S.d[k];
    for (int k = 0; k < NI; ++k) out.i[k] = S.i[k];
    int dx = E.v.x - S.v.x;
    if (dx == 0) return;
    /* The entry lies on S's row. */
    const int c = entry - S.v.y * width;
    const int x0 = c >= width ? c - width : c;
    double f = quotientOf(x0 - S.v.x, dx);
    int dz = static_cast<int>(E.v.z) - static_cast<int>(S.v.z);
    out.z = static_cast<int>(S.v.z) + toInt(f * dz);
    for (int k = 0; k < ND; ++k) out.d[k] = S.d[k] + f * (E.d[k] - S.d[k]);
    for (int k = 0; k < NI; ++k) out.i[k] = wrapAdd(S.i[k], toInt(f * (double(E.i[k]) - double(S.i[k]))));
}

/* The depth wraps where a step past the last row leaves the int range
 * (a face offset can take an end to the far depth): that value is never
 * drawn. */
template <int ND, int NI>
inline void advance(SideValues<ND, NI> &v, const SideValues<ND, NI> &step) {
    v.z = wrapAdd(v.z, step.z);
    for (int k = 0; k < ND; ++k) v.d[k] += step.d[k];
    for (int k = 0; k < NI; ++k) v.i[k] = wrapAdd(v.i[k], step.i[k]);
}

/* Edge walk: the pixel stored for a row is the last pixel of the edge's
 * run on that row; dy entries are stored.  kIndexed only changes the
 * (equivalent) early exit of the steep case.  The steps are chosen without
 * branches (the error term of a small face's edge follows no pattern): e
 * is the current pixel's element number, and a run's pixels that are not
 * its last go to a spare word. */
template <bool kIndexed>
inline void edgeTable(RB rb, const IVertex &P, const IVertex &Q, int32_t *entry) {
    /* An edge without rows stores nothing in either case (every face of a
     * regular mesh has one). */
    const int dy = Q.y - P.y;
    if (dy <= 0) return;
    const int sx = (Q.x > P.x) - (Q.x < P.x);
    const int dx = std::abs(Q.x - P.x);
    const int w = rb->width;
    int32_t e = P.y * w + P.x;
    if (dx < dy) {
        if (kIndexed ? P.y >= Q.y : P.y == Q.y) return;
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            entry[i] = e;
            const bool across = err > 0;
            e += w + (across ? sx : 0);
            err += across ? 2 * dx - 2 * dy : 2 * dx;
        }
    } else {
        /* A run on one row stores nothing (err never rises above 0). */
        if (P.x == Q.x || dy <= 0) return;
        int err = 2 * dy - dx;
        int k = 0;
        int32_t spare;
        for (int j = 0; j < dx; ++j) {
            const bool down = err > 0;
            *(down ? entry + k : &spare) = e;
            k += down;
            e += sx + (down ? w : 0);
            err += down ? 2 * dy - 2 * dx : 2 * dy;
        }
    }
}

/* edgeTable of an edge of one or two rows, without the walk.  The walk's
 * pixel for row i lies dx (2i + 1) / (2 dy) columns along (truncated) on
 * an edge of more columns than rows, (2 dx i + dy - 1) / (2 dy) on a
 * steeper one; for dy = 1 or 2 the divisor 2 dy is 2^dy. */
inline void shortEdgeTable(int width, const IVertex &P, const IVertex &Q, int32_t *entry) {
    const int dy = Q.y - P.y;
    if (dy <= 0) return;
    const int sx = (Q.x > P.x) - (Q.x < P.x);
    const int dx = std::abs(Q.x - P.x);
    const bool steep = dx < dy;
    const int32_t e = P.y * width + P.x;
    entry[0] = e + sx * ((steep ? dy - 1 : dx) >> dy);
    if (dy == 2) entry[1] = e + width + sx * ((steep ? 2 * dx + 1 : 3 * dx) >> 2);
}

/* Whether the middle vertex lies left of the long edge: xLong > M.x, with
 * xLong = T.x + (dxTB / dyTB) x dyTM in doubles.  The exact xLong - M.x is
 * c / dyTB for the integer cross product c, and the doubles round xLong by
 * less than 2^-19 for 32-bit coordinates: a nonzero c over fewer than 2^18
 * rows decides as the doubles do.  A middle vertex on the long edge's line,
 * or a face of more rows, takes the doubles. */
inline bool middleOnLeft(const IVertex &T, const IVertex &M, const IVertex &B) {
    const int dyTM = M.y - T.y, dyTB = B.y - T.y;
    const int64_t c = (int64_t(B.x) - T.x) * dyTM - (int64_t(M.x) - T.x) * dyTB;
    if (c != 0 && dyTB < (1 << 18)) return c > 0;
    const double xLong = T.x + (static_cast<double>(B.x - T.x) / dyTB) * dyTM;
    return xLong > M.x;
}

/* Whether any of the face's rows has a pixel. */
inline bool anySpan(const int32_t *left, const int32_t *right, int rows) {
    for (int i = 0; i < rows; ++i)
        if (right[i] > left[i]) return true;
    return false;
}

/* The larger depth slope of the face (T, M, Bt sorted by row), which the
 * polygon offset's factor scales. */
inline double depthSlope(const IVertex &T, const IVertex &M, const IVertex &Bt) {
    const double dxTM = M.x - T.x, dyTM = M.y - T.y, dxMB = Bt.x - M.x, dyMB = Bt.y - M.y;
    const double dzTM = double(M.z) - double(T.z), dzMB = double(Bt.z) - double(M.z);
    const double det = dxTM * dyMB - dxMB * dyTM;
    if (det == 0) return 0;
    /* max(|a / det|, |b / det|) in one division: rounding keeps order. */
    const double a = std::fabs(dzTM * dyMB - dzMB * dyTM), b = std::fabs(dxTM * dzMB - dxMB * dzTM);
    return (a > b ? a : b) / std::fabs(det); /* both finite: the larger, as fmax */
}

/* Set-up and rows of a triangle the clip step passed unchanged: positions
 * P, carried values v[k].a. */
template <typename Member>
void rasterise(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const TriVertex<Member::NC> v[3], const Member &m) {
    constexpr int ND = Member::ND, NI = Member::NI;
    using SV = SetupVertex<ND, NI>;
    using Pixel = typename Member::Pixel;
    SV s[3];
    /* The clip step passed the vertices: x and y lie in the clip rectangle
     * and the depth is finite and not below 0, so they convert as they are. */
    const RBVertex P[3] = {P0, P1, P2};
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const double z = P[k][2];
        s[k].v = {static_cast<int>(P[k][0]), static_cast<int>(P[k][1]),
                  z < 4294967296.0 ? static_cast<uint32_t>(z) : toDepth(z)};
    }
    /* A triangle within one row has no rows to fill: its edges store
     * nothing and it leaves at the test for spans (the common case never
     * brings one here). */
    /* Sort by row; equal rows keep argument order. */
    int U = 0, L = 1;
    if (s[1].v.y < s[0].v.y) U = 1, L = 0;
    int iT, iM, iB;
    if (s[2].v.y < s[U].v.y) iT = 2, iM = U, iB = L;
    else if (s[2].v.y > s[L].v.y) iT = U, iM = L, iB = 2;
    else iT = U, iM = 2, iB = L;

    const IVertex &t = s[iT].v, &mid = s[iM].v, &bottom = s[iB].v;
    /* The slope's division runs beside the edge walks, which depend on x
     * and y alone. */
    const double slope = depthSlope(t, mid, bottom);
    const int dyTM = mid.y - t.y, dyTB = bottom.y - t.y;
    const bool middleLeft = middleOnLeft(t, mid, bottom);
    int32_t *left = rb->leftRows, *right = rb->rightRows;
    int32_t *midTable = middleLeft ? left : right;
    int32_t *longTable = middleLeft ? right : left;
    /* The faces of a dense mesh are mostly one or two rows high. */
    if (dyTB <= 2) {
        shortEdgeTable(rb->width, t, mid, midTable);
        shortEdgeTable(rb->width, mid, bottom, midTable + dyTM);
        shortEdgeTable(rb->width, t, bottom, longTable);
    } else {
        edgeTable<Member::kIndexed>(rb, t, mid, midTable);
        edgeTable<Member::kIndexed>(rb, mid, bottom, midTable + dyTM);
        edgeTable<Member::kIndexed>(rb, t, bottom, longTable);
    }
    /* Most faces of a dense mesh cover no pixel.  Only the pixels drawn
     * show the polygon offset and the member's values, so such a face
     * leaves before them (for lit members, before lighting its vertices). */
    if (!anySpan(left, right, dyTB)) return;

    m.begin();
    for (int k = 0; k < 3; ++k) m.setupValues(v[k].a, s[k].d, s[k].i);
    SV T = s[iT], M = s[iM], Bt = s[iB];
    const double offset = zbFaceOffsetFactor(rb) * slope + zbFaceOffsetBias(rb) * 16777215.0;
    T.v.z = offsetDepth(T.v.z, offset);
    M.v.z = offsetDepth(M.v.z, offset);
    Bt.v.z = offsetDepth(Bt.v.z, offset);

    /* The middle vertex's side is fixed in each copy of the rows, so the
     * two sides' values are not chosen through memory per row; members
     * carrying more than two values (vertex colours, the lit members'
     * positions and normals) have spans large enough to keep one copy. */
    auto rows = [&](auto middleLeftTag) {
        const bool midLeft = middleLeftTag;
        const int32_t *midRows = midLeft ? left : right, *longRows = midLeft ? right : left;
        SideValues<ND, NI> midStep, longStep, midVal, longVal;
        const int width = rb->width;
        edgeSteps(T, Bt, longStep);
        startValues(T, Bt, longRows[0], width, longVal);
        /* The first rows' steps on the middle vertex's side only where they exist. */
        if (dyTM > 0) {
            edgeSteps(T, M, midStep);
            startValues(T, M, midRows[0], width, midVal);
        }

        Pixel *pixels = static_cast<Pixel *>(rb->colourBuffer);
        uint32_t *depth = rb->depthBuffer;
        const SideValues<ND, NI> &lv = midLeft ? midVal : longVal;
        const SideValues<ND, NI> &rv = midLeft ? longVal : midVal;
        for (int i = 0; i < dyTM; ++i) {
            int32_t a = left[i], b = right[i];
            if (b > a) m.span(pixels + a, pixels + b, depth + a, lv, rv);
            advance(midVal, midStep);
            advance(longVal, longStep);
        }
        if (dyTB > dyTM) {
            /* The middle vertex's side restarts from M on the edge M -> Bt. */
            edgeSteps(M, Bt, midStep);
            startValues(M, Bt, midRows[dyTM], width, midVal);
            for (int i = dyTM; i < dyTB; ++i) {
                int32_t a = left[i], b = right[i];
                if (b > a) m.span(pixels + a, pixels + b, depth + a, lv, rv);
                advance(midVal, midStep);
                advance(longVal, longStep);
            }
        }
    };
    if constexpr (Member::ND + Member::NI <= 2) {
        if (middleLeft) rows(std::true_type{});
        else rows(std::false_type{});
    } else {
        rows(middleLeft);
    }
}

template <typename Member>
inline void rasterise(RB rb, const TriVertex<Member::NC> v[3], const Member &m) {
    rasterise(rb, v[0].p, v[1].p, v[2].p, v, m);
}

/* The clip step and the rows of a face that needs cutting. */
template <typename Member>
[[gnu::noinline]] void drawTriangleCut(RB rb, const TriVertex<Member::NC> v[3], const Member &m, int depth) {
    auto again = [&](const TriVertex<Member::NC> p[3], int d) { drawTriangleCut(rb, p, m, d); };
    if (clipStep<Member::NC, Member::kSecondPieceABP2>(rb, v, depth, again)) rasterise(rb, v, m);
}

/* The clip step's common case on the caller's vertices: kInside for three
 * vertices that pass the clipper's first test and are distinct in x and y,
 * kNothing for such a face within one row (which fills no row) or with two
 * equal vertices, kCut for the rest, which the clipper takes whole.  In
 * line in every slot, so a face of a dense mesh that fills nothing costs
 * no call. */
enum QuickClip { kNothing, kInside, kCut };
[[gnu::always_inline]] inline QuickClip quickClip(RB rb, RBVertex P0, RBVertex P1, RBVertex P2) {
    if (!zbVerticesInClip(rb->clip, P0, P1, P2)) return kCut;
    /* Without short cuts: which test decides follows no pattern. */
    const int y0 = static_cast<int>(P0[1]);
    const bool oneRow = (y0 == static_cast<int>(P1[1])) & (y0 == static_cast<int>(P2[1]));
    return (oneRow | zbAnyPointsEqual2D(P0, P1, P2)) ? kNothing : kInside;
}

/* A member's whole operation: clip step, then set-up and rows. */
template <typename Member>
inline void drawTriangle(RB rb, const TriVertex<Member::NC> v[3], const Member &m) {
    switch (quickClip(rb, v[0].p, v[1].p, v[2].p)) {
    case kInside: rasterise(rb, v, m); break;
    case kCut: drawTriangleCut(rb, v, m, 0); break;
    case kNothing: break;
    }
}

/* The same for a slot's own vertices: load(v) fills the pipeline's
 * values only for a face that goes on, and the positions are copied only
 * for one that is cut. */
template <typename Member, typename Load>
inline void drawTriangle(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const Member &m, Load &&load) {
    const QuickClip q = quickClip(rb, P0, P1, P2);
    if (q == kNothing) return;
    TriVertex<Member::NC> v[3];
    load(v);
    if (q == kInside) return rasterise(rb, P0, P1, P2, v, m);
    RBVertex in[3] = {P0, P1, P2};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) v[k].p[j] = in[k][j];
    drawTriangleCut(rb, v, m, 0);
}

/* packPixelColor with fewer steps, for the colour a face packs once: a
 * component's byte is toInt(v) & 255, and the conversion's result out of
 * range (0x80000000, for NaN and either end) ends in the 0 that toInt's
 * NaN and low end give; only the high end, 255, needs a test. */
inline uint32_t packComponent(double v, double scale, int shift) {
    const double s = v * scale;
#if defined(__SSE2__)
    const uint32_t low = static_cast<uint32_t>(_mm_cvttsd_si32(_mm_set_sd(s))) & 0xFFu;
#else
    const uint32_t low = static_cast<uint32_t>(toInt(s)) & 0xFFu;
#endif
    return (s >= 2147483647.0 ? 0xFFu : low) << shift;
}
inline uint32_t packFaceColor(const double rgb[3], const TrueColorPixelInfo &f) {
    return packComponent(rgb[0], f.scale[0], f.shift[0]) | packComponent(rgb[1], f.scale[1], f.shift[1]) |
           packComponent(rgb[2], f.scale[2], f.shift[2]);
}

/* ------------------------------------------------------------- members */

/* Shared defaults of a member: begin() runs before the set-up of a face
 * that has rows. */
struct MemberBase {
    static constexpr bool kSecondPieceABP2 = false;
    void begin() const {}
};

/* The device's colormap, or the device to read it from at the first face
 * with rows when set (most faces of a dense mesh have none). */
struct DeviceColormap : MemberBase {
    mutable Colormap cm;
    mutable RB colormapOwner = nullptr;
    void begin() const {
        if (colormapOwner) {
            cm = colormapOf(colormapOwner);
            colormapOwner = nullptr;
        }
    }
};

/* One value for the whole face: given, or packed from a colour at the
 * first face with rows (most faces of a dense mesh have none). */
constexpr int kShortSpan = 4;
template <typename P>
struct FlatMember : MemberBase {
    using Pixel = P;
    static constexpr int NC = 0, ND = 0, NI = 0;
    static constexpr bool kIndexed = sizeof(P) == 1;
    mutable P value;
    mutable const double *rgb = nullptr;
    const TrueColorPixelInfo *fmt = nullptr;
    void begin() const {
        if (rgb) {
            value = packFaceColor(rgb, *fmt);
            rgb = nullptr;
        }
    }
    void setupValues(const double *, double *, int *) const {}
    void span(P *first, P *end, uint32_t *depth, const SideValues<0, 0> &l, const SideValues<0, 0> &r) const {
        const int n = static_cast<int>(end - first);
        uint32_t z = static_cast<uint32_t>(l.z);
        if (n == 1) {
            depthStore(first, depth, z, value);
            return;
        }
        const int step = quotientByCount(r.z - l.z, n);
        int k = 0;
        /* The four-pixel steps' set-up is worth it only for a run that has them. */
        if constexpr (sizeof(P) == 4)
            if (n >= 4) k = depthStoreRun4(first, depth, n, z, static_cast<uint32_t>(step), value);
        for (z += static_cast<uint32_t>(k) * static_cast<uint32_t>(step); k < n; ++k, z += step)
            depthStore(first + k, depth + k, z, value);
    }
};

/* Red, green and blue per vertex, clamped per pixel. */
struct RGBMember : MemberBase {
    using Pixel = uint32_t;
    static constexpr int NC = 3, ND = 3, NI = 0;
    static constexpr bool kIndexed = false;
    static constexpr bool kSecondPieceABP2 = true;
    TrueColorPixelInfo fmt;
    void setupValues(const double *a, double *d, int *) const {
        d[0] = a[0];
        d[1] = a[1];
        d[2] = a[2];
    }
    void span(uint32_t *first, uint32_t *end, uint32_t *depth, const SideValues<3, 0> &l,
              const SideValues<3, 0> &rr) const {
        const int n = static_cast<int>(end - first);
        const double inv = inverseOf(n);
        const int dz = toInt((rr.z - l.z) * inv);
        const double dr = (rr.d[0] - l.d[0]) * inv, dg = (rr.d[1] - l.d[1]) * inv, db = (rr.d[2] - l.d[2]) * inv;
        double r = l.d[0], g = l.d[1], b = l.d[2];
        uint32_t z = static_cast<uint32_t>(l.z);
        for (int k = 0; k < n; ++k) {
            depthStore(first + k, depth + k, z, packPixelValues(r, g, b, fmt));
            r += dr;
            g += dg;
            b += db;
            z += dz;
        }
    }
};

/* A colormap index per vertex: 32-bit pixels look the colormap up (held to
 * its rows), 8-bit pixels take the index's low byte. */
template <typename P>
struct IndexInterpMember : DeviceColormap {
    using Pixel = P;
    static constexpr int NC = 1, ND = 1, NI = 0;
    static constexpr bool kIndexed = sizeof(P) == 1;
    const TrueColorPixelInfo *fmt = nullptr;
    void setupValues(const double *a, double *d, int *) const { d[0] = a[0]; }
    /* The packed pixel of the last row looked up: the colormap stays as
     * it is for the whole operation, and neighbouring pixels and rows of a
     * face mostly share a row. */
    mutable int lastRow = -1;
    mutable P lastPixel = 0;
    P rowPixel(int row) const {
        if (row != lastRow) {
            double rgb[3];
            colormapColor(cm, row, rgb);
            lastPixel = packFaceColor(rgb, *fmt);
            lastRow = row;
        }
        return lastPixel;
    }
    P pixelOf(double index) const {
        if constexpr (sizeof(P) == 1)
            return indexByte(index);
        else
            return rowPixel(colormapRow(index, cm.m));
    }
    /* In line: a small face's spans are a pixel or two */
    [[gnu::always_inline]] void span(P *first, P *end, uint32_t *depth, const SideValues<1, 0> &l,
                                     const SideValues<1, 0> &r) const {
        const int n = static_cast<int>(end - first);
        double index = l.d[0];
        uint32_t z = static_cast<uint32_t>(l.z);
        if (n == 1) {
            depthStore(first, depth, z, pixelOf(index));
            return;
        }
        const double inv = inverseOf(n);
        /* At most half an int: converts as it is. */
        const int dz = static_cast<int>((r.z - l.z) * inv);
        const double di = (r.d[0] - l.d[0]) * inv;
        if constexpr (sizeof(P) == 1) {
            for (int k = 0; k < n; ++k) {
                depthStore(first + k, depth + k, z, pixelOf(index));
                index += di;
                z += dz;
            }
        } else {
            for (int k = 0; k < n; ++k) {
                depthStore(first + k, depth + k, z, rowPixel(colormapRow(index, cm.m)));
                index += di;
                z += dz;
            }
        }
    }
};

/* Texture coordinates per vertex: doubles through the clipper, 20.12 fixed
 * point through the rows; texels picked by truncation, the element number
 * held to the image. */
template <typename P, typename Image>
struct TextureMember : MemberBase {
    using Pixel = P;
    static constexpr int NC = 2, ND = 0, NI = 2;
    static constexpr bool kIndexed = sizeof(P) == 1;
    TrueColorPixelInfo fmt;
    const Image *image;
    uint64_t last; /* rows x cols - 1 */
    void setupValues(const double *a, double *, int *i) const {
        i[0] = toInt(a[0] * 4096.0);
        i[1] = toInt(a[1] * 4096.0);
    }
    P texel(uint64_t k) const {
        if constexpr (sizeof(P) == 1)
            return image->indices[k];
        else
            return packPixel(image->red[k], image->green[k], image->blue[k], fmt);
    }
    void span(P *first, P *end, uint32_t *depth, const SideValues<0, 2> &l, const SideValues<0, 2> &r) const {
        const int n = static_cast<int>(end - first);
        const double inv = inverseOf(n);
        const int dz = toInt((r.z - l.z) * inv);
        const int ds = toInt((double(r.i[0]) - double(l.i[0])) * inv);
        const int dt = toInt((double(r.i[1]) - double(l.i[1])) * inv);
        uint32_t s = static_cast<uint32_t>(l.i[0]), t = static_cast<uint32_t>(l.i[1]);
        uint32_t z = static_cast<uint32_t>(l.z);
        const uint64_t cols = static_cast<uint64_t>(image->cols);
        for (int k = 0; k < n; ++k) {
            uint64_t e = static_cast<uint64_t>(t >> 12) * cols + (s >> 12);
            e = e > last ? last : e;
            depthStore(first + k, depth + k, z, texel(e));
            s += static_cast<uint32_t>(ds);
            t += static_cast<uint32_t>(dt);
            z += dz;
        }
    }
};

/* ---------------------------------------------------------- lit members */

/* Where a lit pixel's surface colour comes from: the values a source
 * carries through the clipper (NC) and the rows (ND doubles, NI ints), and
 * the colour it makes of them at a pixel. */
struct FaceColourSource {
    static constexpr int NC = 0, ND = 0, NI = 0;
    static constexpr bool kSecondPieceABP2 = false;
    void begin() const {}
    double rgb[3];
    void setup(const double *, double *, int *) const {}
    void colour(const double *, const uint32_t *, double out[3]) const {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
    }
};

/* Red, green and blue per vertex, interpolated and not clamped. */
struct VertexColourSource {
    static constexpr int NC = 3, ND = 3, NI = 0;
    static constexpr bool kSecondPieceABP2 = true;
    void begin() const {}
    void setup(const double *a, double *d, int *) const {
        d[0] = a[0];
        d[1] = a[1];
        d[2] = a[2];
    }
    void colour(const double *d, const uint32_t *, double out[3]) const {
        out[0] = d[0];
        out[1] = d[1];
        out[2] = d[2];
    }
};

/* A colormap index per vertex; the row is held to the colormap. */
struct IndexColourSource : DeviceColormap {
    static constexpr int NC = 1, ND = 1, NI = 0;
    static constexpr bool kSecondPieceABP2 = false;
    void setup(const double *a, double *d, int *) const { d[0] = a[0]; }
    /* The colour is that of one key: the row. */
    int64_t key(const double *d, const uint32_t *) const { return colormapRow(d[0], cm.m); }
    void colourOfKey(int64_t row, double out[3]) const { colormapColor(cm, static_cast<int>(row), out); }
    void colour(const double *d, const uint32_t *iv, double out[3]) const { colourOfKey(key(d, iv), out); }
};

/* Texture coordinates, 20.12 through the rows; the texel held to the image. */
struct TexelColourSource {
    static constexpr int NC = 2, ND = 0, NI = 2;
    static constexpr bool kSecondPieceABP2 = false;
    void begin() const {}
    const ColorPlanes *image;
    uint64_t last; /* rows x cols - 1 */
    void setup(const double *a, double *, int *i) const {
        i[0] = toInt(a[0] * 4096.0);
        i[1] = toInt(a[1] * 4096.0);
    }
    /* The colour is that of one key: the element. */
    int64_t key(const double *, const uint32_t *st) const {
        uint64_t e = static_cast<uint64_t>(st[1] >> 12) * static_cast<uint64_t>(image->cols) + (st[0] >> 12);
        return static_cast<int64_t>(e > last ? last : e);
    }
    void colourOfKey(int64_t e, double out[3]) const {
        out[0] = image->red[e];
        out[1] = image->green[e];
        out[2] = image->blue[e];
    }
    void colour(const double *d, const uint32_t *st, double out[3]) const { colourOfKey(key(d, st), out); }
};

/* How the light reaches the pixels: the face's split terms for every
 * pixel, split terms per vertex interpolated, or the whole model per pixel
 * from interpolated positions and normals. */
enum class LitKind { FlatSplit, GouraudSplit, Phong };

/* A lit member.  Gouraud and Phong members carry the vertex position and
 * normal (six doubles) through the clipper after the source's values, so
 * the pieces of a cut triangle are lit where they are; a Gouraud member
 * turns them into its six split terms at set-up.  Only pixels that pass
 * the depth test are lit. */
template <typename Src, LitKind K>
struct LitMember : MemberBase {
    using Pixel = uint32_t;
    static constexpr int NG = K == LitKind::FlatSplit ? 0 : 6;
    /* A Phong member's rows carry an even count of doubles, the last one a
     * spare 0 where needed, so they step in pairs. */
    static constexpr int kSpare = K == LitKind::Phong ? (Src::ND + NG) % 2 : 0;
    static constexpr int NC = Src::NC + NG, ND = Src::ND + NG + kSpare, NI = Src::NI;
    static constexpr bool kIndexed = false;
    static constexpr bool kSecondPieceABP2 = Src::kSecondPieceABP2;
    Src src;
    TrueColorPixelInfo fmt;
    const LightingMaterial *material;
    const LightingViewer *viewer;
    const LightList *lights;
    /* The face's terms (flat), worked out at the first span drawn, from the
     * uncut face's normal and first vertex, so every piece shares them and
     * a face that covers no pixel costs no evaluation. */
    const double *faceNormal = nullptr, *facePosition = nullptr;
    mutable bool termsReady = false;
    mutable double dif[3], spe[3];
    /* The records prepared once, at the first point lit; a Phong member
     * takes the remembered model as it is (it marks no model). */
    mutable const LightingModel *prepared = nullptr;
    mutable LightingModel lm;
    const LightingModel &model() const {
        if (!prepared) {
            if constexpr (K == LitKind::Phong) {
                prepared = &lightModelPrepared(lm, material, viewer, lights);
            } else {
                lightModelPrepare(lm, material, viewer, lights);
                prepared = &lm;
            }
        }
        return *prepared;
    }

    void begin() const { src.begin(); }
    void setupValues(const double *a, double *d, int *i) const {
        src.setup(a, d, i);
        if constexpr (K == LitKind::GouraudSplit) {
            lightModelSplitShared(d + Src::ND, d + Src::ND + 3, a + Src::NC + 3, a + Src::NC, model());
        } else if constexpr (K == LitKind::Phong) {
            setupPairs(a, d, i);
        }
    }
    /* A Phong member's values stored two at a time, as the set-up's
     * copies and steps load them: a pair read back from two stores would
     * wait for both. */
    void setupPairs(const double *a, double *d, int *i) const {
        double t[ND];
        src.setup(a, t, i);
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) t[Src::ND + k] = a[Src::NC + k];
        if constexpr (kSpare) t[ND - 1] = 0;
#if defined(__SSE2__)
#pragma GCC unroll 8
        for (int k = 0; k < ND; k += 2) _mm_storeu_pd(d + k, _mm_set_pd(t[k + 1], t[k]));
#else
        std::memcpy(d, t, sizeof t);
#endif
    }
    /* The pixel of a Gouraud or Phong member (a flat one's is packed per key in span). */
    uint32_t pixelOf(const double *d, const uint32_t *iv) const {
        double c[3], out[3];
        src.colour(d, iv, c);
        if constexpr (K == LitKind::GouraudSplit) {
            lightCombineSplit(out, c, d + Src::ND, d + Src::ND + 3, material->specularColorReflectance);
        } else {
            /* position then normal; the model normalises the normal */
            lightModelColor(out, c, d + Src::ND + 3, d + Src::ND, model());
        }
        return packPixel(out[0], out[1], out[2], fmt);
    }
    /* Where a Phong face's visible pixels wait for their light: the
     * device's open batch, or the face's own queue, lit by finish().
     * Chosen at the face's first visible pixel. */
    ZBLitBatch *batch = nullptr;
    struct Waiting {
        LitQueue own;
        LitQueue *queue = nullptr;
        /* the colour of the last key (a row, a texel): neighbouring pixels
         * mostly share one */
        int64_t lastKey = -1;
        double run[3] = {0, 0, 0};
    };
    mutable std::conditional_t<K == LitKind::Phong, Waiting, char> waiting;
    LitQueue &queue() const {
        Waiting &w = waiting;
        if (!w.queue && batch) {
            w.queue = batch->queueIfSame(material, viewer, lights);
            if (!w.queue) w.queue = batch->queueFor(model(), material, viewer, lights);
        }
        if (!w.queue) w.queue = &w.own;
        return *w.queue;
    }
    void lightQueue(LitQueue &q) const {
        if (&q == &waiting.own) q.light(model(), fmt);
        else batch->flush();
    }
    /* A visible pixel's colour and geometry into the queue. */
    void wait(uint32_t *at, const double *d, const uint32_t *iv) const {
        LitQueue &q = queue();
        Waiting &w = waiting;
        double *c = q.colour[q.n];
        if constexpr (requires { src.key(d, iv); }) {
            const int64_t key = src.key(d, iv);
            if (key != w.lastKey) src.colourOfKey(key, w.run);
            w.lastKey = key;
            c[0] = w.run[0];
            c[1] = w.run[1];
            c[2] = w.run[2];
        } else {
            src.colour(d, iv, c);
        }
        q.at[q.n] = at;
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) q.geometry[q.n][k] = d[Src::ND + k];
        if (++q.n == LitQueue::kSize) lightQueue(q);
    }
    void finish() const {
        if constexpr (K == LitKind::Phong)
            if (waiting.queue == &waiting.own && waiting.own.n > 0) waiting.own.light(model(), fmt);
    }
    void span(uint32_t *first, uint32_t *end, uint32_t *depth, const SideValues<ND, NI> &l,
              const SideValues<ND, NI> &r) const {
        if constexpr (K == LitKind::FlatSplit) {
            if (!termsReady) {
                lightModelSplit(dif, spe, faceNormal, facePosition, model());
                termsReady = true;
            }
        }
        const int n = static_cast<int>(end - first);
        const double inv = inverseOf(n);
        const int dz = toInt((r.z - l.z) * inv);
        double d[ND > 0 ? ND : 1], dd[ND > 0 ? ND : 1];
        uint32_t iv[NI > 0 ? NI : 1], di[NI > 0 ? NI : 1];
#pragma GCC unroll 8
        for (int k = 0; k < ND; ++k) {
            d[k] = l.d[k];
            dd[k] = (r.d[k] - l.d[k]) * inv;
        }
        for (int k = 0; k < NI; ++k) {
            iv[k] = static_cast<uint32_t>(l.i[k]);
            di[k] = static_cast<uint32_t>(toInt((double(r.i[k]) - double(l.i[k])) * inv));
        }
        uint32_t z = static_cast<uint32_t>(l.z);
        /* A flat face's pixel depends on the source's key alone (a row, a
         * texel), which neighbouring pixels mostly share: packed once per run. */
        int64_t lastKey = -1;
        uint32_t value = 0;
        /* A Phong member whose lights the prepared model holds queues its
         * visible pixels; one with more lights lights each as it goes. */
        const bool queued = K == LitKind::Phong && (!lights || !lights->lights ||
                                                    lights->count <= LightingModel::kHoisted);
        for (int p = 0; p < n; ++p) {
            /* The light is worth its cost only where the pixel shows. */
            if (z <= depth[p]) {
                depth[p] = z;
                if constexpr (K == LitKind::Phong) {
                    if (queued) {
                        wait(first + p, d, iv);
                    } else {
                        if (batch) batch->flush();
                        first[p] = pixelOf(d, iv);
                    }
                } else if constexpr (K == LitKind::FlatSplit) {
                    const int64_t key = src.key(d, iv);
                    if (key != lastKey) {
                        double c[3], out[3];
                        src.colourOfKey(key, c);
                        lightCombineSplit(out, c, dif, spe, material->specularColorReflectance);
                        value = packPixel(out[0], out[1], out[2], fmt);
                        lastKey = key;
                    }
                    first[p] = value;
                } else {
                    first[p] = pixelOf(d, iv);
                }
            }
            /* each value stepped as before, the steps laid out in line */
#pragma GCC unroll 8
            for (int k = 0; k < ND; ++k) d[k] += dd[k];
            for (int k = 0; k < NI; ++k) iv[k] += di[k];
            z += dz;
        }
    }
};

}  // namespace zb

/* zb_line.cpp — the segment clipper, the unlit and styled line slots of
 * both device kinds, and the line-style pattern table; the skeleton they
 * step with is in zb_line_skeleton.h.
 *
 * Divisions: the segment clipper; true-colour lines; styled lines;
 * colour-index lines.
 */
#include <cmath>
#include <cstdlib>

#include "render/render_messages.h"
#include "render/zb_line_skeleton.h"
#include "render/zb_raster.h"
#include "ut.h"
#include "vx.h"

// Clips segments to the buffer's clip rectangle and draws plain, interpolated, textured and styled
// lines with a depth test. A line slot checks its ends, splits a width above 1 into copies through
// wideLine, plans one segment, and then lets a walk hand each pixel's element and depth to the
// store. On the true-colour device the index variants look their colours up in the colormap; the
// 8-bit variants store palette bytes directly. Copies of a wide line commonly go back through the
// slots in rb at width 1, so a replaced slot sees them too. The pattern phases are state shared by
// successive calls.
int zbPatternPhase32 = 0;
// A phase outlives the call, so a styled line goes on from the bit where the last one stopped;
// clear it first to start a pattern at bit 0. Unstyled wide lines hand it to wideLine as well.
int zbPatternPhase8 = 0;

// A pixel is drawn when the bit at phase mod period is set, counting from the lowest. The "--" row
// has bits 4 to 13 of its 14 set, so from phase 0 it skips four pixels and draws ten.
const LineStylePattern LineStylePatternTable[kLineStyleCount] = {
    /* "-"    */ {0xFFFFFFFFu, 32},
    /* "--"   */ {0x00003FF0u, 14},
    /* ":"    */ {0x00008421u, 20},
    /* "-."   */ {0x000043FFu, 19},
    /* "none" */ {0x00000000u, 32},
};

/* ====================================================== the segment clipper */

namespace {

// The clip rectangle drawn in by half a pixel on each side, in the order left, right, top, bottom.
struct Shrunk {
    double L, R, T, B;
};
// The clip is stored as top, left, bottom, right, with the last two exclusive. A clip of {0, 0,
// 100, 200} gives L 0.5, R 199.5, T 0.5 and B 99.5, so that truncated coordinates stay within
// columns 0..199 and rows 0..99.
Shrunk shrunk(RB rb) {
    const int *c = RenderBufferGetClip(rb);
    return {c[1] + 0.5, c[3] - 0.5, c[0] + 0.5, c[2] - 0.5};
}

}  // namespace

// Cuts the segment at depth 0. Returns 1 when both ends lie behind it and 0 otherwise, with the
// end that was behind moved onto the plane and *t the crossing's fraction from first to second.
int zbClipSegmentNear(double first[3], double second[3], double *t) {
    // Written as a negated comparison so that a NaN depth counts as behind.
    const bool firstBehind = !(first[2] >= 0), secondBehind = !(second[2] >= 0);
    if (firstBehind && secondBehind) return 1;
    if (!firstBehind && !secondBehind) {
        *t = 0;
        return 0;
    }
    /* In perspective the crossing is found on x z and y z, and the moved end
     * keeps those products: at depth 0 they cannot be divided back. */
    double f[2] = {first[0], first[1]}, s[2] = {second[0], second[1]};
    if (zbPerspective) {
        f[0] *= first[2];
        f[1] *= first[2];
        s[0] *= second[2];
        s[1] *= second[2];
    }
    *t = -first[2] / (second[2] - first[2]);
    double cx = f[0] + (s[0] - f[0]) * *t, cy = f[1] + (s[1] - f[1]) * *t;
    double *moved = firstBehind ? first : second;
    moved[0] = cx;
    moved[1] = cy;
    moved[2] = 0;
    return 0;
}

// Returns 0 when both ends lie within the shrunk rectangle, borders included, and 2 when that is
// not so. A NaN coordinate fails the comparisons and gives 2.
int zbSegmentInside(RB rb, const double first[3], const double second[3]) {
    Shrunk s = shrunk(rb);
    auto in = [&](const double *p) { return p[0] >= s.L && p[0] <= s.R && p[1] >= s.T && p[1] <= s.B; };
    return in(first) && in(second) ? 0 : 2;
}

// Returns 1 when both ends lie beyond the same side. A 2 means undecided, not visible: a segment
// can still pass a corner without touching the rectangle.
int zbSegmentTrivialReject(RB rb, const double first[3], const double second[3]) {
    Shrunk s = shrunk(rb);
    if ((first[0] < s.L && second[0] < s.L) || (first[0] > s.R && second[0] > s.R) ||
        (first[1] < s.T && second[1] < s.T) || (first[1] > s.B && second[1] > s.B))
        return 1;
    return 2;
}

// Tells which end needs moving: 0 the first, 1 the second, 2 both, 3 neither. A NaN coordinate
// counts as not out here, though zbSegmentInside does not count it as in.
int zbSegmentClassify(RB rb, const double first[3], const double second[3]) {
    Shrunk s = shrunk(rb);
    auto out = [&](const double *p) { return p[0] < s.L || p[1] < s.T || p[0] > s.R || p[1] > s.B; };
    bool a = out(first), b = out(second);
    if (a && b) return 2;
    if (a) return 0;
    if (b) return 1;
    return 3;
}

// Intersects P1P2 with P3P4: 0 means no crossing, 1 a crossing, 2 that they lie on one line with
// overlapping boxes. out and *t are written only for 1, with *t the fraction from P3 to P4.
int zbSegmentIntersect(const double P1[2], const double P2[2], const double P3[2], const double P4[2], double out[2],
                       double *t) {
    const double Ax = P2[0] - P1[0], Ay = P2[1] - P1[1], Bx = P3[0] - P4[0], By = P3[1] - P4[1];
    if (std::fmax(P1[0], P2[0]) < std::fmin(P3[0], P4[0]) || std::fmax(P3[0], P4[0]) < std::fmin(P1[0], P2[0]))
        return 0;
    if (std::fmax(P1[1], P2[1]) < std::fmin(P3[1], P4[1]) || std::fmax(P3[1], P4[1]) < std::fmin(P1[1], P2[1]))
        return 0;
    const double Cx = P1[0] - P3[0], Cy = P1[1] - P3[1];
    // d / f is the crossing's fraction along P1P2 and e / f the one along P3P4. For (0,0)-(10,0)
    // and (4,-2)-(4,6), f = 80, d = 32 and e = 20, so the crossing is at 0.4 of the first, (4, 0),
    // and at 0.25 of the second.
    const double d = By * Cx - Bx * Cy, f = Ay * Bx - Ax * By;
    // Tests 0 <= d / f <= 1 without dividing, which is why the comparisons turn round with the
    // sign of f. With f = 0 just d = 0 passes, so parallel segments on separate lines leave here.
    if (f > 0) {
        if (d < 0 || d > f) return 0;
    } else if (d > 0 || d < f) {
        return 0;
    }
    const double e = Ax * Cy - Ay * Cx;
    if (f > 0) {
        if (e < 0 || e > f) return 0;
    } else if (e > 0 || e < f) {
        return 0;
    }
    if (f == 0) return 2;
    if (out) {
        out[0] = P1[0] + d * Ax / f;
        out[1] = P1[1] + d * Ay / f;
        if (t) {
            // The fraction is taken on the longer axis, since a vertical or horizontal P3P4 has a
            // zero difference on the other.
            const double dx = P4[0] - P3[0], dy = P4[1] - P3[1];
            *t = std::fabs(dy) < std::fabs(dx) ? (out[0] - P3[0]) / dx : (out[1] - P3[1]) / dy;
        }
    }
    return 1;
}

// Moves the outside end to where the segment leaves the rectangle and returns 0, or returns 1 when
// it crosses no side. *t is measured from the inside end.
int zbClipSegmentOneEnd(RB rb, const double inside[3], double outside[3], double *t) {
    Shrunk s = shrunk(rb);
    const double BL[2] = {s.L, s.B}, BR[2] = {s.R, s.B}, TL[2] = {s.L, s.T}, TR[2] = {s.R, s.T};
    struct Side {
        bool beyond;
        const double *a, *b;
    } sides[4] = {{outside[1] > s.B, BL, BR}, {outside[0] < s.L, TL, BL}, {outside[1] < s.T, TL, TR},
                  {outside[0] > s.R, TR, BR}};
    for (const Side &side : sides) {
        // Only sides the end lies beyond can be crossed on the way out. Past a corner there are
        // two candidates, and the intersection test picks the one really hit.
        if (!side.beyond) continue;
        double point[2], u = -1;
        if (zbSegmentIntersect(side.a, side.b, inside, outside, point, &u) == 1) {
            outside[0] = point[0];
            outside[1] = point[1];
            // Depth runs linearly: from x 100, depth 10 to x 300, depth 30 with R = 199.5, u is
            // 0.4975 and the new depth 19.95.
            outside[2] = inside[2] + u * (outside[2] - inside[2]);
            *t = u;
            return 0;
        }
    }
    return 1;
}

// Needs two side crossings and returns 1 with both ends untouched when fewer are found, as for a
// segment that passes outside a corner.
int zbClipSegmentBothEnds(RB rb, double first[3], double second[3], double t[2]) {
    Shrunk s = shrunk(rb);
    const double BL[2] = {s.L, s.B}, BR[2] = {s.R, s.B}, TL[2] = {s.L, s.T}, TR[2] = {s.R, s.T};
    const double *sides[4][2] = {{BL, BR}, {TL, BL}, {TL, TR}, {TR, BR}};
    double points[2][2], ts[2];
    int found = 0;
    for (auto &side : sides) {
        if (zbSegmentIntersect(side[0], side[1], first, second, points[found], &ts[found]) == 1 && ++found == 2) {
            // Both old depths are saved first, because first[2] is overwritten before the second
            // end's depth is worked out.
            const double zF = first[2], zS = second[2];
            // Crossings are assigned in the order the sides are tried, not along the segment: one
            // running from right to left gets its left crossing as first, with t[0] greater than
            // t[1]. Each point keeps its own depth and fraction.
            first[0] = points[0][0];
            first[1] = points[0][1];
            second[0] = points[1][0];
            second[1] = points[1][1];
            first[2] = zF + ts[0] * (zS - zF);
            second[2] = zF + ts[1] * (zS - zF);
            t[0] = ts[0];
            t[1] = ts[1];
            return 0;
        }
    }
    return 1;
}

// Clips both ends in place: 0 means there is something to draw, 1 that the segment is dropped. The
// entries of t are written only for ends that move, save that t[0] becomes -1 when just the second
// does, so the caller must set them beforehand.
int zbClipSegment(RB rb, double first[3], double second[3], double t[2]) {
    double scratch;
    // The near cut's fraction is not passed on; t is measured along the segment that cut leaves.
    if (zbClipSegmentNear(first, second, &scratch) == 1) return 1;
    if (zbSegmentInside(rb, first, second) == 0) return 0;
    if (zbSegmentTrivialReject(rb, first, second) == 1) return 1;
    int r;
    double u = -1;
    switch (zbSegmentClassify(rb, first, second)) {
    case 0:
        // The ends are passed the other way round, as the second is the inside one. u therefore
        // runs from second to first, and 1 - u turns it back: 0.25 becomes 0.75.
        r = zbClipSegmentOneEnd(rb, second, first, &u);
        if (u >= 0) t[0] = 1 - u;
        break;
    case 1:
        r = zbClipSegmentOneEnd(rb, first, second, &u);
        t[1] = u;
        t[0] = -1;
        break;
    case 2:
        r = zbClipSegmentBothEnds(rb, first, second, t);
        break;
    // Reached only through a NaN coordinate, which is neither inside nor outside by the tests
    // above.
    default:
        utPrintf("%s", renderMessage(RenderMsg::LineIntersection).text);
        return 1;
    }
    if (r != 0) return r;
    /* What is left must lie in the rectangle (rounding aside): a crossing
     * spoilt by overflow is dropped rather than drawn somewhere. */
    Shrunk s = shrunk(rb);
    // A quarter pixel of slack still truncates to a pixel of the clip rectangle, as the borders
    // were drawn in by half a pixel. NaN fails the comparisons and drops the segment.
    auto near = [&](const double *p) {
        return p[0] >= s.L - 0.25 && p[0] <= s.R + 0.25 && p[1] >= s.T - 0.25 && p[1] <= s.B + 0.25;
    };
    return near(first) && near(second) ? 0 : 1;
}

/* ======================================================= true-colour lines */

using namespace zb::line;

namespace {

/* The one-pixel line of Line, its colour packed by the caller; a segment
 * within one pixel is the Point slot's pixel. */
inline void onePixelFlat(RB rb, RBVertex a, RBVertex b, const double *rgb, uint32_t value) {
    if (!finiteEnds(a, b)) return;
    LinePlan p;
    // A segment the clip leaves whole skips the clipper; otherwise planLine clips it and returns
    // false when nothing remains.
    if (clipLeavesSegment(rb, a, b)) {
        if (const double *start = subPixelStart(a, b)) {
            // With the standard Point in its slot the packed value is stored directly. A replaced
            // Point has to be called, and it takes the unpacked colour.
            if (rb->Point == zbPoint) zb::pointStore(rb, start, value);
            else rb->Point(rb, start, rgb);
            return;
        }
        planUnclipped(a, b, p);
    } else if (!planLine(rb, a, b, p)) {
        return;
    }
    if (singlePixel(p)) {
        if (rb->Point == zbPoint) zb::pointStore(rb, p.start, value);
        else rb->Point(rb, p.start, rgb);
        return;
    }
    uint32_t *pixels = rbPixels32(rb);
    uint32_t *depth = rb->depthBuffer;
    walkLine(rb, p, [&](int e, uint32_t z) { zb::depthStore(pixels + e, depth + e, z, value); });
}

/* depthStore of one value at one depth over the first `count` of four
 * pixels `stride` apart from element e; the others are written back as
 * they are.  Run lengths follow no pattern, and a store to a pixel just
 * stored would wait for it: four stores to four pixels do neither. */
inline void storeFour(uint32_t *pixels, uint32_t *depth, int e, int stride, int count, uint32_t z, uint32_t value) {
#if defined(__SSE2__)
    if (stride == 1) {
        /* z <= d as signed words with the top bit turned over. */
        const __m128i bias = _mm_set1_epi32(INT32_MIN), zv = _mm_set1_epi32(static_cast<int>(z));
        // Element e can fall anywhere in a row, hence the unaligned loads and stores below.
        __m128i *dp = reinterpret_cast<__m128i *>(depth + e), *cp = reinterpret_cast<__m128i *>(pixels + e);
        const __m128i d = _mm_loadu_si128(dp), c = _mm_loadu_si128(cp);
        // Marks lanes 0 to count - 1: a count of 2 leaves lanes 2 and 3 failing whatever their
        // depth.
        const __m128i in = _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(count));
        const __m128i fail = _mm_cmpgt_epi32(_mm_xor_si128(zv, bias), _mm_xor_si128(d, bias));
        const __m128i pass = _mm_andnot_si128(fail, in);
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(pass, zv), _mm_andnot_si128(pass, d)));
        _mm_storeu_si128(cp, _mm_or_si128(_mm_and_si128(pass, _mm_set1_epi32(static_cast<int>(value))),
                                          _mm_andnot_si128(pass, c)));
        return;
    }
#endif
    // All four elements are read and written back even for a smaller count, so each must lie in
    // the buffer. This loop serves any stride, such as the buffer's width for a vertical run.
    for (int k = 0; k < 4; ++k, e += stride) {
        const uint32_t d = depth[e], c = pixels[e];
        const bool pass = (k < count) & (z <= d);
        depth[e] = pass ? z : d;
        pixels[e] = pass ? value : c;
    }
}

}  // namespace

// Draws one packed colour, choosing the cheapest path that gives the same pixels for a wide line.
// The width counts its low 16 bits as signed, so 40000 becomes -25536 and draws a one-pixel line.
void zbLineFlat(RB rb, RBVertex a, RBVertex b, const double *rgb, int width) {
    if (!rgb || !finiteEnds(a, b)) return;
    const uint32_t value = zb::packPixelColor(rgb, rb->pixelFormat);
    const double w = zb::lineWidth(width);
    if (w > 1) {
        /* The copies go through the slot only when something else holds it. */
        if (rb->Line == zbLineFlat && rb->Point == zbPoint && clipLeavesSegment(rb, a, b, w / 2 + 2)) {
            /* No copy leaves the clip rectangle: a copy within one pixel is
             * that pixel at its start's depth, found here. */
            uint32_t *pixels = rbPixels32(rb), *depth = rb->depthBuffer;
            const uint32_t depthA = zb::toDepth(a[2]), depthB = zb::toDepth(b[2]);
            /* With the ends at one depth only the copies' pixels matter,
             * known without the steps for most short lines.  The first
             * pixel of a run is at most an end's, which lies 3 or more
             * inside the clip rectangle: the four from it do too. */
            WideBand band;
            if (depthA == depthB && wideBand(a, b, w, rb->width, band)) {
                for (int r = 0; r < band.count; ++r)
                    storeFour(pixels, depth, band.first[r], band.stride, band.more[r] + 1, depthA, value);
                return;
            }
            const size_t rowLength = static_cast<size_t>(rb->width);
            wideLine(a, b, w, &zbPatternPhase32, [&](const double *p, const double *q) {
                // A plain cast is enough, because inside the clip the coordinates are neither
                // negative nor out of int range.
                const int px = static_cast<int>(p[0]), py = static_cast<int>(p[1]);
                if (px != static_cast<int>(q[0]) || py != static_cast<int>(q[1])) {
                    onePixelFlat(rb, p, q, rgb, value);
                    return;
                }
                // The walk would start from q when p lies below it or to its right, so the pixel
                // takes the depth of b's end then.
                const bool fromQ = p[1] > q[1] || p[0] > q[0];
                const size_t e = static_cast<size_t>(py) * rowLength + static_cast<size_t>(px);
                zb::depthStore(pixels + e, depth + e, fromQ ? depthB : depthA, value);
            });
        } else if (rb->Line == zbLineFlat)
            wideLine(a, b, w, &zbPatternPhase32,
                     [&](const double *p, const double *q) { onePixelFlat(rb, p, q, rgb, value); });
        else
            wideLine(a, b, w, &zbPatternPhase32,
                     [&](const double *p, const double *q) { rb->Line(rb, p, q, rgb, 1); });
        return;
    }
    onePixelFlat(rb, a, b, rgb, value);
}

// Looks the colour up and goes through the Line slot. The index is truncated and held to the
// colormap: with 64 rows, 63.9 and 70 both use row 63.
void zbLineIndex(RB rb, RBVertex a, RBVertex b, double index, int width) {
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    rb->Line(rb, a, b, rgb, width);
}

// Blends the two end colours along the line; each plane must hold at least two values. A wide line
// repeats the full blend in each copy, and a line within one pixel draws nothing.
void zbLineVertexColor(RB rb, RBVertex a, RBVertex b, const ColorPlanes *planes, int width) {
    if (!planes || !planes->red || !planes->green || !planes->blue || !finiteEnds(a, b)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        wideLine(a, b, w, &zbPatternPhase32,
                 [&](const double *p, const double *q) { rb->LineVertexColor(rb, p, q, planes, 1); });
        return;
    }
    LinePlan p;
    if (!planLine(rb, a, b, p) || singlePixel(p)) return;
    const double *c[3] = {planes->red, planes->green, planes->blue};
    double v[3], step[3];
    for (int k = 0; k < 3; ++k) {
        double f, s;
        clipValues(p, c[k][0], c[k][1], f, s);
        step[k] = (s - f) / p.major;
        v[k] = f;
        // A reversed plan is walked from its second end, so the values start there and step back:
        // 0.2 to 0.8 over 3 steps is walked as 0.8, 0.6, 0.4, 0.2.
        if (p.reversed) {
            v[k] = s;
            step[k] = -step[k];
        }
    }
    uint32_t *pixels = rbPixels32(rb);
    uint32_t *depth = rb->depthBuffer;
    const TrueColorPixelInfo fmt = rb->pixelFormat;
    walkLine(rb, p, [&](int e, uint32_t z) {
        zb::depthStore(pixels + e, depth + e, z, zb::packPixel(v[0], v[1], v[2], fmt));
        v[0] += step[0];
        v[1] += step[1];
        v[2] += step[2];
    });
}

// Interpolates the index and looks up a row for each pixel, so the line passes through the
// colormap's rows rather than blending its two end colours.
void zbLineIndexInterp(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width) {
    if (!finiteEnds(a, b)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        wideLine(a, b, w, &zbPatternPhase32,
                 [&](const double *p, const double *q) { rb->LineIndexInterp(rb, p, q, i0, i1, 1); });
        return;
    }
    LinePlan p;
    if (!planLine(rb, a, b, p) || singlePixel(p)) return;
    double f, s;
    clipValues(p, i0, i1, f, s);
    double index = p.reversed ? s : f;
    double step = (s - f) / p.major;
    if (p.reversed) step = -step;
    /* Rows stop at the end where the line finishes. */
    const int kEnd = zb::toInt(p.reversed ? f : s);
    const zb::Colormap cm = zb::colormapOf(rb);
    const TrueColorPixelInfo fmt = rb->pixelFormat;
    uint32_t *pixels = rbPixels32(rb);
    uint32_t *depth = rb->depthBuffer;
    walkLine(rb, p, [&](int e, uint32_t z) {
        int k = zb::toInt(index);
        // Repeated adding can overshoot the last value. Going from 5 down to 2, the sum may end at
        // 1.9999999, which truncates to row 1; holding it to kEnd keeps row 2.
        k = step > 0 ? std::min(k, kEnd) : std::max(k, kEnd);
        double rgb[3];
        zb::colormapColor(cm, zb::colormapRow(k, cm.m), rgb);
        zb::depthStore(pixels + e, depth + e, z, zb::packPixelColor(rgb, fmt));
        index += step;
    });
}

namespace {

/* Texture coordinates of a clipped line, truncated, with int steps. */
struct TexWalk {
    int a, b, da, db;
};
// tex holds one coordinate pair for each end. Steps are whole numbers: 0 to 10 over 4 steps moves
// by 2 and ends at 8, while the reversed walk goes 10, 8, 6, 4, 2.
TexWalk texWalk(const LinePlan &p, const double tex[4]) {
    double a0, a1, b0, b1;
    clipValues(p, tex[0], tex[2], a0, a1);
    clipValues(p, tex[1], tex[3], b0, b1);
    const int ia0 = zb::toInt(a0), ia1 = zb::toInt(a1), ib0 = zb::toInt(b0), ib1 = zb::toInt(b1);
    // zbLineTextureIndex8 calls this before it looks for a single pixel, so a major of 0 must not
    // divide.
    const int major = p.major ? p.major : 1;
    TexWalk w{ia0, ib0, static_cast<int>((int64_t(ia1) - ia0) / major), static_cast<int>((int64_t(ib1) - ib0) / major)};
    if (p.reversed) {
        w.a = ia1;
        w.b = ib1;
        w.da = -w.da;
        w.db = -w.db;
    }
    return w;
}

/* Element b x cols + a of a texture, held to its texels. */
inline int64_t texel(const TexWalk &w, int cols, int64_t last) {
    // Only the whole element number is held, not the column: with 8 columns, b = 2 and a = 9 give
    // 25, which is column 1 of row 3.
    int64_t e = int64_t(w.b) * cols + w.a;
    return e < 0 ? 0 : (e > last ? last : e);
}

// Checks the size and gives the last element's number, in 64 bits since rows x cols may exceed an
// int. The pixel pointers are left to the caller, as the two image types name them differently.
template <typename Image>
bool texExtent(const Image *image, int64_t *last) {
    if (!image || image->rows <= 0 || image->cols <= 0) return false;
    *last = int64_t(image->rows) * image->cols - 1;
    return true;
}

}  // namespace

void zbLineTexture(RB rb, RBVertex a, RBVertex b, const double tex[4], const ColorPlanes *image, int width) {
    int64_t last;
    if (!tex || !texExtent(image, &last) || !image->red || !image->green || !image->blue || !finiteEnds(a, b))
        return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        // Each copy gets the same coordinates, so the texture varies along a wide line but not
        // across it.
        wideLine(a, b, w, &zbPatternPhase32,
                 [&](const double *p, const double *q) { rb->LineTexture(rb, p, q, tex, image, 1); });
        return;
    }
    LinePlan p;
    if (!planLine(rb, a, b, p) || singlePixel(p)) return;
    TexWalk tw = texWalk(p, tex);
    uint32_t *pixels = rbPixels32(rb);
    uint32_t *depth = rb->depthBuffer;
    const TrueColorPixelInfo fmt = rb->pixelFormat;
    walkLine(rb, p, [&](int e, uint32_t z) {
        const int64_t k = texel(tw, image->cols, last);
        zb::depthStore(pixels + e, depth + e, z, zb::packPixel(image->red[k], image->green[k], image->blue[k], fmt));
        tw.a += tw.da;
        tw.b += tw.db;
    });
}

void zbLineTextureIndex(RB rb, RBVertex a, RBVertex b, const double tex[4], const IndexTexture *image, int width) {
    if (!tex) return;
    // Makes colour planes from the index texture. They belong to this local object and must last
    // until the drawing call returns.
    ZBIndexTexturePlanes colours(rb, image);
    if (colours.ok) zbLineTexture(rb, a, b, tex, &colours.planes, width);
}

/* ============================================================ styled lines */

void zbStyledLine(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, const double *fg, const double *bg,
                  int width) {
    if (!pattern || !fg || !finiteEnds(a, b)) return;
    const uint32_t value = zb::packPixelColor(fg, rb->pixelFormat);
    // The "none" style leaves here, with the phase unchanged.
    if (pattern->bits == 0) return;
    uint32_t *pixels = rbPixels32(rb);
    uint32_t *depth = rb->depthBuffer;
    auto write = [&](int e, uint32_t z) { zb::depthStore(pixels + e, depth + e, z, value); };
    const double w = zb::lineWidth(width);
    if (w > 1) {
        if (rb->StyledLine != zbStyledLine) {
            wideLine(a, b, w, &zbPatternPhase32,
                     [&](const double *p, const double *q) { rb->StyledLine(rb, p, q, pattern, fg, bg, 1); });
            return;
        }
        /* The copies drawn here as the slot draws them at width 1.  Where
         * no copy leaves the clip rectangle, one within one pixel is a
         * single-pixel plan, which a styled line does not draw: known
         * without the plan. */
        const bool inside = clipLeavesSegment(rb, a, b, w / 2 + 2);
        // Draws one copy and moves the phase on as it goes; wideLine is given the same phase so
        // that it can manage it between copies.
        auto copy = [&](const double *p, const double *q) {
            if (!finiteEnds(p, q)) return;
            if (inside && static_cast<int>(p[0]) == static_cast<int>(q[0]) &&
                static_cast<int>(p[1]) == static_cast<int>(q[1]))
                return;
            styledOnePixel(rb, p, q, pattern, &zbPatternPhase32, write);
        };
        /* Where the copies' places are known without the steps, each that
         * crosses from one pixel to the next writes its first end's pixel
         * at the first end's depth where the phase's bit is set, and its
         * second end's at the next bit (whichever end its walk starts
         * from), and leaves the phase one on; one within one pixel draws
         * nothing.  The phase is what the last copy leaves. */
        WidePlaces g;
        if (inside && widePlaces(a, b, w, g)) {
            // A period outside 1..32 is taken as 32, which keeps the shifts below within the
            // 32-bit word.
            const int period = pattern->period >= 1 && pattern->period <= 32 ? pattern->period : 32;
            // With the "--" pattern at phase 3, bit 3 is clear and bit 4 set: a crossing copy
            // draws only its second end's pixel, and the phase becomes 4.
            const int phase0 = zbPatternPhase32, phase1 = phaseMod(phase0 + 1, period);
            const bool on0 = ((pattern->bits >> phaseMod(phase0, period)) & 1u) != 0;
            const bool on1 = ((pattern->bits >> phase1) & 1u) != 0;
            const uint32_t depthA = zb::toDepth(a[2]), depthB = zb::toDepth(b[2]);
            // stride is the element distance between neighbouring copies and across the one
            // between the lines holding the ends: 1 and the buffer's width when the copies spread
            // along x, the reverse otherwise.
            const int stride = g.acrossX ? 1 : rb->width, across = g.acrossX ? rb->width : 1;
            const int rowA = g.lineA * across, rowB = g.lineB * across;
            bool crossed = false;
            auto place = [&](int pa, int pb) {
                // Keeps the answer for the latest copy alone, which decides the phase stored at
                // the end.
                crossed = g.lineA != g.lineB || pa != pb;
                if (!crossed) return;
                if (on0) write(rowA + pa * stride, depthA);
                if (on1) write(rowB + pb * stride, depthB);
            };
            // The segment itself comes first, then the copies on either side, each side ending at
            // its target. This order must stay, as the last one placed sets the phase.
            place(static_cast<int>(g.au), static_cast<int>(g.bu));
            for (int k = 0; k < 2; ++k) {
                for (int i = 1; i < g.steps[k]; ++i)
                    place(static_cast<int>(g.au + i * g.step[k]), static_cast<int>(g.bu + i * g.step[k]));
                place(g.target[k], g.moved[k]);
            }
            zbPatternPhase32 = crossed ? phase1 : phase0;
            return;
        }
        /* Where every copy after the segment itself falls in one pixel, they
         * only put the phase back. */
        int later;
        if (inside && wideCopiesInPixels(a, b, w, &later)) {
            const int phase0 = zbPatternPhase32;
            copy(a, b);
            // With no later copies, the phase the segment itself reached has to stand.
            if (later > 0) zbPatternPhase32 = phase0;
            return;
        }
        wideLine(a, b, w, &zbPatternPhase32, copy);
        return;
    }
    styledOnePixel(rb, a, b, pattern, &zbPatternPhase32, write);
}

// Both indices become colours before the StyledLine slot is called. zbStyledLine never paints bg;
// it just passes it on to a replaced slot, and the gaps keep their pixels.
void zbStyledLineIndex(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, double fg, double bg,
                       int width) {
    double f[3], g[3];
    zb::indexColor(rb, fg, f);
    zb::indexColor(rb, bg, g);
    rb->StyledLine(rb, a, b, pattern, f, g, width);
}

/* ======================================================= colour-index lines */

void zbLineIndex8(RB rb, RBVertex a, RBVertex b, double index, int width) {
    if (!finiteEnds(a, b)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        wideLine(a, b, w, &zbPatternPhase8,
                 [&](const double *p, const double *q) { rb->LineIndex(rb, p, q, index, 1); });
        return;
    }
    LinePlan p;
    if (!planLine(rb, a, b, p)) return;
    if (singlePixel(p)) {
        // A line within one pixel goes through the PointIndex slot, so a replaced slot draws it as
        // well.
        rb->PointIndex(rb, p.start, index);
        return;
    }
    // The byte keeps the low eight bits and is not held to the colormap: 300 becomes 44 and -1
    // becomes 255.
    const uint8_t value = zb::indexByte(index);
    uint8_t *pixels = rbPixels8(rb);
    uint32_t *depth = rb->depthBuffer;
    walkLine(rb, p, [&](int e, uint32_t z) { zb::depthStore(pixels + e, depth + e, z, value); });
}

void zbLineIndexInterp8(RB rb, RBVertex a, RBVertex b, double i0, double i1, int width) {
    if (!finiteEnds(a, b)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        wideLine(a, b, w, &zbPatternPhase8,
                 [&](const double *p, const double *q) { rb->LineIndexInterp(rb, p, q, i0, i1, 1); });
        return;
    }
    LinePlan p;
    if (!planLine(rb, a, b, p)) return;
    double f, s;
    // Worked out before the single-pixel test because that pixel takes f, the first end's value;
    // the true-colour version draws no such pixel.
    clipValues(p, i0, i1, f, s);
    if (singlePixel(p)) {
        rb->PointIndex(rb, p.start, f);
        return;
    }
    double index = p.reversed ? s : f;
    double step = (s - f) / p.major;
    if (p.reversed) step = -step;
    uint8_t *pixels = rbPixels8(rb);
    uint32_t *depth = rb->depthBuffer;
    walkLine(rb, p, [&](int e, uint32_t z) {
        zb::depthStore(pixels + e, depth + e, z, zb::indexByte(index));
        index += step;
    });
}

void zbLineTextureIndex8(RB rb, RBVertex a, RBVertex b, const double tex[4], const IndexTexture *image, int width) {
    int64_t last;
    if (!tex || !texExtent(image, &last) || !image->indices || !finiteEnds(a, b)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        wideLine(a, b, w, &zbPatternPhase8,
                 [&](const double *p, const double *q) { rb->LineTextureIndex(rb, p, q, tex, image, 1); });
        return;
    }
    LinePlan p;
    if (!planLine(rb, a, b, p)) return;
    // The walk is set up first because a single pixel needs its starting texel too.
    TexWalk tw = texWalk(p, tex);
    if (singlePixel(p)) {
        rb->PointIndex(rb, p.start, image->indices[texel(tw, image->cols, last)]);
        return;
    }
    uint8_t *pixels = rbPixels8(rb);
    uint32_t *depth = rb->depthBuffer;
    walkLine(rb, p, [&](int e, uint32_t z) {
        // Texels already are palette bytes and are stored without any lookup.
        zb::depthStore(pixels + e, depth + e, z, image->indices[texel(tw, image->cols, last)]);
        tw.a += tw.da;
        tw.b += tw.db;
    });
}

void zbStyledLineIndex8(RB rb, RBVertex a, RBVertex b, const LineStylePattern *pattern, double fg, double bg,
                        int width) {
    // Leaving before the wide case keeps an empty pattern or an unusable end from touching the
    // phase.
    if (!pattern || pattern->bits == 0 || !finiteEnds(a, b)) return;
    const double w = zb::lineWidth(width);
    if (w > 1) {
        wideLine(a, b, w, &zbPatternPhase8,
                 [&](const double *p, const double *q) { rb->StyledLineIndex(rb, p, q, pattern, fg, bg, 1); });
        return;
    }
    // Only fg becomes a byte to store, so gaps show what was there; bg matters just to a replaced
    // slot that receives the copies.
    const uint8_t value = zb::indexByte(fg);
    uint8_t *pixels = rbPixels8(rb);
    uint32_t *depth = rb->depthBuffer;
    styledOnePixel(rb, a, b, pattern, &zbPatternPhase8,
                            [&](int e, uint32_t z) { zb::depthStore(pixels + e, depth + e, z, value); });
}

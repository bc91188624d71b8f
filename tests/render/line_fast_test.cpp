/* line_fast_test.cpp — the short roads of Line (segments the clipper leaves
 * alone, segments within one pixel, one-pixel copies of a wide line drawn
 * in place) against the long road: every segment and every copy through
 * the clipper and the planner, a single pixel through the Point slot. */
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "render/zb_line_skeleton.h"
#include "render_fixture.h"

using namespace rtest;
namespace zl = zb::line;

namespace {

void plannedOnePixel(RB rb, const double *a, const double *b, const double rgb[3]) {
    if (!zl::finiteEnds(a, b)) return;
    double p[3] = {a[0], a[1], a[2]}, q[3] = {b[0], b[1], b[2]}, t[2] = {-1, -1};
    if (zbClipSegment(rb, p, q, t) == 1) return;
    zl::LinePlan plan;
    if (!zl::planLine(rb, p, q, plan)) return;
    if (zl::singlePixel(plan)) {
        rb->Point(rb, plan.start, rgb);
        return;
    }
    const uint32_t value = zbPackPixelColor(rgb, &rb->pixelFormat);
    zl::walkLine(rb, plan, [&](int e, uint32_t z) { zb::depthStore(rbPixels32(rb) + e, rb->depthBuffer + e, z, value); });
}

void plannedLine(RB rb, const double *a, const double *b, const double rgb[3], int width) {
    const double w = zb::lineWidth(width);
    if (w > 1)
        zl::wideLine(a, b, w, &zbPatternPhase32, [&](const double *p, const double *q) { plannedOnePixel(rb, p, q, rgb); });
    else
        plannedOnePixel(rb, a, b, rgb);
}

/* The plan as every segment once got it: copied, through the clipper
 * unless it is left alone, then ordered. */
bool referencePlan(RB rb, RBVertex a, RBVertex b, zl::LinePlan &p) {
    for (int k = 0; k < 3; ++k) {
        p.first[k] = a[k];
        p.second[k] = b[k];
    }
    p.t[0] = p.t[1] = -1;
    if (!zl::clipLeavesSegment(rb, a, b) && zbClipSegment(rb, p.first, p.second, p.t) == 1) return false;
    if (p.t[0] >= 0 && p.t[1] >= 0 && p.t[0] > p.t[1]) std::swap(p.t[0], p.t[1]);
    p.reversed = (p.second[0] - p.first[0]) * (b[0] - a[0]) < 0 || (p.second[1] - p.first[1]) * (b[1] - a[1]) < 0;
    const bool fromSecond = p.first[1] > p.second[1] ||
                            (zb::toInt(p.first[1]) == zb::toInt(p.second[1]) && p.first[0] > p.second[0]);
    if (fromSecond) p.reversed = !p.reversed;
    p.start = fromSecond ? p.second : p.first;
    const double *end = fromSecond ? p.first : p.second;
    p.sx = zb::toInt(p.start[0]);
    p.sy = zb::toInt(p.start[1]);
    p.sz = zb::toDepth(p.start[2]);
    p.ex = zb::toInt(end[0]);
    p.ey = zb::toInt(end[1]);
    p.ez = zb::toDepth(end[2]);
    const int dx = std::abs(p.ex - p.sx), dy = std::abs(p.ey - p.sy);
    p.stepX = (p.ex > p.sx) - (p.ex < p.sx);
    p.stepY = (p.ey > p.sy) - (p.ey < p.sy);
    p.yMajor = dy > dx;
    p.major = p.yMajor ? dy : dx;
    p.minor = p.yMajor ? dx : dy;
    const int64_t dz = static_cast<int64_t>(p.ez) - static_cast<int64_t>(p.sz);
    /* The same quotient in 32 bits where the difference fits. */
    if (p.major == 0) p.dz = 0;
    else if (dz >= INT32_MIN && dz <= INT32_MAX) p.dz = static_cast<int>(dz) / p.major;
    else p.dz = static_cast<int>(dz / p.major);
    return true;
}

}  // namespace

TEST(LineFast, TheClipperLeavesWhatItsShortRoadSkips) {
    Device d(kRenderBufferTrueColor, 64, 48);
    const int clip[4] = {4, 6, 44, 58};
    RenderBufferSetClip(d.rb, clip);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(5, 59), y(3, 45), z(-10, 1e6);
    int skipped = 0;
    for (int i = 0; i < 2000; ++i) {
        const double a[3] = {x(rng), y(rng), z(rng)}, b[3] = {x(rng), y(rng), z(rng)};
        if (!zl::clipLeavesSegment(d.rb, a, b)) continue;
        ++skipped;
        double p[3] = {a[0], a[1], a[2]}, q[3] = {b[0], b[1], b[2]}, t[2] = {-1, -1};
        ASSERT_EQ(zbClipSegment(d.rb, p, q, t), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p[k], a[k]);
            EXPECT_EQ(q[k], b[k]);
        }
        EXPECT_EQ(t[0], -1);
        EXPECT_EQ(t[1], -1);
    }
    EXPECT_GT(skipped, 500);
}

/* Dense random walks (steps mostly under a pixel, now and then a few
 * pixels), overlapping at random depths, some running out of the clip. */
TEST(LineFast, DensePolylinesMatchTheLongRoad) {
    const int clip[4] = {4, 6, 44, 58};
    for (int width : {1, 2, 3, 5}) {
        Device fast(kRenderBufferTrueColor, 64, 48), slow(kRenderBufferTrueColor, 64, 48);
        RenderBufferSetClip(fast.rb, clip);
        RenderBufferSetClip(slow.rb, clip);
        std::mt19937 rng(11 + width);
        std::uniform_real_distribution<double> start(2, 60), step(-0.6, 0.6), jump(-6, 6), unit(0, 1);
        for (int line = 0; line < 12; ++line) {
            const double c[3] = {line / 12.0, 0.5, 1 - line / 24.0};
            double a[3] = {start(rng), start(rng) * 0.75, 1e5 * (line + 1)};
            for (int i = 0; i < 400; ++i) {
                const bool far = unit(rng) < 0.05;
                const double b[3] = {a[0] + (far ? jump(rng) : step(rng)), a[1] + (far ? jump(rng) : step(rng) * 0.3),
                                     a[2] + 1e4 * step(rng)};
                fast.rb->Line(fast.rb, a, b, c, width);
                plannedLine(slow.rb, a, b, c, width);
                a[0] = b[0];
                a[1] = b[1];
                a[2] = b[2];
            }
        }
        int drawn = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(fast.px(x, y), slow.px(x, y)) << "width " << width << " at " << x << "," << y;
                ASSERT_EQ(fast.depth(x, y), slow.depth(x, y)) << "width " << width << " at " << x << "," << y;
                drawn += fast.drawn(x, y);
            }
        EXPECT_GT(drawn, 300) << "width " << width;
    }
}

/* With another Point slot in place, each segment within one pixel still
 * goes through it: the short road stands in for the device's own slot only. */
TEST(LineFast, SubPixelSegmentsGoThroughAReplacedPointSlot) {
    static int calls;
    auto counting = [](RB rb, RBVertex v, const double *rgb) {
        ++calls;
        zbPoint(rb, v, rgb);
    };
    Device fast(kRenderBufferTrueColor, 20, 20), slow(kRenderBufferTrueColor, 20, 20);
    fast.rb->Point = counting;
    slow.rb->Point = counting;
    const double a[3] = {5.2, 5.3, 10}, b[3] = {5.7, 5.1, 20}, c[3] = {1, 0, 0};
    int counts[2];
    for (int k = 0; k < 2; ++k) {
        calls = 0;
        for (int width : {1, 3}) {
            if (k == 0) fast.rb->Line(fast.rb, a, b, c, width);
            else plannedLine(slow.rb, a, b, c, width);
        }
        counts[k] = calls;
    }
    EXPECT_GE(counts[0], 4) << "the thin segment and the wide one's copies";
    EXPECT_EQ(counts[0], counts[1]);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(fast.px(x, y), slow.px(x, y)) << x << "," << y;
            ASSERT_EQ(fast.depth(x, y), slow.depth(x, y)) << x << "," << y;
        }
    EXPECT_EQ(fast.px(5, 5), rgbPixel(1, 0, 0));
}

/* Wide styled lines: each copy within one pixel is skipped without its
 * plan; the pixels, depths and running phase are those of every copy
 * planned through the clipper. */
TEST(LineFast, DenseStyledPolylinesMatchTheLongRoad) {
    const int clip[4] = {4, 6, 44, 58};
    for (int pattern : {1, 2, 3})
        for (int width : {2, 3, 5}) {
            Device fast(kRenderBufferTrueColor, 64, 48), slow(kRenderBufferTrueColor, 64, 48);
            RenderBufferSetClip(fast.rb, clip);
            RenderBufferSetClip(slow.rb, clip);
            const LineStylePattern *style = &LineStylePatternTable[pattern];
            int phases[2];
            for (int k = 0; k < 2; ++k) {
                RB rb = k == 0 ? fast.rb : slow.rb;
                zbPatternPhase32 = 0;
                std::mt19937 rng(7 * width + pattern);
                std::uniform_real_distribution<double> start(2, 60), step(-0.6, 0.6), jump(-6, 6), unit(0, 1);
                for (int line = 0; line < 8; ++line) {
                    const double c[3] = {line / 8.0, 0.5, 1 - line / 16.0};
                    const uint32_t value = zbPackPixelColor(c, &rb->pixelFormat);
                    double a[3] = {start(rng), start(rng) * 0.75, 1e5 * (line + 1)};
                    for (int i = 0; i < 300; ++i) {
                        const bool far = unit(rng) < 0.1;
                        const double b[3] = {a[0] + (far ? jump(rng) : step(rng)),
                                             a[1] + (far ? jump(rng) : step(rng) * 0.3), a[2] + 1e4 * step(rng)};
                        if (k == 0) {
                            rb->StyledLine(rb, a, b, style, c, nullptr, width);
                        } else {
                            zl::wideLine(a, b, zb::lineWidth(width), &zbPatternPhase32,
                                         [&](const double *p, const double *q) {
                                             if (!zl::finiteEnds(p, q)) return;
                                             zl::styledOnePixel(rb, p, q, style, &zbPatternPhase32,
                                                                [&](int e, uint32_t z) {
                                                                    zb::depthStore(rbPixels32(rb) + e,
                                                                                   rb->depthBuffer + e, z, value);
                                                                });
                                         });
                        }
                        a[0] = b[0];
                        a[1] = b[1];
                        a[2] = b[2];
                    }
                }
                phases[k] = zbPatternPhase32;
            }
            EXPECT_EQ(phases[0], phases[1]) << "pattern " << pattern << ", width " << width;
            int drawn = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    ASSERT_EQ(fast.px(x, y), slow.px(x, y)) << "pattern " << pattern << ", width " << width << " at "
                                                            << x << "," << y;
                    ASSERT_EQ(fast.depth(x, y), slow.depth(x, y))
                        << "pattern " << pattern << ", width " << width << " at " << x << "," << y;
                    drawn += fast.drawn(x, y);
                }
            EXPECT_GT(drawn, 100) << "pattern " << pattern << ", width " << width;
        }
    zbPatternPhase32 = 0;
}

/* Segments the clipper leaves alone are planned from their vertices
 * without copies: every field of the plan, and the start's values, are
 * those of the copied plan; crossing, outside and behind-the-eye
 * segments keep the clipped plan. */
TEST(LineFast, PlansOfSegmentsLeftAloneAreThoseOfTheCopiedEnds) {
    Device d(kRenderBufferTrueColor, 64, 48);
    const int clip[4] = {4, 6, 44, 58};
    RenderBufferSetClip(d.rb, clip);
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> x(-10, 74), y(-10, 58), z(-1e3, 1e9), nearby(-3, 3);
    const double far[] = {1e12, -1e12, 3e9, 0.0};
    int inside = 0, drawn = 0;
    for (int i = 0; i < 20000; ++i) {
        double a[3] = {x(rng), y(rng), z(rng)}, b[3];
        if (i % 3 == 0) {
            b[0] = a[0] + nearby(rng), b[1] = a[1] + nearby(rng), b[2] = z(rng);
        } else {
            b[0] = x(rng), b[1] = y(rng), b[2] = z(rng);
        }
        if (i % 50 == 0) b[i / 50 % 2] = far[i / 100 % 4];
        if (i % 7 == 0) b[1] = a[1]; /* one row */
        if (i % 11 == 0) b[0] = std::floor(a[0]) + 0.25, a[0] = std::floor(a[0]) + 0.75; /* leftward in one column */
        inside += zl::clipLeavesSegment(d.rb, a, b);
        zl::LinePlan got, want;
        const bool g = zl::planLine(d.rb, a, b, got), w = referencePlan(d.rb, a, b, want);
        ASSERT_EQ(g, w) << i;
        if (!g) continue;
        ++drawn;
        EXPECT_EQ(std::memcmp(got.t, want.t, sizeof want.t), 0) << i;
        EXPECT_EQ(std::memcmp(got.start, want.start, 3 * sizeof(double)), 0) << i;
        const int gotInts[] = {got.reversed, got.sx, got.sy, got.ex, got.ey, got.major, got.minor, got.yMajor,
                               got.stepX, got.stepY, got.dz, static_cast<int>(got.sz), static_cast<int>(got.ez)};
        const int wantInts[] = {want.reversed, want.sx, want.sy, want.ex, want.ey, want.major, want.minor, want.yMajor,
                                want.stepX, want.stepY, want.dz, static_cast<int>(want.sz), static_cast<int>(want.ez)};
        for (size_t k = 0; k < std::size(gotInts); ++k) ASSERT_EQ(gotInts[k], wantInts[k]) << i << " field " << k;
    }
    EXPECT_GT(inside, 3000);
    EXPECT_GT(drawn, 10000);
}

/* ------------------------------------------------ copies of a wide line */

/* The copies as the rule states them, everything left to the target
 * worked out again at each step: the plain form of the skeleton's
 * wideLine. */
template <typename Copy>
void plainWideLine(RBVertex a, RBVertex b, double width, int *phase, Copy &&copy) {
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
    const double len = std::sqrt(A * A + Bd * Bd);
    const double f1 = width / (2 * len), f2 = (width - 1) / (2 * len);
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
        for (int n = 0; n < maxSteps; ++n) {
            const double ex = G[0] - c1[0], ey = G[1] - c1[1];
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
            if (sx * fx < 0) {
                c1[0] += fx;
                c2[0] += fx;
                sx = 0;
            }
            if (sy * fy < 0) {
                c1[1] += fy;
                c2[1] += fy;
                sy = 0;
            }
            if (sx * fx <= 0 && sy * fy <= 0) break;
            *phase = phase0;
            copy(c1, c2);
        }
    }
}

namespace {

/* Every copy of a wide line, its ends bit for bit, in order, and the
 * phase each sees, by the plain rule or the skeleton's. */
struct WideCopy {
    double p[3], q[3];
    int phase;
};
std::vector<WideCopy> wideCopies(bool plain, const double *a, const double *b, double width) {
    std::vector<WideCopy> out;
    int phase = 5;
    auto record = [&](const double *p, const double *q) {
        out.push_back(WideCopy{{p[0], p[1], p[2]}, {q[0], q[1], q[2]}, phase});
        phase += 3; /* a walk moving the phase: restored before the next copy */
    };
    if (plain) plainWideLine(a, b, width, &phase, record);
    else zl::wideLine(a, b, width, &phase, record);
    out.push_back(WideCopy{{}, {}, phase});
    return out;
}

/* Adds the copies compared to *compared. */
void expectSameCopies(const double *a, const double *b, double width, int *compared = nullptr) {
    const std::vector<WideCopy> want = wideCopies(true, a, b, width), got = wideCopies(false, a, b, width);
    ASSERT_EQ(got.size(), want.size()) << a[0] << "," << a[1] << " " << b[0] << "," << b[1] << " width " << width;
    for (size_t k = 0; k < want.size(); ++k) {
        ASSERT_EQ(std::memcmp(got[k].p, want[k].p, sizeof want[k].p), 0) << k;
        ASSERT_EQ(std::memcmp(got[k].q, want[k].q, sizeof want[k].q), 0) << k;
        ASSERT_EQ(got[k].phase, want[k].phase) << k;
    }
    if (compared) *compared += static_cast<int>(want.size());
}

}  // namespace

/* Every copy, its ends bit for bit, in order, and the phase each sees:
 * sub-pixel and long segments in every direction, horizontal and
 * vertical ones, widths up to many steps, huge and tiny coordinates. */
TEST(LineFast, WideCopiesAreThoseOfThePlainRule) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> unit(-1, 1);
    const double scales[] = {0.3, 2, 40, 1e6, 1e-9};
    const double origins[] = {0, 7.25, 511.9, -3000.5, 1e15};
    const double widths[] = {2, 3, 4, 5, 8, 12, 40, 3.5};
    int compared = 0;
    for (double scale : scales)
        for (double origin : origins)
            for (double width : widths)
                for (int i = 0; i < 40; ++i) {
                    const double a[3] = {origin + 10 * unit(rng), origin + 10 * unit(rng), 1e5 * unit(rng)};
                    double b[3] = {a[0] + scale * unit(rng), a[1] + scale * unit(rng), 1e5 * unit(rng)};
                    if (i % 10 == 0) b[0] = a[0]; /* vertical */
                    if (i % 10 == 1) b[1] = a[1]; /* horizontal */
                    if (i % 10 == 2) b[0] = a[0] + (b[1] - a[1]); /* diagonal: ties between the steps */
                    ASSERT_NO_FATAL_FAILURE(expectSameCopies(a, b, width, &compared)) << scale << " " << origin << " " << i;
                }
    EXPECT_GT(compared, 40000);
}

/* The copies at widths 2 and 3 where the steps' additions stop being
 * exact (4 from 0, 2 short of a power of 2, the largest coordinates), on
 * half pixels, and in directions where the rule's two products tie
 * (slopes of odd over odd), long and short. */
TEST(LineFast, WideCopiesWhereTheStepsAreExact) {
    const double origins[] = {4,      std::nextafter(4.0, 0.0), 4.5,    6.25,   7.75, 254.0000001, 255.999999, 256,
                              1022.5, 1021.9999999,             -512.25, -9.5,  0x1p50 - 3, 0x1p50 + 4, 300.123456789};
    const double slopes[] = {1, 3, 1.0 / 3, 5.0 / 3, 3.0 / 5, 7.0 / 5, 5.0 / 7, 7, 1.0 / 7, 0.999999999999, 2.5};
    const double lengths[] = {1e-3, 0.07, 0.5, 1, 3, 40};
    int compared = 0;
    for (double ox : origins)
        for (double oy : {ox, 100.5, 383.75})
            for (double slope : slopes)
                for (double length : lengths)
                    for (int quadrant = 0; quadrant < 4; ++quadrant)
                        for (double width : {2.0, 3.0}) {
                            const double dx = (quadrant & 1 ? -length : length) / std::sqrt(1 + slope * slope);
                            const double dy = (quadrant & 2 ? -dx : dx) * slope;
                            const double a[3] = {ox, oy, 0.25}, b[3] = {ox + dx, oy + dy, 7.5};
                            expectSameCopies(a, b, width);
                            const double c[3] = {ox + dx, oy, 3}, d[3] = {ox, oy + dy, 4}; /* ends swapped over */
                            expectSameCopies(c, d, width);
                            compared += 2;
                        }
    EXPECT_GT(compared, 10000);
}

/* The copies a styled line skips without the steps: where the skeleton
 * says every copy after the first has both ends in one pixel, the rule's
 * copies do, and there are as many; near the bounds of the exact
 * additions (4 from 0, 2 short of a power of 2), on half pixels, at ties
 * of the rule's products, and across pixel edges, where it must not. */
TEST(LineFast, WideCopiesKnownInOnePixelAreTheRulesOwn) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> unit(0, 1);
    const double origins[] = {4, std::nextafter(4.0, 0.0), 5.5, 254.9, 255.999999, 256.25, 1023.5, -300.75, 0x1p50 - 3};
    const double slopes[] = {1, 3, 1.0 / 3, 5.0 / 7, 7, 0.01, 100};
    int known = 0, compared = 0;
    for (double origin : origins)
        for (double slope : slopes)
            for (double width : {2.0, 3.0})
                for (int i = 0; i < 60; ++i) {
                    const double length = i % 3 == 0 ? 1e-3 : (i % 3 == 1 ? 0.05 : 0.6);
                    const double dx = (i & 4 ? -length : length) / std::sqrt(1 + slope * slope);
                    const double dy = (i & 8 ? -dx : dx) * slope;
                    const double a[3] = {origin + (i % 5) * 0.5 + (i > 30 ? unit(rng) : 0), origin * 0.5 + 3 * unit(rng), 1},
                                 b[3] = {a[0] + dx, a[1] + dy, 2};
                    int later = -1;
                    if (!zl::wideCopiesInPixels(a, b, width, &later)) continue;
                    ++known;
                    int phase = 0, n = -1;
                    zl::wideLine(a, b, width, &phase, [&](const double *p, const double *q) {
                        if (++n == 0) return; /* the segment itself */
                        EXPECT_EQ(static_cast<int>(p[0]), static_cast<int>(q[0])) << origin << " " << slope << " " << i;
                        EXPECT_EQ(static_cast<int>(p[1]), static_cast<int>(q[1])) << origin << " " << slope << " " << i;
                    });
                    ASSERT_EQ(n, later) << origin << " " << slope << " " << i;
                    compared += n;
                }
    EXPECT_GT(known, 1000);
    EXPECT_GT(compared, 5000);
}

namespace {

/* The pixels and depths of two devices about a segment, compared and put
 * back to the clear colour and depth. */
void expectSameAbout(Device &fast, Device &slow, const double *a, const double *b, int width) {
    const int x0 = std::max(static_cast<int>(a[0]) - 5, 0), y0 = std::max(static_cast<int>(a[1]) - 5, 0);
    const int x1 = std::min(x0 + 11, fast.rb->width), y1 = std::min(y0 + 11, fast.rb->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ASSERT_EQ(fast.px(x, y), slow.px(x, y)) << a[0] << "," << a[1] << " " << b[0] << "," << b[1] << " width "
                                                    << width << " at " << x << "," << y;
            ASSERT_EQ(fast.depth(x, y), slow.depth(x, y)) << a[0] << "," << a[1] << " " << b[0] << "," << b[1]
                                                          << " width " << width << " at " << x << "," << y;
            const size_t e = size_t(y) * fast.rb->width + x;
            rbPixels32(fast.rb)[e] = rbPixels32(slow.rb)[e] = fast.background;
            fast.rb->depthBuffer[e] = slow.rb->depthBuffer[e] = kZFar;
        }
}

/* Draws a wide line through the device's Line slot and by the plain rule's
 * copies, each through the clipper and the planner, on two devices, and
 * compares the pixels and depths about it; both are put back after.
 * Adds to *banded where the pixels were known without the steps. */
void expectSameWideLine(Device &fast, Device &slow, const double *a, const double *b, int width, int *banded) {
    const double c[3] = {0.25, 0.5, 0.75};
    zl::WideBand band;
    *banded += zl::wideBand(a, b, zb::lineWidth(width), fast.rb->width, band) &&
               zb::toDepth(a[2]) == zb::toDepth(b[2]);
    int phase = zbPatternPhase32;
    fast.rb->Line(fast.rb, a, b, c, width);
    ASSERT_EQ(phase, zbPatternPhase32);
    plainWideLine(a, b, zb::lineWidth(width), &phase,
                  [&](const double *p, const double *q) { plannedOnePixel(slow.rb, p, q, c); });
    ASSERT_EQ(phase, zbPatternPhase32);
    ASSERT_NO_FATAL_FAILURE(expectSameAbout(fast, slow, a, b, width));
}

/* The same for a styled line: its
 * pixels, depths and the phase it leaves, against the plain rule's copies
 * each planned and walked through the clipper. */
void expectSameStyledWideLine(Device &fast, Device &slow, const double *a, const double *b, int width, int *banded) {
    const double c[3] = {0.75, 0.5, 0.25};
    zl::WidePlaces places;
    *banded += zl::widePlaces(a, b, zb::lineWidth(width), places);
    /* "--" from an off bit before an on one, the reverse, and a phase past
     * its period; "-." from two on bits. */
    const int starts[][2] = {{1, 3}, {1, 13}, {1, 16}, {3, 0}};
    const uint32_t value = zbPackPixelColor(c, &slow.rb->pixelFormat);
    for (const auto &start : starts) {
        const int pattern = start[0], phase0 = start[1];
        const LineStylePattern *style = &LineStylePatternTable[pattern];
        zbPatternPhase32 = phase0;
        fast.rb->StyledLine(fast.rb, a, b, style, c, nullptr, width);
        int phase = phase0;
        plainWideLine(a, b, zb::lineWidth(width), &phase, [&](const double *p, const double *q) {
            if (!zl::finiteEnds(p, q)) return;
            zl::styledOnePixel(slow.rb, p, q, style, &phase, [&](int e, uint32_t z) {
                zb::depthStore(rbPixels32(slow.rb) + e, slow.rb->depthBuffer + e, z, value);
            });
        });
        ASSERT_EQ(zbPatternPhase32, phase) << a[0] << "," << a[1] << " " << b[0] << "," << b[1] << " width "
                                           << width << " pattern " << pattern << " from " << phase0;
        ASSERT_NO_FATAL_FAILURE(expectSameAbout(fast, slow, a, b, width));
    }
    zbPatternPhase32 = 0;
}

}  // namespace

namespace {

/* Short wide lines, fn(a, b, width) for each: in every direction, where
 * the rule's choices tie or nearly (slopes of 1, 3, 5, 7), about the bounds
 * of the known ones (3.05 and 5.08), on half pixels and a hair off them, where the
 * steps stop being exact (4 from 0, 2 short of a power of 2), with ends at
 * one depth and at two; then `random` of them at random about pixel and
 * half-pixel edges, half within 0.1 of an axis. */
template <typename Fn>
void forShortWideLines(int random, Fn &&fn) {
    /* The last two at the far corner of a 600 x 300 device. */
    const double origins[][2] = {{4, 4},     {4.5, 7.25}, {100.5, 100.5}, {254, 254}, {255.999999, 130.3},
                                 {256, 256}, {510.75, 33}, {511.9999999, 255.5}, {37.123456, 201.9},
                                 {596, 296}, {595.75, 295.9}};
    const double slopes[] = {1, 3, 5, 7, 1.0 / 3, 1.0 / 7, 3.04, 3.05, 3.1, 5.07, 5.08, 5.2, 8, 13, 130, 1e6};
    const double lengths[] = {1e-9, 0.001, 0.05, 0.3, 0.5, 0.5000001, 0.7};
    for (const auto &o : origins)
        for (double slope : slopes)
            for (double length : lengths)
                for (int i = 0; i < 16; ++i) {
                    /* A hair off the origin, and every quadrant both ways up. */
                    const double ax = o[0] + (i & 1 ? 1e-12 : 0), ay = o[1] + (i & 2 ? -3e-13 : 0);
                    double dy = length / std::sqrt(1 + 1 / (slope * slope)), dx = dy / slope;
                    if (i & 4) dx = -dx;
                    if (i & 8) dy = -dy;
                    const bool steep = i % 3 != 0;
                    const double a[3] = {ax, ay, 5e5}, b[3] = {ax + (steep ? dx : dy), ay + (steep ? dy : dx),
                                                                i % 5 == 0 ? 6e5 : 5e5};
                    for (int width : {2, 3}) fn(a, b, width);
                }
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < random; ++i) {
        const double cx = 5 + std::floor(590 * unit(rng)) * (i % 4 == 0 ? 1 : 0) + std::floor(20 * unit(rng));
        const double a[3] = {cx + (i % 3 == 0 ? 0.5 * std::floor(2 * unit(rng)) : unit(rng)),
                             5 + std::floor(250 * unit(rng)) + (i % 7 == 0 ? 0.5 : unit(rng)), 1e6};
        const double length = i % 2 ? 0.5 * unit(rng) : 0.1 * unit(rng) * unit(rng);
        const double angle =
            i % 4 < 2 ? 6.2832 * unit(rng) : std::floor(4 * unit(rng)) * 1.5708 + 0.2 * (unit(rng) - 0.5);
        const double b[3] = {a[0] + length * std::cos(angle), a[1] + length * std::sin(angle), i % 9 == 0 ? 2e6 : 1e6};
        fn(a, b, 2 + i % 2);
    }
}

}  // namespace

/* Short wide solid lines whose copies' pixels are known without the
 * steps: those of the plain rule's copies. */
TEST(LineFast, WideBandsAreThePixelsOfThePlainCopies) {
    Device fast(kRenderBufferTrueColor, 600, 300), slow(kRenderBufferTrueColor, 600, 300);
    int banded = 0, cases = 0;
    forShortWideLines(60000, [&](const double *a, const double *b, int width) {
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(expectSameWideLine(fast, slow, a, b, width, &banded));
        ++cases;
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_GT(banded, cases / 5);
}

/* Short wide styled lines whose copies' places are known without the
 * steps: the pixels, depths and phase of the plain rule's copies. */
TEST(LineFast, WideStyledBandsAreThePlainCopies) {
    Device fast(kRenderBufferTrueColor, 600, 300), slow(kRenderBufferTrueColor, 600, 300);
    int banded = 0, cases = 0;
    forShortWideLines(6000, [&](const double *a, const double *b, int width) {
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(expectSameStyledWideLine(fast, slow, a, b, width, &banded));
        ++cases;
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_GT(banded, cases / 10);
}

/* Short wide lines whose ends lie on u just below a power of 2, within
 * the reach of u's steps or just past it, on each side of the last bit of
 * the spacing there, and a few spacings off: their steps up cross into the
 * coarser doubles or stop short of them.  Solid and styled, against the
 * plain rule's copies; some must be known without the steps though a step
 * of 2 would not be exact. */
TEST(LineFast, WideBandsBelowAPowerOfTwo) {
    Device fast(kRenderBufferTrueColor, 600, 300), slow(kRenderBufferTrueColor, 600, 300);
    const double edges[] = {8, 16, 128, 256, 512};
    const double below[] = {2, 1.75, 1.5, 1.25, 1, 0.75, 0.5, 0.25};
    /* Steep to the bound of width 3, well inside it, and r tiny. */
    const double slopes[] = {5.1, 8, 130, 1e6};
    int banded = 0, styled = 0, beyondTwo = 0, n = 0;
    for (double edge : edges)
        for (double d : below)
            for (int k = -2; k <= 2; ++k)
                for (int acrossX = 0; acrossX < 2; ++acrossX) {
                    if (!acrossX && edge > 256) continue;
                    double u = edge - d;
                    for (int j = 0; j < std::abs(k); ++j) u = std::nextafter(u, k < 0 ? 0.0 : edge);
                    for (double slope : slopes)
                        for (int i = 0; i < 8; ++i) {
                            /* Across u: the line runs along the other axis, its
                             * ends on u a little apart, up or down either way. */
                            const double along = i & 1 ? 0.3 : 0.05, across = (i & 2 ? -along : along) / slope;
                            const double va = 100.3 + (i & 4 ? 0.5 : 0), vb = va + (i & 4 ? -along : along);
                            const double ub = u + across;
                            const double a[3] = {acrossX ? u : va, acrossX ? va : u, 5e5};
                            const double b[3] = {acrossX ? ub : vb, acrossX ? vb : ub, i % 3 == 0 ? 6e5 : 5e5};
                            for (int width : {2, 3}) {
                                zl::WidePlaces places;
                                const bool known = zl::widePlaces(a, b, width, places);
                                beyondTwo += known && (u + 2 - 2 != u || ub + 2 - 2 != ub);
                                ASSERT_NO_FATAL_FAILURE(expectSameWideLine(fast, slow, a, b, width, &banded));
                                if (++n % 4 == 0) {
                                    ASSERT_NO_FATAL_FAILURE(expectSameStyledWideLine(fast, slow, a, b, width, &styled));
                                }
                            }
                        }
                }
    EXPECT_GT(banded, n / 10);
    EXPECT_GT(styled, n / 20);
    EXPECT_GT(beyondTwo, 100);
}

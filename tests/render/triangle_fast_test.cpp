/* triangle_fast_test.cpp — the short roads of the triangle pipeline against
 * the long ones: the paired inside and equal-point tests against the one by
 * one tests, the clip step's common case in line against the clipper,
 * the middle vertex's side from the integer cross product against the
 * doubles, the tables of span reciprocals and start quotients against the
 * division, the edge walks (and those of one or two rows in closed form)
 * against the step-by-step walk, the int conversion against its tests,
 * the span steps' quotients and the edge steps
 * over a power-of-two rows against the divisions, the face colours'
 * packing against the pixels', and dense meshes (most faces within one
 * row or without a pixel) against the reference rasterisers. */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "render/zb_reference.h"
#include "render/zb_triangle.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(TriangleFast, PairedTestsDecideAsOneByOne) {
    Device d(kRenderBufferTrueColor, 40, 30);
    const int sub[4] = {5, 4, 25, 30}; /* top, left, bottom, right */
    for (int rect = 0; rect < 2; ++rect) {
        RenderBufferSetClip(d.rb, rect ? sub : nullptr);
        const int *clip = d.rb->clip;
        /* Each bound, a hair either side of it, and what fails every test. */
        std::vector<double> xs, ys, zs = {0, -0.0, -1e-300, 1e-300, 2147483647.0, std::nextafter(2147483647.0, 3e9),
                                           5, kNaN, kInf, -kInf};
        for (int b : {clip[1], clip[3]})
            for (double x : {b - 0.5, std::nextafter(double(b), -1e9), double(b), std::nextafter(double(b), 1e9)})
                xs.push_back(x);
        for (int b : {clip[0], clip[2]})
            for (double y : {b - 0.5, std::nextafter(double(b), -1e9), double(b), std::nextafter(double(b), 1e9)})
                ys.push_back(y);
        for (std::vector<double> *c : {&xs, &ys}) c->insert(c->end(), {12.25, -0.0, kNaN, kInf, -kInf});
        const double inside[3] = {12, 12, 7};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                for (double value : j == 0 ? xs : j == 1 ? ys : zs) {
                    double p[3][3] = {{inside[0], inside[1], inside[2]}, {13, 14, 8}, {15, 12, 9}};
                    p[k][j] = value;
                    const bool one = zbVertexInClip(clip, p[0]) && zbVertexInClip(clip, p[1]) &&
                                     zbVertexInClip(clip, p[2]);
                    EXPECT_EQ(zbVerticesInClip(clip, p[0], p[1], p[2]), one)
                        << "rect " << rect << " vertex " << k << " coordinate " << j << " = " << value;
                }
    }
    /* Equal points: x and y alone decide, -0 equals 0, NaN equals nothing. */
    const double values[] = {0, -0.0, 1, kNaN};
    for (int bits = 0; bits < 4 * 4 * 4 * 4 * 4 * 4; ++bits) {
        double p[3][3];
        for (int c = 0, b = bits; c < 6; ++c, b /= 4) p[c / 2][c % 2] = values[b % 4];
        for (auto &q : p) q[2] = bits % 3;
        const bool one = zbPointsEqual2D(p[0], p[1]) || zbPointsEqual2D(p[0], p[2]) || zbPointsEqual2D(p[1], p[2]);
        EXPECT_EQ(zbAnyPointsEqual2D(p[0], p[1], p[2]), one) << bits;
    }
}

TEST(TriangleFast, CommonCaseAgreesWithTheClipper) {
    Device d(kRenderBufferTrueColor, 40, 30);
    const int sub[4] = {5, 4, 25, 30}; /* top, left, bottom, right */
    struct Case {
        double p[3][3];
    };
    const Case cases[] = {
        {{{1, 1, 10}, {20, 2, 10}, {5, 20, 10}}},           /* inside */
        {{{1.2, 3.1, 10}, {1.9, 3.8, 10}, {1.5, 3.4, 10}}}, /* one row, sub-pixel */
        {{{1.2, 3.1, 10}, {1.9, 4.0, 10}, {1.5, 3.4, 10}}}, /* two rows, sub-pixel */
        {{{1, 1, 10}, {1, 1, 20}, {5, 20, 10}}},            /* two vertices equal in x and y */
        {{{0, 0, 0}, {39.99, 0, 0}, {0, 30, 2147483647.0}}}, /* on the bounds that pass */
        {{{0, 0, 0}, {40, 0, 0}, {0, 29, 0}}},               /* on the right bound */
        {{{0, 0, 0}, {10, 0, 0}, {0, 30.0001, 0}}},          /* below the bottom */
        {{{-0.0001, 0, 0}, {10, 0, 0}, {0, 10, 0}}},         /* left of the left */
        {{{0, 0, -1}, {10, 0, 0}, {0, 10, 0}}},              /* in front of the eye */
        {{{0, 0, 2147483648.0}, {10, 0, 0}, {0, 10, 0}}},    /* beyond the far depth */
        {{{kNaN, 0, 0}, {10, 0, 0}, {0, 10, 0}}},
        {{{0, kNaN, 0}, {10, 0, 0}, {0, 10, 0}}},
        {{{0, 0, kNaN}, {10, 0, 0}, {0, 10, 0}}},
        {{{0, 0, 0}, {kInf, 0, 0}, {0, 10, 0}}},
        {{{0, 0, 0}, {10, -kInf, 0}, {0, 10, 0}}},
        {{{0, 0, 0}, {10, 0, 0}, {0, 10, -kInf}}},
        {{{-0.0, 2, 5}, {0.0, 2, 5}, {3, 9, 5}}}, /* -0 and 0 are one x */
        {{{6, 7, 5}, {29.5, 7.9, 5}, {4, 25, 5}}},
    };
    for (int rect = 0; rect < 2; ++rect) {
        RenderBufferSetClip(d.rb, rect ? sub : nullptr);
        for (const Case &c : cases) {
            const double *p0 = c.p[0], *p1 = c.p[1], *p2 = c.p[2];
            SCOPED_TRACE(testing::Message() << "rect " << rect << " (" << p0[0] << "," << p0[1] << "," << p0[2]
                                            << ") (" << p1[0] << "," << p1[1] << "," << p1[2] << ") (" << p2[0]
                                            << "," << p2[1] << "," << p2[2] << ")");
            double A[3], B[3], tA, tB;
            const uint8_t r = zbClipTriangle(d.rb, p0, p1, p2, A, B, &tA, &tB);
            const bool inside = zbVertexInClip(d.rb->clip, p0) && zbVertexInClip(d.rb->clip, p1) &&
                                zbVertexInClip(d.rb->clip, p2);
            switch (zb::quickClip(d.rb, p0, p1, p2)) {
            case zb::kCut: EXPECT_FALSE(inside); break;
            case zb::kInside:
                EXPECT_TRUE(inside);
                EXPECT_EQ(r, 7);
                break;
            case zb::kNothing:
                EXPECT_TRUE(inside);
                /* Dropped by the clipper, or within one row after truncation. */
                if (r != 0) {
                    EXPECT_EQ(r, 7);
                    EXPECT_EQ(int(p0[1]), int(p1[1]));
                    EXPECT_EQ(int(p0[1]), int(p2[1]));
                }
                break;
            }
        }
    }
}

TEST(TriangleFast, MiddleSideAsTheDoublesDecide) {
    auto doubles = [](const zb::IVertex &T, const zb::IVertex &M, const zb::IVertex &B) {
        const double xLong = T.x + (static_cast<double>(B.x - T.x) / (B.y - T.y)) * (M.y - T.y);
        return xLong > M.x;
    };
    struct Case {
        zb::IVertex T, M, B;
    };
    /* On the long edge, one off it either way, flat tops and bottoms,
     * and long edges of more rows than the integer test takes. */
    const Case table[] = {
        {{0, 0, 0}, {1, 1, 0}, {49, 49, 0}},          {{0, 0, 0}, {1, 49, 0}, {1, 49, 0}},
        {{0, 0, 0}, {3, 10, 0}, {3, 10, 0}},          {{0, 0, 0}, {10, 0, 0}, {3, 10, 0}},
        {{0, 0, 0}, {-10, 0, 0}, {3, 10, 0}},         {{5, 0, 0}, {5, 0, 0}, {3, 10, 0}},
        {{0, 0, 0}, {7, 3, 0}, {21, 9, 0}},           {{0, 0, 0}, {8, 3, 0}, {21, 9, 0}},
        {{0, 0, 0}, {6, 3, 0}, {21, 9, 0}},           {{0, 0, 0}, {1, 1 << 18, 0}, {2, (1 << 18) + 1, 0}},
        {{0, 0, 0}, {1, 1 << 20, 0}, {3, 3 << 20, 0}}, {{0, 0, 0}, {2, 1 << 20, 0}, {3, 3 << 20, 0}},
        {{1 << 29, 0, 0}, {0, 1 << 29, 0}, {-(1 << 29), 1 << 30, 0}},
    };
    for (const Case &c : table)
        EXPECT_EQ(zb::middleOnLeft(c.T, c.M, c.B), doubles(c.T, c.M, c.B))
            << c.T.x << "," << c.T.y << " " << c.M.x << "," << c.M.y << " " << c.B.x << "," << c.B.y;
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const int span = i % 3 == 0 ? 8 : i % 3 == 1 ? 600 : 1 << 24;
        std::uniform_int_distribution<int> coord(0, span);
        zb::IVertex T{coord(rng), coord(rng), 0}, M{coord(rng), coord(rng), 0}, B{coord(rng), coord(rng), 0};
        if (M.y < T.y) std::swap(M, T);
        if (B.y < M.y) std::swap(B, M);
        if (M.y < T.y) std::swap(M, T);
        if (B.y == T.y) continue;
        if (i % 5 == 0) M.x = T.x + int64_t(B.x - T.x) * (M.y - T.y) / (B.y - T.y) + (i % 3) - 1;
        ASSERT_EQ(zb::middleOnLeft(T, M, B), doubles(T, M, B))
            << T.x << "," << T.y << " " << M.x << "," << M.y << " " << B.x << "," << B.y;
    }
}

TEST(TriangleFast, SpanReciprocalsAreTheQuotients) {
    for (int n = 1; n < 2 * zb::kInverseCount; ++n) {
        volatile double divisor = n; /* divided at run time */
        EXPECT_EQ(zb::inverseOf(n), 1.0 / divisor) << n;
    }
}

TEST(TriangleFast, IntConversionsSaturateAsTheTests) {
    /* toInt's conversion first, its tests only where the conversion gives
     * 0x80000000: every value near the ends of the range, at -2^31 itself
     * and those that are no number. */
    auto plain = [](double v) {
        if (std::isnan(v)) return 0;
        if (v <= -2147483648.0) return INT32_MIN;
        if (v >= 2147483647.0) return INT32_MAX;
        return static_cast<int>(v);
    };
    std::vector<double> values = {0, -0.0, 0.5, -0.5, 1e-310, -1e-310, 1e300, -1e300, kNaN, -kNaN, kInf, -kInf};
    for (double edge : {2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 4294967296.0, -4294967296.0})
        for (double v : {edge - 1, edge - 0.5, std::nextafter(edge, -kInf), edge, std::nextafter(edge, kInf),
                         edge + 0.5, edge + 1})
            values.push_back(v);
    for (double v : values) EXPECT_EQ(zb::toInt(v), plain(v)) << v;
}

TEST(TriangleFast, SpanStepQuotientsAreTheDivisions) {
    /* Exact multiples and their neighbours, where a rounding would show,
     * both signs and the ends of the range. */
    std::mt19937 random(7);
    for (int n = 1; n < 2 * zb::kInverseCount; ++n) {
        std::vector<int> as = {0, 1, -1, n - 1, 1 - n, n, -n, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
        for (int k = 0; k < 64; ++k) {
            const int m = static_cast<int>(random() % (INT32_MAX / n)) * (k % 2 ? 1 : -1);
            for (int e = -1; e <= 1; ++e) as.push_back(m * n + e);
            as.push_back(static_cast<int>(random()));
        }
        volatile int divisor = n; /* divided at run time */
        for (int a : as) EXPECT_EQ(zb::quotientByCount(a, n), a / divisor) << a << " / " << n;
    }
}

TEST(TriangleFast, StartQuotientsAreTheQuotients) {
    for (int a = -2 * zb::kQuotientCount; a <= 2 * zb::kQuotientCount; ++a)
        for (int b = -2 * zb::kQuotientCount; b <= 2 * zb::kQuotientCount; ++b) {
            if (b == 0) continue;
            volatile double divisor = b; /* divided at run time */
            const double q = zb::quotientOf(a, b), want = a / divisor;
            /* bit for bit, so the sign of a zero counts */
            EXPECT_EQ(std::memcmp(&q, &want, sizeof q), 0) << a << " / " << b;
        }
}

TEST(TriangleFast, EdgeWalksStoreAsTheStepByStepWalk) {
    /* The walk step by step, with its branches: a run's last pixel per row. */
    auto plain = [](int w, zb::IVertex P, zb::IVertex Q, std::vector<int32_t> &out) {
        const int sx = Q.x > P.x ? 1 : Q.x < P.x ? -1 : 0, dx = std::abs(Q.x - P.x), dy = Q.y - P.y;
        int x = P.x, y = P.y;
        if (dx < dy) {
            for (int i = 0, err = 2 * dx - dy; i < dy; ++i) {
                out.push_back(y * w + x);
                if (err > 0) x += sx, err += 2 * dx - 2 * dy;
                else err += 2 * dx;
                ++y;
            }
        } else if (P.x != Q.x) {
            for (int err = 2 * dy - dx; x != Q.x;) {
                if (err > 0) out.push_back(y * w + x), ++y, err += 2 * dy - 2 * dx;
                else err += 2 * dy;
                x += sx;
            }
        }
    };
    Device d(kRenderBufferTrueColor, 40, 30);
    for (int dx = -9; dx <= 9; ++dx)
        for (int dy = 0; dy <= 9; ++dy) {
            const zb::IVertex P{15, 3, 0}, Q{15 + dx, 3 + dy, 0};
            std::vector<int32_t> want;
            plain(d.rb->width, P, Q, want);
            std::vector<int32_t> got(16, -1), got8(16, -1);
            zbEdgeTable32(d.rb, P, Q, got.data());
            zbEdgeTable8(d.rb, P, Q, got8.data());
            want.resize(16, -1);
            EXPECT_EQ(got, want) << dx << ", " << dy;
            EXPECT_EQ(got8, want) << dx << ", " << dy;
        }
}

TEST(TriangleFast, ShortEdgesStoreAsTheWalk) {
    /* Edges of one and two rows (and none, or upward) in closed form
     * against the walk: steep and shallow, both ways, across the width. */
    Device d(kRenderBufferTrueColor, 120, 30);
    const int w = d.rb->width;
    for (int x0 : {0, 1, 59, 118, 119})
        for (int dy = -1; dy <= 2; ++dy)
            for (int x1 = 0; x1 < w; ++x1) {
                const zb::IVertex P{x0, 7, 0}, Q{x1, 7 + dy, 0};
                std::vector<int32_t> want(4, -1), got(4, -1);
                zbEdgeTable32(d.rb, P, Q, want.data());
                zb::shortEdgeTable(w, P, Q, got.data());
                EXPECT_EQ(got, want) << x0 << " -> " << x1 << " over " << dy;
            }
}

TEST(TriangleFast, UpwardEdgesStoreNothing) {
    Device d(kRenderBufferTrueColor, 40, 30);
    for (int dx = -9; dx <= 9; ++dx)
        for (int dy = -3; dy < 0; ++dy) {
            const zb::IVertex P{15, 12, 0}, Q{15 + dx, 12 + dy, 0};
            std::vector<int32_t> got(16, -1), got8(16, -1);
            zbEdgeTable32(d.rb, P, Q, got.data());
            zbEdgeTable8(d.rb, P, Q, got8.data());
            EXPECT_EQ(got, std::vector<int32_t>(16, -1)) << dx << ", " << dy;
            EXPECT_EQ(got8, std::vector<int32_t>(16, -1)) << dx << ", " << dy;
        }
}

TEST(TriangleFast, EdgeStepsAsTheDivisions) {
    /* Rows by powers of two and not, depth differences of both signs, odd
     * and at the ends of the range, and values that are not numbers. */
    const uint32_t depths[] = {0, 1, 2, 7, 1000003, 2147483646u, 2147483647u};
    const double values[] = {0, -0.0, 1, -3.5, 1e300, -1e-300, kNaN, kInf, 0.1};
    for (int dy : {1, 2, 3, 4, 5, 8, 64, 255, 256, 512, 1024, 1 << 20})
        for (uint32_t zs : depths)
            for (uint32_t ze : depths)
                for (double ds : values)
                    for (double de : {0.7, -kInf, 123456.789}) {
                        zb::SetupVertex<1, 0> S{{0, 0, zs}, {ds}, {0}}, E{{3, dy, ze}, {de}, {0}};
                        zb::SideValues<1, 0> step;
                        zb::edgeSteps(S, E, step);
                        volatile int rows = dy; /* divided at run time */
                        const int dz = static_cast<int>(ze) - static_cast<int>(zs);
                        const double want = (de - ds) / rows;
                        EXPECT_EQ(step.z, dz / rows) << zs << " -> " << ze << " over " << dy;
                        EXPECT_EQ(std::memcmp(&step.d[0], &want, sizeof want), 0) << ds << " -> " << de << " over " << dy;
                    }
}

TEST(TriangleFast, FaceColoursPackAsThePixels) {
    const double components[] = {0,     -0.0,  0.5,   1,      1.0 / 255, 254.0 / 255, 3.7,      -1e-9, -2.5,
                                 1e300, -1e300, kNaN,  kInf,   -kInf,     8421504.5,   8421505.0, 8421505.1, -8421505.0,
                                 -8421505.1};
    TrueColorPixelInfo formats[] = {{{255, 255, 255}, {16, 8, 0}}, {{31, 63, 31}, {11, 5, 0}}};
    for (const TrueColorPixelInfo &f : formats)
        for (double r : components)
            for (double g : components)
                for (double b : {0.25, kNaN, 1e10, -1e10}) {
                    const double rgb[3] = {r, g, b}, bgr[3] = {b, g, r};
                    EXPECT_EQ(zb::packFaceColor(rgb, f), zb::packPixelColor(rgb, f)) << r << ", " << g << ", " << b;
                    EXPECT_EQ(zb::packFaceColor(bgr, f), zb::packPixelColor(bgr, f)) << b << ", " << g << ", " << r;
                }
}

TEST(TriangleFast, DenseMeshesMatchTheReference) {
    /* Cells of 1.2 and 0.4 pixels, the depth waving: most faces lie within
     * one row or cover no pixel. */
    for (int k : {50, 150}) {
        SCOPED_TRACE(k);
        const int w = 64, h = 48;
        std::vector<double> v(3 * size_t(k + 1) * (k + 1));
        for (int j = 0; j <= k; ++j)
            for (int i = 0; i <= k; ++i) {
                double *p = &v[3 * (size_t(j) * (k + 1) + i)];
                p[0] = 1 + (w - 2.5) * i / k;
                p[1] = 1 + (h - 2.5) * j / k;
                p[2] = 1e6 * (1.5 + std::sin(i * 0.3) * std::cos(j * 0.2));
            }
        auto mesh = [&](auto draw) {
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const double *a = &v[3 * (size_t(j) * (k + 1) + i)], *b = a + 3, *c = a + 3 * (k + 1),
                                 *e = c + 3;
                    draw(a, b, e, i, 0);
                    draw(a, e, c, i, 1);
                }
        };
        const double rgb[3] = {0.2, 0.6, 0.9};
        auto same = [&](Device &x, Device &y, int kind) {
            const size_t n = size_t(w) * h, bytes = kind == kRenderBufferTrueColor ? 4 : 1;
            EXPECT_EQ(std::memcmp(x.rb->colourBuffer, y.rb->colourBuffer, n * bytes), 0);
            EXPECT_EQ(std::memcmp(x.rb->depthBuffer, y.rb->depthBuffer, n * 4), 0);
            EXPECT_GT(x.countDrawn(), (w - 4) * (h - 4));
        };
        {
            Device x(kRenderBufferTrueColor, w, h), y(kRenderBufferTrueColor, w, h);
            mesh([&](const double *a, const double *b, const double *c, int, int) {
                x.rb->Triangle(x.rb, a, b, c, rgb);
                zbRefTriFlat(y.rb, a, b, c, rgb);
            });
            same(x, y, kRenderBufferTrueColor);
        }
        {
            Device x(kRenderBufferTrueColor, w, h), y(kRenderBufferTrueColor, w, h);
            mesh([&](const double *a, const double *b, const double *c, int i, int second) {
                const double i0 = 7.0 * i / k, i1 = 7.0 * (i + 1) / k;
                x.rb->TriangleIndexInterp(x.rb, a, b, c, i0, i1, second ? i0 : i1);
                zbRefTriIndexInterp(y.rb, a, b, c, i0, i1, second ? i0 : i1);
            });
            same(x, y, kRenderBufferTrueColor);
        }
        {
            Device x(kRenderBufferIndexed, w, h), y(kRenderBufferIndexed, w, h);
            mesh([&](const double *a, const double *b, const double *c, int i, int) {
                x.rb->TriangleIndex(x.rb, a, b, c, i % 7);
                zbRefTriIndex8(y.rb, a, b, c, i % 7);
            });
            same(x, y, kRenderBufferIndexed);
        }
    }
}

/* painter_sort_test.cpp — the painter's depth ordering: extents and
 * planes, the pairwise tests, small scenes whose correct order is known
 * (points, crossings, the x test that must not end a scan, a cycle), and
 * a long chain that a recursive walk could not survive. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <cstdint>
#include <vector>

#include "render/painters.h"
#include "ut.h"

namespace {

/* Polygons given as (x, y, z) triples; an object whose GetSubobjPoly hands
 * out copies of them by part index. */
using Outline = std::vector<std::array<double, 3>>;

struct Scene {
    std::vector<Outline> parts;
    ClassMethods methods{};
    GObject object{};
    Scene() {
        methods.getSubobjPoly = [](GObject *o, int part, void *) -> SubobjPoly * {
            auto *s = static_cast<Scene *>(o->privateRecord);
            const Outline &v = s->parts[part];
            SubobjPoly *p = newSubobjPoly(static_cast<int>(v.size()));
            for (size_t k = 0; k < v.size(); ++k) {
                p->x[k] = v[k][0];
                p->y[k] = v[k][1];
                p->z[k] = v[k][2];
            }
            return p;
        };
        object.methods = &methods;
        object.privateRecord = this;
    }
    int add(Outline o) {
        parts.push_back(std::move(o));
        return static_cast<int>(parts.size()) - 1;
    }
    /* A flat axis-aligned rectangle at depth z. */
    int rect(double x0, double y0, double x1, double y1, double z) {
        return add({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    }
    /* The parts' drawing order after the sort, records given in `order`. */
    std::vector<int> sorted(const std::vector<int> &order) {
        std::vector<PaintPrimitive> records;
        for (int part : order) records.push_back({0, 0.0, part});
        PaintSortObject objects[1] = {{&object, nullptr}};
        painter_SortPrimitives(records.data(), static_cast<int>(records.size()), objects);
        std::vector<int> out;
        for (const PaintPrimitive &r : records) out.push_back(r.part);
        return out;
    }
};

struct Poly {
    explicit Poly(const Outline &v) : p(newSubobjPoly(static_cast<int>(v.size()))) {
        for (size_t k = 0; k < v.size(); ++k) {
            p->x[k] = v[k][0];
            p->y[k] = v[k][1];
            p->z[k] = v[k][2];
        }
        painter_ComputeExtents(p);
    }
    ~Poly() { freeSubobjPoly(p); }
    SubobjPoly *p;
};

}  // namespace

TEST(PainterPolygons, ExtentsPlaneAndValidity) {
    Poly a({{1, 2, 3}, {4, -1, 9}, {0, 5, 6}});
    EXPECT_EQ(a.p->minX, 0);
    EXPECT_EQ(a.p->maxY, 5);
    EXPECT_EQ(a.p->minZ, 3);
    EXPECT_FALSE(a.p->invalid);
    painter_ComputePlane(a.p);
    /* e1 = (3, -3, 6), e2 = (-4, 6, -3): a = 9 - 36, b = -24 + 9, c = 18 - 12. */
    EXPECT_EQ(a.p->a, -27);
    EXPECT_EQ(a.p->b, -15);
    EXPECT_EQ(a.p->c, 6);
    EXPECT_EQ(a.p->d, -(-27 * 1 + -15 * 2 + 6 * 3));
    Poly unprojected({{1, 2, 3}, {-32768.0, 0, 0}, {0, 5, 6}});
    EXPECT_TRUE(unprojected.p->invalid);
    SubobjPoly *empty = newSubobjPoly(0);
    painter_ComputeExtents(empty);
    EXPECT_TRUE(empty->invalid);
    freeSubobjPoly(empty);
}

TEST(PainterTests, SegmentsPlaneSideAndContainment) {
    const double a0[2] = {0, 0}, a1[2] = {2, 0}, b0[2] = {0, 1}, b1[2] = {2, 1}, c0[2] = {1, -1}, c1[2] = {1, 1};
    double P[2];
    EXPECT_EQ(subobjSegmentsCross(a0, a1, b0, b1, P), 0); /* parallel */
    EXPECT_EQ(subobjSegmentsCross(a0, a1, c0, c1, P), 1);
    EXPECT_EQ(P[0], 1);
    EXPECT_EQ(P[1], 0);
    const double d0[2] = {1, 0}, d1[2] = {1, 3};
    EXPECT_EQ(subobjSegmentsCross(a0, a1, d0, d1, P), 0); /* meets at an end of one */
    Poly two({{0, 0, 0}, {1, 1, 1}}), tri({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    Poly onPlane({{2, 2, 0.000001}, {3, 1, -0.000001}}), above({{2, 2, 5}}), below({{2, 2, -5}}), both({{1, 1, 5}, {2, 2, -5}});
    EXPECT_EQ(painter_PlaneSide(two.p, tri.p), 2);
    EXPECT_EQ(painter_PlaneSide(tri.p, onPlane.p), 3);
    /* The plane's c is 100 (>= 0): positive distances lie behind. */
    EXPECT_EQ(painter_PlaneSide(tri.p, above.p), 1);
    EXPECT_EQ(painter_PlaneSide(tri.p, below.p), 0);
    EXPECT_EQ(painter_PlaneSide(tri.p, both.p), 2);
    Poly inside({{2, 2, 0}}), outside({{8, 8, 0}}), corner({{0, 0, 7}, {9, 9, 7}});
    EXPECT_EQ(subobjPolyHasVertexInside(inside.p, tri.p), 1);
    EXPECT_EQ(subobjPolyHasVertexInside(outside.p, tri.p), 0);
    /* Only the first vertex that matches none of B's is tested. */
    EXPECT_EQ(subobjPolyHasVertexInside(corner.p, tri.p), 0);
}

TEST(PainterTests, CrossingsDecideByDepthAndSharedCornersDoNot) {
    /* Overlapping squares: A nearer at the crossing gives -1 (B first). */
    Poly a({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}), b({{5, 5, 4}, {15, 5, 4}, {15, 15, 4}, {5, 15, 4}});
    EXPECT_EQ(compareSubobjPolys(a.p, b.p), -1);
    EXPECT_EQ(compareSubobjPolys(b.p, a.p), 1);
    /* One inside the other: no crossing, containment. */
    Poly big({{0, 0, 1}, {20, 0, 1}, {20, 20, 1}, {0, 20, 1}}), small({{5, 5, 0}, {8, 5, 0}, {8, 8, 0}});
    EXPECT_EQ(compareSubobjPolys(big.p, small.p), 2);
    /* Thin triangles whose edges all cross within the pixel of a corner
     * they share (5, 5): not ordered by it. */
    Poly c({{5.1, 5.9, 1}, {15, 5.9, 1}, {15, 8, 1}}), d({{5.5, 5.2, 9}, {5.5, 15, 9}, {4, 15, 9}});
    EXPECT_EQ(compareSubobjPolys(c.p, d.p), 0);
    /* A closing vertex equal to the first is left out. */
    Poly closed({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {0, 0, 1}});
    EXPECT_EQ(compareSubobjPolys(closed.p, b.p), -1);
}

TEST(PainterSort, SinglePointsAtOnePixel) {
    Scene s;
    const int near = s.add({{3, 4, 5}}), far = s.add({{3, 4, 9}});
    EXPECT_EQ(s.sorted({near, far}), (std::vector<int>{far, near}));
    EXPECT_EQ(s.sorted({far, near}), (std::vector<int>{far, near}));
    /* Equal depths: the later record comes first. */
    const int level = s.add({{3, 4, 5}});
    EXPECT_EQ(s.sorted({near, level}), (std::vector<int>{level, near}));
    /* Elsewhere: no constraint, the caller's order stays. */
    const int other = s.add({{7, 4, 1}});
    EXPECT_EQ(s.sorted({other, far}), (std::vector<int>{other, far}));
}

TEST(PainterSort, OverlappingPairsOrderedBackToFront) {
    Scene s;
    /* Given front first; the sort puts the far one first. */
    const int front = s.rect(0, 0, 10, 10, 1), back = s.rect(5, 5, 15, 15, 4);
    EXPECT_EQ(s.sorted({front, back}), (std::vector<int>{back, front}));
    EXPECT_EQ(s.sorted({back, front}), (std::vector<int>{back, front}));
    /* Three: a far sheet under two that overlap each other. */
    const int sheet = s.rect(-5, -5, 30, 30, 50), mid = s.rect(8, 8, 20, 20, 3);
    EXPECT_EQ(s.sorted({front, mid, sheet}), (std::vector<int>{sheet, mid, front}));
    /* A primitive without a projection takes part in no test but is drawn. */
    const int lost = s.add({{-32768.0, 2, 0}, {4, 4, 0}, {2, 6, 0}});
    EXPECT_EQ(s.sorted({front, lost, back}), (std::vector<int>{back, front, lost}));
}

/* A pending interrupt ends a sort that has found a constraint, and leaves
 * one without any to finish; the next sort is whole again. */
TEST(PainterSort, APendingInterruptEndsASortWithConstraints) {
    Scene s;
    const int front = s.rect(0, 0, 10, 10, 1), back = s.rect(5, 5, 15, 15, 4);
    const int apart = s.rect(40, 40, 50, 50, 2);
    utSetInterruptPending(true);
    EXPECT_ANY_THROW(s.sorted({front, back}));
    utSetInterruptPending(true);
    EXPECT_EQ(s.sorted({front, apart}), (std::vector<int>{front, apart}));
    utSetInterruptPending(false);
    EXPECT_EQ(s.sorted({front, back}), (std::vector<int>{back, front}));
}

TEST(PainterSort, AnXTestDoesNotEndTheScanOfDepthSortedRecords) {
    /* Records by depth: the near square first, a square wholly to its left
     * (its minimum x equals the other's maximum), then a far square that
     * overlaps the first.  Stopping the first one's scan at the second
     * would leave the far square drawn over the near one. */
    Scene s;
    const int nearSq = s.rect(10, 0, 20, 10, 5), leftSq = s.rect(0, 0, 10, 10, 6), farSq = s.rect(15, 5, 30, 15, 9);
    const std::vector<int> order = s.sorted({nearSq, leftSq, farSq});
    auto pos = [&](int part) { return std::find(order.begin(), order.end(), part) - order.begin(); };
    EXPECT_LT(pos(farSq), pos(nearSq));
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(painter_LastSortStats().scanStops, 1); /* the pair was seen and skipped */
}

TEST(PainterSort, ACycleHonoursTheConstraintsMetFirst) {
    /* Three bars, each in front of the next where they cross: S0 in front
     * of S1, S1 in front of S2, S2 in front of S0. */
    Scene s;
    const int s0 = s.add({{0, 20, 0}, {60, 20, 60}, {60, 30, 60}, {0, 30, 0}});
    const int s1 = s.add({{10, 0, 0}, {20, 0, 0}, {20, 60, 60}, {10, 60, 60}});
    const int s2 = s.add({{0, 45, 80}, {60, -5, -70}, {60, 5, -70}, {0, 55, 80}});
    /* Constraints in pair order: S1 before S0, S0 before S2, S2 before S1;
     * the walk from S0 meets S1, then S2, then S0 again (dropped). */
    EXPECT_EQ(s.sorted({s0, s1, s2}), (std::vector<int>{s2, s1, s0}));
}

TEST(PainterSort, ALongChainNeedsNoDeepRecursion) {
    /* Each square overlaps the next and lies behind it; given front first,
     * the whole chain must be reversed: a walk as deep as the chain. */
    Scene s;
    const int n = 60000;
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(s.rect(i * 4.0, 0, i * 4.0 + 6, 6, 1.0 + i));
    const std::vector<int> out = s.sorted(order);
    ASSERT_EQ(out.size(), size_t(n));
    EXPECT_EQ(out.front(), n - 1);
    EXPECT_EQ(out.back(), 0);
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], n - 1 - i);
    EXPECT_EQ(painter_LastSortStats().constraints, n - 1);
}

/* A folded mesh of triangles and scattered quads, in a scrambled order:
 * the order and the counts are those recorded from the sort before its
 * candidate search and pair tests took their shortcuts. */
TEST(PainterOrder, DenseMeshKeepsTheOrderOfThePlainSearch) {
    Scene s;
    std::vector<int> order;
    const int k = 24;
    auto at = [&](int i, int j) -> std::array<double, 3> {
        const double u = i / double(k), v = j / double(k);
        /* a sheet that folds back over itself on screen */
        return {100 * u + 40 * std::sin(6 * v), 80 * v + 30 * std::cos(5 * u), 10 * std::sin(4 * u + 3 * v)};
    };
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            order.push_back(s.add({at(i, j), at(i + 1, j), at(i + 1, j + 1)}));
            order.push_back(s.add({at(i, j), at(i + 1, j + 1), at(i, j + 1)}));
        }
    uint32_t seed = 15;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int q = 0; q < 200; ++q) {
        const double x = next() % 140, y = next() % 110, w = 1 + next() % 12, h = 1 + next() % 12;
        order.push_back(s.rect(x, y, x + w, y + h, double(next() % 200) / 10 - 10));
    }
    for (size_t i = order.size(); i-- > 1;) std::swap(order[i], order[next() % (i + 1)]);
    uint64_t hash = 1469598103934665603ull;
    for (int part : s.sorted(order)) hash = (hash ^ static_cast<uint64_t>(part)) * 1099511628211ull;
    const PainterSortStats stats = painter_LastSortStats();
    EXPECT_EQ(stats.pairsTested, 16244);
    EXPECT_EQ(stats.constraints, 6012);
    EXPECT_EQ(hash, 7637772771561745107ull);
}

/* The sort decides its pairs cell by cell and screens the edge pairs of a
 * polygon pair together: its order must be that of the plain rules, every
 * pair i < j in turn with the tests written out edge pair by edge pair,
 * on scenes built to meet the
 * shortcuts' edges (shared edges and corners, collinear and touching
 * edges, vertices on pixel boundaries, slivers, points, closed outlines,
 * huge, unprojected and not-a-number coordinates). */
namespace {

long long truncated(double v) {
    if (!(v > -9e18)) return LLONG_MIN;
    if (v > 9e18) return LLONG_MAX;
    return static_cast<long long>(v);
}

/* The containment and pair tests as the rules give them, edge pair by
 * edge pair, on the first n vertices. */
bool plainVertexInside(const SubobjPoly *A, int nA, const SubobjPoly *B, int nB) {
    int found = -1;
    for (int i = 0; i < nA && found < 0; ++i) {
        bool matches = false;
        for (int j = 0; j < nB; ++j)
            matches = matches || (truncated(A->x[i]) == truncated(B->x[j]) && truncated(A->y[i]) == truncated(B->y[j]));
        if (!matches) found = i;
    }
    if (found < 0) return true;
    for (int j = 2; j < nB; ++j) {
        const double e1[2] = {B->x[j - 1] - B->x[0], B->y[j - 1] - B->y[0]}, e2[2] = {B->x[j] - B->x[0], B->y[j] - B->y[0]};
        const double p[2] = {A->x[found] - B->x[0], A->y[found] - B->y[0]};
        double s, t;
        if (e1[0] == 0) {
            t = p[0] / e2[0];
            s = (p[1] - t * e2[1]) / e1[1];
        } else {
            t = (e1[0] * p[1] - e1[1] * p[0]) / (e2[1] * e1[0] - e2[0] * e1[1]);
            s = (p[0] - t * e2[0]) / e1[0];
        }
        if (t >= 0 && t <= 1 && s >= 0 && s + t <= 1) return true;
    }
    return false;
}

int plainCompare(const SubobjPoly *A, const SubobjPoly *B) {
    auto effective = [](const SubobjPoly *p) {
        const int n = p->count;
        return n > 1 && p->x[0] == p->x[n - 1] && p->y[0] == p->y[n - 1] ? n - 1 : n;
    };
    const int nA = effective(A), nB = effective(B);
    auto T = [](const SubobjPoly *p, int v) { return std::array<long long, 2>{truncated(p->x[v]), truncated(p->y[v])}; };
    auto depth = [&](const SubobjPoly *p, int from, int to, const double P[2]) {
        const int k = T(p, from)[0] == T(p, to)[0] ? 1 : 0;
        const double *c = k ? p->y : p->x;
        return p->z[from] + (P[k] - c[from]) * (p->z[to] - p->z[from]) / (c[to] - c[from]);
    };
    for (int ia = 0; ia < nA; ++ia) {
        const int a0 = ia == 0 ? nA - 1 : ia - 1, a1 = ia;
        for (int ib = 0; ib < nB; ++ib) {
            const int b0 = ib == 0 ? nB - 1 : ib - 1, b1 = ib;
            if ((T(A, a0) == T(B, b0) && T(A, a1) == T(B, b1)) || (T(A, a0) == T(B, b1) && T(A, a1) == T(B, b0))) continue;
            const double p0[2] = {A->x[a0], A->y[a0]}, p1[2] = {A->x[a1], A->y[a1]};
            const double q0[2] = {B->x[b0], B->y[b0]}, q1[2] = {B->x[b1], B->y[b1]};
            double P[2];
            if (!subobjSegmentsCross(p0, p1, q0, q1, P)) continue;
            const std::array<long long, 2> at{truncated(P[0]), truncated(P[1])};
            if ((at == T(A, a0) || at == T(A, a1)) && (at == T(B, b0) || at == T(B, b1))) continue;
            return depth(A, a0, a1, P) <= depth(B, b0, b1, P) ? -1 : 1;
        }
    }
    return plainVertexInside(A, nA, B, nB) || plainVertexInside(B, nB, A, nA) ? 2 : 0;
}

std::vector<int> plainOrder(Scene &s, const std::vector<int> &order, PainterSortStats &stats) {
    const int n = static_cast<int>(order.size());
    std::vector<SubobjPoly *> polys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        polys[i] = s.methods.getSubobjPoly(&s.object, order[i], nullptr);
        painter_ComputeExtents(polys[i]);
    }
    std::vector<std::vector<int>> before(static_cast<size_t>(n)); /* most recent first */
    stats = {};
    auto add = [&](int a, int b) {
        before[b].insert(before[b].begin(), a);
        ++stats.constraints;
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            SubobjPoly *Pi = polys[i], *Pj = polys[j];
            if (Pi->invalid || Pj->invalid) continue;
            if (Pi->maxX < Pj->minX || Pj->maxX < Pi->minX || Pi->maxY < Pj->minY || Pj->maxY < Pi->minY) continue;
            if (Pi->count == 1 && Pj->count == 1) {
                if (Pi->x[0] == Pj->x[0] && Pi->y[0] == Pj->y[0]) Pi->z[0] <= Pj->z[0] ? add(j, i) : add(i, j);
                continue;
            }
            if (Pi->minX >= Pj->maxX) {
                ++stats.scanStops;
                continue;
            }
            if (Pi->count == 1 || Pi->maxY <= Pj->minY || Pi->minY >= Pj->maxY) continue;
            ++stats.pairsTested;
            const int c = plainCompare(Pi, Pj);
            EXPECT_EQ(compareSubobjPolys(Pi, Pj), c);
            if (c == -1) add(j, i);
            if (c == 1) add(i, j);
            if (c != 2) continue;
            const int ab = painter_PlaneSide(Pi, Pj);
            if (ab == 0) add(i, j);
            else if (ab == 1) add(j, i);
            else if (const int ba = painter_PlaneSide(Pj, Pi); ba == 0) add(j, i);
            else if (ba == 1) add(i, j);
        }
    std::vector<int> out;
    std::vector<bool> visited(static_cast<size_t>(n), false);
    auto visit = [&](auto &&self, int k) -> void {
        visited[k] = true;
        for (int b : before[k])
            if (!visited[b]) self(self, b);
        out.push_back(order[k]);
    };
    for (int k = 0; k < n; ++k)
        if (!visited[k]) visit(visit, k);
    for (SubobjPoly *p : polys) freeSubobjPoly(p);
    return out;
}

}  // namespace

TEST(PainterOrder, CellByCellDecisionsKeepThePlainOrder) {
    uint32_t seed = 2024;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    auto unit = [&] { return (next() % 1000000) / 1e6; };
    for (int scene = 0; scene < 24; ++scene) {
        Scene s;
        std::vector<int> order;
        const int k = 6 + scene % 9;
        /* Vertices on whole and half pixels for some scenes, so that
         * truncations meet; folds so that the sheet crosses itself. */
        const bool snapped = scene % 3 == 0;
        const double size = scene % 4 == 1 ? 0.7 : 4.0;
        std::vector<std::array<double, 3>> grid;
        for (int j = 0; j <= k; ++j)
            for (int i = 0; i <= k; ++i) {
                double x = 10 + i * size + 3 * size * std::sin(j * 0.9 + scene), y = 10 + j * size + 2 * size * std::cos(i * 0.7);
                if (snapped) x = std::round(2 * x) / 2, y = std::round(2 * y) / 2;
                grid.push_back({x, y, 5 * std::sin(0.5 * i + 0.3 * j + scene)});
            }
        auto at = [&](int i, int j) { return grid[static_cast<size_t>(j * (k + 1) + i)]; };
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                order.push_back(s.add({at(i, j), at(i + 1, j), at(i + 1, j + 1)}));
                order.push_back(s.add({at(i, j), at(i + 1, j + 1), at(i, j + 1)}));
            }
        /* Odd shapes among them. */
        const double far = scene % 5 == 2 ? 1e12 : 40;
        for (int q = 0; q < 30; ++q) {
            const double x = 10 + unit() * k * size, y = 10 + unit() * k * size, z = unit() * 10 - 5;
            switch (next() % 9) {
            case 0: order.push_back(s.add({{x, y, z}})); break;
            case 1: order.push_back(s.add({{x, y, z}, {x + unit() * 9, y + unit() * 9, z + 1}})); break;
            case 2: order.push_back(s.add({{x, y, z}, {x + 5, y, z}, {x + 10, y, z}})); break; /* collinear */
            case 3: order.push_back(s.add({{x, y, z}, {x + 8, y + 1e-9, z}, {x + 16, y, z + 1}})); break; /* sliver */
            case 4: order.push_back(s.rect(x, y, x + unit() * 6, y + unit() * 6, z)); break;
            case 5: order.push_back(s.add({{x, y, z}, {x + 6, y, z}, {x + 6, y + 6, z}, {x, y, z}})); break; /* closed */
            case 6: order.push_back(s.add({{x, y, z}, {x + far, y + 3, z}, {x, y + far, z}})); break; /* huge */
            case 7: { /* more edge pairs than the screen's mask holds */
                Outline ring;
                for (int v = 0; v < 12; ++v)
                    ring.push_back({x + 7 * std::cos(v * 0.5236), y + 5 * std::sin(v * 0.5236), z + v % 3});
                order.push_back(s.add(ring));
                break;
            }
            default: order.push_back(s.add({{x, y, z}, {q % 2 ? NAN : -32768.0, y, z}, {x + 3, y + 3, z}})); break;
            }
        }
        for (size_t i = order.size(); i-- > 1;) std::swap(order[i], order[next() % (i + 1)]);
        PainterSortStats plain;
        const std::vector<int> expected = plainOrder(s, order, plain);
        ASSERT_EQ(s.sorted(order), expected) << "scene " << scene;
        const PainterSortStats stats = painter_LastSortStats();
        EXPECT_EQ(stats.constraints, plain.constraints) << "scene " << scene;
        EXPECT_EQ(stats.pairsTested, plain.pairsTested) << "scene " << scene;
        EXPECT_EQ(stats.scanStops, plain.scanStops) << "scene " << scene;
    }
}

/* Two triangles take their own containment path, and triangles and quads
 * their own edge screen: a face and a neighbour through one of its edges
 * (the mesh's commonest pair), a small triangle, or a quad through an edge,
 * with the free vertex on, or one or two units in the last place beside,
 * an edge, a corner or a pixel boundary of the other, against triangles
 * with a vertical first edge, slivers, no area and fractional or large
 * coordinates. */
TEST(PainterTests, TrianglesHoldingAVertexAgreeWithThePlainTest) {
    using Tri = std::array<std::array<double, 2>, 3>;
    const Tri faces[] = {
        {{{0, 0}, {4, 0}, {0, 4}}},
        {{{0, 0}, {0, 4}, {4, 0}}}, /* first edge vertical */
        {{{0.5, 0.25}, {3.75, 1.5}, {1.25, 3.5}}},
        {{{0, 0}, {8, 1e-9}, {16, 0}}}, /* sliver */
        {{{0, 0}, {2, 2}, {4, 4}}},     /* no area */
        {{{1e6 + 0.5, 2e6}, {1e6 + 3.5, 2e6 + 0.75}, {1e6 + 1, 2e6 + 3}}},
        {{{2, 1}, {2, 1}, {5, 3}}}, /* two corners at one place */
    };
    const double steps[] = {0, 1, -1, 2, -2};
    auto nudge = [](double v, double units) {
        for (; units > 0; --units) v = std::nextafter(v, INFINITY);
        for (; units < 0; ++units) v = std::nextafter(v, -INFINITY);
        return v;
    };
    int held = 0, free = 0;
    for (const Tri &f : faces) {
        std::vector<std::array<double, 2>> places;
        for (int k = 0; k < 3; ++k) {
            const auto &a = f[k], &b = f[(k + 1) % 3];
            places.push_back(a);
            places.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2});
            places.push_back({a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3});
            places.push_back({std::floor(a[0]) + 1, a[1]}); /* a pixel boundary */
        }
        places.push_back({(f[0][0] + f[1][0] + f[2][0]) / 3, (f[0][1] + f[1][1] + f[2][1]) / 3});
        for (const auto &place : places)
            for (double sx : steps)
                for (double sy : steps) {
                    const std::array<double, 3> P{nudge(place[0], sx), nudge(place[1], sy), 1};
                    auto at = [&](int k) { return std::array<double, 3>{f[k][0], f[k][1], 2.0 + k}; };
                    const Outline B{at(0), at(1), at(2)};
                    const Outline others[] = {
                        {P, at(1), at(0)}, {P, at(2), at(1)}, {P, at(0), at(2)},
                        {P, {P[0] + 0.3, P[1] + 0.7, 0}, {P[0] + 0.6, P[1] + 0.2, 3}},
                        {P, at(1), at(0), {P[0] - 0.5, P[1] + 0.25, 4}},
                    };
                    for (const Outline &o : others) {
                        const Poly a(o), b(B);
                        const int expected = plainCompare(a.p, b.p);
                        ASSERT_EQ(compareSubobjPolys(a.p, b.p), expected) << P[0] << " " << P[1];
                        ASSERT_EQ(compareSubobjPolys(b.p, a.p), plainCompare(b.p, a.p)) << P[0] << " " << P[1];
                        (expected == 2 ? held : free) += 1;
                    }
                }
    }
    /* the table meets both answers */
    EXPECT_GT(held, 100);
    EXPECT_GT(free, 100);
}

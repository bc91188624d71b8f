/* Contour tracing: exact contour matrices of small grids, lines ending at
 * NaN holes, saddles, and a line as long as a grid allows. */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plotobj/contourc.h"
#include "ut.h"

namespace {

using Values = std::vector<double>;

/* Z given row by row, as written in a script; coordinates 1..N and 1..M. */
struct Grid {
    size_t m, n;
    Values z, x, y;
    Grid(size_t rows, size_t cols, const Values &rowMajor) : m(rows), n(cols), z(rows * cols) {
        for (size_t r = 0; r < m; ++r)
            for (size_t c = 0; c < n; ++c) z[c * m + r] = rowMajor[r * n + c];
        for (size_t c = 0; c < n; ++c) x.push_back(double(c + 1));
        for (size_t r = 0; r < m; ++r) y.push_back(double(r + 1));
    }
    ContourGrid view() const { return {z.data(), m, n, x.data(), y.data()}; }
};

Values trace(const Grid &g, const Values &levels) {
    Values out;
    EXPECT_TRUE(contour_trace(g.view(), {levels.data(), double(levels.size()), 0, 0}, out));
    return out;
}

/* Contour matrices column by column: [level count x y x y ...]. */
struct Case {
    const char *name;
    Grid grid;
    Values levels;
    Values want;
};

const double kNaN = NAN;

TEST(Contourc, ExactMatrices) {
    const Case cases[] = {
        {"a closed line around a peak, the repeated level traced once",
         Grid(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}),
         {0.5, 0.5},
         {0.5, 5, 2, 2.5, 2.5, 2, 2, 1.5, 1.5, 2, 2, 2.5}},
        {"a line around a NaN hole: four points, one line",
         Grid(3, 3, {1, 0, 0, 1, 1, 0, kNaN, 1, 0}),
         {0.5, 0.5},
         {0.5, 4, 1.5, 1, 2, 1.5, 2.5, 2, 2.5, 3}},
        {"a value equal to the level counts as above it",
         Grid(2, 2, {1, 2, 3, 4}),
         {2},
         {2, 2, 2, 1, 1, 1.5}},
        {"a saddle splits by the mean of its corners",
         Grid(2, 2, {1, 0, 0, 1}),
         {0.5},
         {0.5, 2, 1.5, 2, 2, 1.5, 0.5, 2, 1.5, 1, 1, 1.5}},
        {"a line of one point beside a NaN",
         Grid(2, 3, {0, 1, 1, kNaN, 1, 1}),
         {0.5},
         {0.5, 1, 1.5, 1}},
        {"no edge crossed", Grid(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}), {1, 0.5, 2}, {}},
        {"one row", Grid(1, 3, {0, 1, 2}), {0.5}, {}},
        {"infinite values count as the largest doubles",
         Grid(2, 2, {-INFINITY, INFINITY, -INFINITY, INFINITY}),
         {0},
         {0, 2, 1.5, 2, 1.5, 1}},
    };
    for (const Case &c : cases) {
        const Values got = trace(c.grid, c.levels);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], c.want[k]) << c.name << " #" << k;
    }
}

TEST(Contourc, EvenlySpacedLevelsLieStrictlyInside) {
    const Grid g(2, 2, {1, 2, 3, 4});
    Values out;
    ASSERT_TRUE(contour_trace(g.view(), {nullptr, 2, 1, 4}, out));
    /* Levels 2 and 3: headers at columns 0 and 3. */
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[6], 3);
}

/* A snake of ones through a 20 x 20 grid of zeros: the level line around it
 * is one closed line far longer than two thirds of the grid's points. */
TEST(Contourc, TheLongestLinesFit) {
    const size_t M = 20, N = 20;
    Values rows(M * N, 0.0);
    for (size_t c = 1; c <= 17; c += 2)
        for (size_t r = 1; r <= 18; ++r) rows[r * N + c] = 1;
    for (size_t c = 2; c <= 16; c += 2) rows[((c / 2) % 2 ? 18 : 1) * N + c] = 1;
    const Grid g(M, N, rows);
    const Values got = trace(g, {0.5});
    ASSERT_GE(got.size(), 2u);
    const size_t count = size_t(got[1]);
    EXPECT_EQ(got.size(), 2 + 2 * count) << "one line";
    EXPECT_GT(count, size_t(M * N * 0.6666666666666666 + 50));
    EXPECT_EQ(got[2], got[2 + 2 * (count - 1)]);
    EXPECT_EQ(got[3], got[3 + 2 * (count - 1)]) << "closed";
}

TEST(Contourc, AnInterruptStopsTheTracing) {
    const Grid g(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    const double levels[] = {0.25, 0.5};
    utSetInterruptEnabled(true);
    utSetInterruptPending(true);
    Values out;
    EXPECT_FALSE(contour_trace(g.view(), {levels, 2, 0, 0}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(utIsInterruptPending()) << "taken, to be raised by the command";
    EXPECT_TRUE(utIsInterruptEnabled()) << "given back";
    /* Held off by the caller: nothing is polled, everything traced. */
    utSetInterruptEnabled(false);
    utSetInterruptPending(true);
    EXPECT_TRUE(contour_trace(g.view(), {levels, 2, 0, 0}, out));
    EXPECT_EQ(out.size(), 24u);
    utSetInterruptPending(false);
}

}  // namespace

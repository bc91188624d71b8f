/* contourc on a 1000 x 1000 grid with 10 levels, beside a plain
 * marching-squares pass over the same grid and levels: the floor that the
 * tracing (edge flags, line order, packing) is measured against. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "plotobj/contourc.h"

namespace {

// Times contour_trace and a bare edge-crossing pass over the same smooth field, so that the two
// can be compared. Field is built once, on first use and ahead of the timed loops, and both passes
// only read it. Each iteration starts with an empty output vector, so its growth is part of both
// timings.
constexpr size_t kSide = 1000;
constexpr int kLevels = 10;

struct Field {
    std::vector<double> z, x, y;
    Field() : z(kSide * kSide), x(kSide), y(kSide) {
        for (size_t c = 0; c < kSide; ++c) x[c] = double(c + 1);
        for (size_t r = 0; r < kSide; ++r) y[r] = double(r + 1);
        for (size_t c = 0; c < kSide; ++c)
            for (size_t r = 0; r < kSide; ++r)
                z[c * kSide + r] = std::sin(0.013 * double(c)) * std::cos(0.021 * double(r)) +
                                   0.3 * std::sin(0.002 * double(c * r) / 50);
    }
};

const Field &field() {
    static const Field f;
    return f;
}

void BM_Contourc(benchmark::State &state) {
    const Field &f = field();
    const ContourGrid grid{f.z.data(), kSide, kSide, f.x.data(), f.y.data()};
    // The field is a product of sines and cosines plus 0.3 times a sine, so its values stay within
    // -1.3 .. 1.3. BM_PlainMarchingSquares must use the same values to stay comparable.
    const ContourLevels levels{nullptr, double(kLevels), -1.3, 1.3};
    size_t columns = 0;
    for (auto _ : state) {
        std::vector<double> out;
        contour_trace(grid, levels, out);
        columns = out.size() / 2;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["columns"] = double(columns);
}
BENCHMARK(BM_Contourc)->Unit(benchmark::kMillisecond);

/* Every cell on its own: the crossed edges' points, no lines. */
void BM_PlainMarchingSquares(benchmark::State &state) {
    const Field &f = field();
    const ContourLevels levels{nullptr, double(kLevels), -1.3, 1.3};
    size_t points = 0;
    for (auto _ : state) {
        std::vector<double> out;
        for (int k = 0; k < kLevels; ++k) {
            const double level = levels.at(k);
            // Each cell tests only the two edges leaving its first corner, so no edge is counted
            // twice; the outer edges of the last row and column are not tested.
            for (size_t c = 0; c + 1 < kSide; ++c) {
                const double *col = &f.z[c * kSide], *next = col + kSide;
                for (size_t r = 0; r + 1 < kSide; ++r) {
                    const double a = col[r], b = next[r], d = col[r + 1];
                    // The half-open test also rules out a == b, so the division is never by zero.
                    // With a = 1, b = 3 and level 2.5 the point lies 0.75 along the edge, whose
                    // length is 1.
                    if (std::min(a, b) < level && level <= std::max(a, b)) {
                        out.push_back(f.x[c] + (level - a) / (b - a));
                        out.push_back(f.y[r]);
                    }
                    if (std::min(a, d) < level && level <= std::max(a, d)) {
                        out.push_back(f.x[c]);
                        out.push_back(f.y[r] + (level - a) / (d - a));
                    }
                }
            }
        }
        points = out.size() / 2;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_PlainMarchingSquares)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

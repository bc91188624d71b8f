/* render_lines.cpp — a polyline of 10^6 points across a 560 x 420 window at
 * widths 1 and 3, solid (Line) and dashed (StyledLine, "--"). */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render_bench_common.h"

namespace {

void Polyline(benchmark::State &state) {
    const int width = static_cast<int>(state.range(0));
    const bool dashed = state.range(1) != 0;
    const int n = 1000000;
    rbench::Device d(560, 420);
    std::vector<double> p(3 * size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        p[3 * size_t(i)] = 5 + 550 * t;
        p[3 * size_t(i) + 1] = 210 + 180 * std::sin(t * 400);
        p[3 * size_t(i) + 2] = 1e6;
    }
    /* Pixels of the one-pixel line through the points (the wide lines draw
     * about width times as many). */
    double pixels = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int dx = std::abs(int(p[3 * size_t(i) + 3]) - int(p[3 * size_t(i)]));
        const int dy = std::abs(int(p[3 * size_t(i) + 4]) - int(p[3 * size_t(i) + 1]));
        pixels += std::max(dx, dy) + 1;
    }
    const double c[3] = {0, 0, 0};
    for (auto _ : state) {
        d.clear();
        d.rb->ResetLinePattern(d.rb);
        for (int i = 0; i + 1 < n; ++i) {
            const double *a = &p[3 * size_t(i)], *b = a + 3;
            if (dashed)
                d.rb->StyledLine(d.rb, a, b, &LineStylePatternTable[1], c, nullptr, width);
            else
                d.rb->Line(d.rb, a, b, c, width);
        }
        benchmark::ClobberMemory();
    }
    state.counters["Msegments/s"] = benchmark::Counter((n - 1) * double(state.iterations()) / 1e6,
                                                       benchmark::Counter::kIsRate);
    rbench::rates(state, 0, pixels);
}
BENCHMARK(Polyline)->ArgsProduct({{1, 3}, {0, 1}})->ArgNames({"width", "dashed"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

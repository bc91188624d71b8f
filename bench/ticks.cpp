/* Tick selection for 10^5 random limit pairs: automatic limits snapped to
 * nice steps, and the ticks inside manual limits. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "axes/ticks.h"

namespace {

struct Pair {
    double lo, hi;
};

// The fixed seed gives the same pairs on each run. Both limits share one scale, whose exponent is
// spread evenly from -6 to 6, and are swapped if needed so that lo <= hi: scale 100 with mantissas
// 0.5 and -0.25 gives (-25, 50).
std::vector<Pair> random_pairs(size_t count) {
    std::mt19937_64 rng(20261227);
    std::uniform_real_distribution<double> mantissa(-1, 1), exponent(-6, 6);
    std::vector<Pair> pairs(count);
    for (Pair &p : pairs) {
        const double scale = std::pow(10.0, exponent(rng));
        double a = mantissa(rng) * scale, b = mantissa(rng) * scale;
        if (a > b) std::swap(a, b);
        p = {a, b};
    }
    return pairs;
}

void BM_AutoLimits(benchmark::State &state) {
    const std::vector<Pair> pairs = random_pairs(100000);
    for (auto _ : state) {
        for (const Pair &p : pairs) {
            // ard_NiceTicks takes the limits by address, so it gets copies and each iteration
            // starts from the same pairs.
            double lo = p.lo, hi = p.hi;
            benchmark::DoNotOptimize(ard_NiceTicks(&lo, &hi, 3, 11, 0));
            benchmark::DoNotOptimize(lo);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}
BENCHMARK(BM_AutoLimits)->Unit(benchmark::kMillisecond);

void BM_TicksInsideLimits(benchmark::State &state) {
    const std::vector<Pair> pairs = random_pairs(100000);
    for (auto _ : state) {
        for (const Pair &p : pairs) benchmark::DoNotOptimize(auto_tick_values(p.lo, p.hi, false, 3, 11, 1));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}
BENCHMARK(BM_TicksInsideLimits)->Unit(benchmark::kMillisecond);

void BM_LogTicks(benchmark::State &state) {
    std::vector<Pair> pairs = random_pairs(100000);
    // A log axis needs positive limits with lo below hi. The right side is worked out from the old
    // pair before it is assigned: (-25, 50) becomes about (25, 75).
    for (Pair &p : pairs) p = {std::fabs(p.lo) + 1e-9, std::fabs(p.lo) + std::fabs(p.hi) + 1e-6};
    for (auto _ : state) {
        for (const Pair &p : pairs) benchmark::DoNotOptimize(auto_tick_values(p.lo, p.hi, true, 3, 11, 0));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}
BENCHMARK(BM_LogTicks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

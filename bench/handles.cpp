/* Cost per operation of the handle table: binding, lookup and release. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/handle_table.h"

namespace {

// Makes a distinct, non-null address for each k, 16 bytes apart: 0x1000, 0x1010, 0x1020. No object
// lives there, so such a pointer may be stored and compared but not dereferenced.
HObject *fake(size_t k) { return reinterpret_cast<HObject *>(static_cast<uintptr_t>(0x1000 + 16 * k)); }

void BM_NewAndDestroyHandle(benchmark::State &state) {
    resetGlobalHandleTableForTesting();
    const auto live = static_cast<size_t>(state.range(0));
    std::vector<double> held;
    // These handles stay bound during the timing, so the argument sets how full the table is; 0
    // times a table with nothing else in it.
    for (size_t i = 0; i < live; ++i) held.push_back(new_handle(fake(i)));
    for (auto _ : state) {
        double h = new_handle(fake(0));
        benchmark::DoNotOptimize(h);
        destroy_handle(h);
    }
    // Read before the held handles are released; the count takes in the pages made while filling
    // as well as in the loop.
    state.counters["pages"] = static_cast<double>(handleTableStats().pagesMade);
    for (double h : held) destroy_handle(h);
}
BENCHMARK(BM_NewAndDestroyHandle)->Arg(0)->Arg(1000)->Arg(100000);

void BM_LookupHandle(benchmark::State &state) {
    resetGlobalHandleTableForTesting();
    const auto live = static_cast<size_t>(state.range(0));
    std::vector<double> held;
    for (size_t i = 0; i < live; ++i) held.push_back(new_handle(fake(i)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(handle2pointer(held[i]));
        // Walks the handles in order and wraps without a division. The lookup reads held[i] first,
        // so the argument must be at least 1.
        if (++i == held.size()) i = 0;
    }
    state.counters["lookups"] = static_cast<double>(handleTableStats().lookups);
    for (double h : held) destroy_handle(h);
}
BENCHMARK(BM_LookupHandle)->Arg(1000)->Arg(100000);

void BM_LookupFigureHandle(benchmark::State &state) {
    resetGlobalHandleTableForTesting();
    for (int n = 0; n < 100; ++n) bind_figure_handle(fake(static_cast<size_t>(n)), n);
    double h = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(handle2figure(h));
        // Cycles through 0 to 99, the numbers bound above, so each lookup is of a bound figure.
        h = h >= 99 ? 0 : h + 1;
    }
}
BENCHMARK(BM_LookupFigureHandle);

void BM_FillAndDrainPages(benchmark::State &state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<double> hs(n);
    for (auto _ : state) {
        // The reset is inside the timed loop, so every pass fills a fresh table and its cost is
        // part of the result.
        resetGlobalHandleTableForTesting();
        for (size_t i = 0; i < n; ++i) hs[i] = new_handle(fake(i));
        for (double h : hs) destroy_handle(h);
    }
    // One item is a handle made and destroyed.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_FillAndDrainPages)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

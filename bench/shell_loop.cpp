/* Cost of one turn of a scalar loop in the host shell's language, as
 * scripts and callbacks run them: for k = 1:n, x = x + k; end. */
#include <benchmark/benchmark.h>

#include <string>

#include "lang/kdlang.h"

namespace {

void start() {
    static bool started = [] { return kdlang::startHost() == 0; }();
    (void)started;
}

void run(benchmark::State &state, const std::string &body) {
    start();
    const auto n = state.range(0);
    const std::string code = "x = 0; w = 0; for k = 1:" + std::to_string(n) + ", " + body + " end";
    kdlang::Shell shell;
    for (auto _ : state)
        if (shell.runCode(code) != 0) state.SkipWithError("the loop failed");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ScalarLoop(benchmark::State &state) { run(state, "x = x + k;"); }
BENCHMARK(BM_ScalarLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

/* a condition and two assignments per turn */
void BM_ScalarLoopWithCondition(benchmark::State &state) {
    run(state, "if x < 1e9 && k > 0, x = x + k * 2; else, w = w - 1; end");
}
BENCHMARK(BM_ScalarLoopWithCondition)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

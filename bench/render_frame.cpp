/* render_frame.cpp — frame costs of the z-buffer device: clear and blit at
 * two window sizes, and the fill rate of ten stacked full-window layers
 * drawn back to front (every layer writes) and front to back (only the
 * first writes). */
#include "render_bench_common.h"

namespace {

void ClearAndBlit(benchmark::State &state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    rbench::Device d(w, h);
    for (auto _ : state) {
        d.clear();
        RenderBufferBlit(d.rb);
        benchmark::ClobberMemory();
    }
    rbench::rates(state, 0, double(w) * h);
}
BENCHMARK(ClearAndBlit)->Args({560, 420})->Args({1920, 1080});

void FillLayers(benchmark::State &state) {
    const bool backToFront = state.range(0) != 0;
    const int w = 560, h = 420;
    rbench::Device d(w, h);
    for (auto _ : state) {
        d.clear();
        for (int i = 0; i < 10; ++i) {
            const double z = backToFront ? 1e6 * (10 - i) : 1e6 * (i + 1);
            const double c[3] = {i / 10.0, 0.5, 1 - i / 10.0};
            const double a[3] = {0, 0, z}, b[3] = {double(w), 0, z}, e[3] = {double(w), double(h), z},
                         f[3] = {0, double(h), z};
            d.rb->Triangle(d.rb, a, b, e, c);
            d.rb->Triangle(d.rb, a, e, f, c);
        }
    }
    rbench::rates(state, 20, 10.0 * w * h);
}
BENCHMARK(FillLayers)->Arg(1)->Arg(0)->ArgNames({"backToFront"});

}  // namespace

BENCHMARK_MAIN();

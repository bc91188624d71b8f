/* Cost of figures: making and deleting one with its window (with and
 * without the built-in menu bar and toolbar), and setting a 256-colour
 * Colormap, which reaches the window's colour table. */
#include <benchmark/benchmark.h>

#include <cmath>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/startup.h"
#include "figure/figure_services.h"
#include "sv.h"
#include "vx.h"

namespace {

bool accept_commands(int, const vxBuiltinRow *) { return true; }

void start() {
    static bool started = false;
    if (started) return;
    vxSetWarningStream(nullptr);
    vxSetRegisterInternalFcnsFcn(accept_commands);
    kdInitialize();
    started = true;
}

GObject *new_figure() {
    vxArray *out[1] = {nullptr};
    kdFigure(1, out, 0, nullptr);
    GObject *f = handle2gobject(vxGetPr(out[0])[0]);
    vxDestroyArray(out[0]);
    return f;
}

void BM_FigureCreateDelete(benchmark::State &state) {
    start();
    svSetFeature("FigureTools", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vxTemporaryScope scope;
        GObject *f = new_figure();
        benchmark::DoNotOptimize(gf_window(f));
        zodDestroyObject(f);
    }
    svSetFeature("FigureTools", 1);
}
BENCHMARK(BM_FigureCreateDelete)->ArgName("FigureTools")->Arg(0)->Arg(1);

/* A jet-like map: blue to cyan to yellow to red, 256 rows. */
vxArray *jet_like(double shift) {
    vxArray *m = vxCreateDoubleMatrix(256, 3, vxREAL);
    double *p = vxGetPr(m);
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        auto ramp = [](double x) { return std::fmin(1.0, std::fmax(0.0, 1.5 - std::fabs(4.0 * x))); };
        p[i] = ramp(t - 0.75);
        p[256 + i] = ramp(t - 0.5);
        p[512 + i] = std::fmin(1.0, ramp(t - 0.25) + shift);
    }
    vxSetArrayScope(m, 0);
    return m;
}

void BM_SetColormap256(benchmark::State &state) {
    start();
    GObject *f = new_figure();
    vxArray *maps[2] = {jet_like(0.0), jet_like(0.001)};
    int k = 0;
    for (auto _ : state) {
        vxTemporaryScope scope;
        GO_Set(f, "Colormap", maps[k ^= 1]); /* a new value every time */
    }
    vxDestroyArray(maps[0]);
    vxDestroyArray(maps[1]);
    zodDestroyObject(f);
}
BENCHMARK(BM_SetColormap256);

}  // namespace

BENCHMARK_MAIN();

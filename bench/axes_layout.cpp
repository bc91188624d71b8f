/* The axes' layout from invalidation to a valid layout, and the
 * projection of long polylines through it, in nanoseconds per point. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "core/startup.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace {

bool accept_commands(int, const vxBuiltinRow *) { return true; }

GObject *make(int32_t cls, GObject *parent) {
    GObject *o = asGObject(utCreateQNObject(cls));
    zoiSetParent(ggo_zoi(o), ggo_zoi(parent));
    zoiActivate(ggo_zoi(o));
    return o;
}

/* The library started once, with a figure, an axes and a child whose
 * data limits the automatic limits follow. */
struct Scene {
    GObject *axes = nullptr;
    Scene() {
        vxSetWarningStream(nullptr);
        vxSetRegisterInternalFcnsFcn(accept_commands);
        kdInitialize();
        axes = make(AXES_object, make(FIGURE_object, get_root_object()));
        GObject *child = make(LINE_object, axes);
        const double lim[10] = {0, 10, -1, 1, NAN, NAN, NAN, NAN, NAN, NAN};
        sgo_datalimits(child, lim);
    }
};
Scene &scene() {
    static Scene s;
    return s;
}

void BM_AxesLayout(benchmark::State &state) {
    GObject *axes = scene().axes;
    for (auto _ : state) {
        recompute_axis_render_data(axes);
        update_axis_render_data(axes);
        benchmark::DoNotOptimize(get_axis_ard(axes)->plotBox);
    }
}
BENCHMARK(BM_AxesLayout);

/* A sine over x 0..10: many points per pixel column. */
void BM_ProjectPolyline(benchmark::State &state) {
    GObject *axes = scene().axes;
    const int n = static_cast<int>(state.range(0));
    const bool decimate = state.range(1) != 0;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 10.0 * i / (n - 1);
        y[i] = std::sin(x[i] * 7.0);
    }
    const Rect clip = *get_axis_smallbounds(axes);
    ProjectedPolyline out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gs_project_clip_points(x.data(), y.data(), nullptr, axes, out, n, &clip, decimate));
    }
    state.counters["records"] = static_cast<double>(out.points.size());
    /* seconds per point, shown by the reporter in ns */
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProjectPolyline)->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);

void BM_ProjectPoints(benchmark::State &state) {
    GObject *axes = scene().axes;
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) x[i] = 10.0 * i / n, y[i] = std::cos(x[i]);
    std::vector<PixelRecord> out(n);
    for (auto _ : state) gs_data3_to_pixel_array(x.data(), y.data(), nullptr, axes, out.data(), n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProjectPoints)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/* lines.cpp — the line's z-buffer drawing: polylines of 10^5 and 10^6
 * points, widths 1 and 3, solid and dashed, and 10^4 circle markers, from
 * the transformed points to the pixels of a 1200 x 900 true-colour
 * device.  (Full figure redraws of these scenes belong with the figure's
 * drawing benchmarks.) */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/startup.h"
#include "plotobj/line_record.h"
#include "plotobj/plotobj_services.h"
#include "render_bench_common.h"
#include "ut.h"
#include "vx.h"
#include "bridge/zo_bridge.h"
#include "zo.h"

namespace {

bool accept_commands(int, const vxBuiltinRow *) { return true; }

constexpr int kWidth = 1200, kHeight = 900;

// Holds the started library and the single line that the benchmarks here share. The line's own
// data is never set; its points are handed straight to the renderer.
struct Scene {
    GObject *line = nullptr;
    Scene() {
        vxSetWarningStream(nullptr);
        vxSetRegisterInternalFcnsFcn(accept_commands);
        kdInitialize();
        line = asGObject(utCreateQNObject(LINE_object));
        zoiActivate(ggo_zoi(line));
    }
    // Takes over v and destroys it once the property is set, so pass a freshly made array and
    // don't use it afterwards.
    void set(const char *name, vxArray *v) {
        GO_Set(line, name, v);
        vxDestroyArray(v);
    }
};
// Built on first use and kept to the end of the process. Property values therefore carry over from
// one benchmark to the next, and each must set those its drawing depends on.
Scene &scene() {
    static Scene s;
    return s;
}

/* A sine wave of n points across the device, as a transform result. */
struct Points {
    std::vector<double> xyz;
    std::vector<int32_t> words;
    TransformResult result{};
    explicit Points(int n) : xyz(3 * static_cast<size_t>(n)), words(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            // Runs from 0 to 1 inclusive, so n must be at least 2. On the 1200 x 900 device x goes
            // from 10 to 1190, and y makes 20 full waves between 20 and 880.
            const double t = double(i) / (n - 1);
            xyz[3 * i] = 10 + t * (kWidth - 20);
            xyz[3 * i + 1] = kHeight / 2 + (kHeight / 2 - 20) * std::sin(t * 40 * M_PI);
            xyz[3 * i + 2] = 1000;
            words[i] = i;
        }
        // The result points into this object's own vectors, so they must not be resized, and the
        // object must outlive every render that uses it. A copy would still point at the
        // original's storage.
        result = {xyz.data(), words.data()};
    }
};

void BM_LinePolyline(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Scene &s = scene();
    s.set("LineWidth", vxCreateDoubleScalar(static_cast<double>(state.range(1))));
    s.set("LineStyle", vxCreateString(state.range(2) ? "--" : "-"));
    s.set("Marker", vxCreateString("none"));
    Points p(n);
    // The count is set by hand to match the points, since no XData or YData was given to derive it
    // from.
    sgo_nprims(s.line, n);
    rbench::Device d(kWidth, kHeight);
    for (auto _ : state) {
        // Clearing is part of the timed work; it keeps one pass from drawing over the pixels and
        // depths of the last.
        d.clear();
        line_ZbufferRender(s.line, &p.result, d.rb);
        benchmark::DoNotOptimize(d.rb->colourBuffer);
    }
    rbench::rates(state, 0, double(kWidth) * kHeight);
}
BENCHMARK(BM_LinePolyline)
    ->ArgNames({"points", "width", "dashed"})
    ->ArgsProduct({{100000, 1000000}, {1, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_LineCircleMarkers(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Scene &s = scene();
    s.set("LineWidth", vxCreateDoubleScalar(0.5));
    // With no line style the time is that of the markers alone, outline and filled face.
    s.set("LineStyle", vxCreateString("none"));
    s.set("Marker", vxCreateString("o"));
    s.set("MarkerFaceColor", vxCreateString("r"));
    Points p(n);
    sgo_nprims(s.line, n);
    rbench::Device d(kWidth, kHeight);
    for (auto _ : state) {
        d.clear();
        line_ZbufferRender(s.line, &p.result, d.rb);
        benchmark::DoNotOptimize(d.rb->colourBuffer);
    }
    rbench::rates(state, 0, double(kWidth) * kHeight);
}
BENCHMARK(BM_LineCircleMarkers)->ArgName("markers")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

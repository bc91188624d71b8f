/* figure_redraw.cpp — full redraws of fixed scenes: the figure is
 * invalidated, its expose runs the update pass and its engine draws it, and
 * the window's pixels are read back, as getframe reads them.  The
 * yardstick of drawing speed.
 *
 * Scenes: an empty axes in each engine at 560 x 420 and 1920 x 1080; the
 * plot-object scenes join as their commands land (a scene whose command is
 * not there yet is skipped with a message).
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "core/startup.h"
#include "figure/figure_services.h"
#include "interp.h"
#include "vx.h"
#include "ws.h"

namespace {

struct Library {
    Library() {
        vxSetRegisterInternalFcnsFcn(inRegisterInternalFcns);
        kdInitialize();
    }
};

void ensureLibrary() { static Library library; }

/* Calls a registered command by name with numbers and strings. */
vxArray *call(const char *name, const std::vector<vxArray *> &args, int nlhs = 1) {
    vxGatewayFcn fcn = inFindCommand(name);
    if (!fcn) return nullptr;
    vxArray *out[1] = {nullptr};
    std::vector<const vxArray *> in(args.begin(), args.end());
    fcn(nlhs, out, static_cast<int>(in.size()), in.data());
    return out[0];
}

vxArray *str(const char *s) { return vxCreateString(s); }
vxArray *num(double v) { return vxCreateDoubleScalar(v); }
vxArray *row(std::initializer_list<double> values) {
    vxArray *a = vxCreateDoubleMatrix(1, values.size(), vxREAL);
    double *p = vxGetPr(a);
    for (double v : values) *p++ = v;
    return a;
}

GObject *makeFigure(int width, int height, const char *renderer) {
    vxArray *h = call("figure", {str("Position"), row({1, 1, static_cast<double>(width), static_cast<double>(height)}),
                                 str("Renderer"), str(renderer)});
    GObject *figure = h ? handle2gobject(vxGetScalar(h)) : nullptr;
    call("axes", {str("Box"), str("on")});
    ws_ProcessPendingEvents(-1);
    return figure;
}

void redraw(benchmark::State &state, int width, int height, const char *renderer) {
    ensureLibrary();
    vxTemporaryScope scope;
    GObject *figure = makeFigure(width, height, renderer);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w) {
        state.SkipWithError("no figure window");
        return;
    }
    Rect r;
    wm_GetDrawableRect(w, &r);
    std::vector<uint8_t> pixels(static_cast<size_t>(r.right) * r.bottom * 3);
    for (auto _ : state) {
        GO_InvalObject(figure);
        ws_ProcessPendingEvents(-1);
        wm_GetImageTrueColor(w, &r, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_EmptyAxesPainters(benchmark::State &s) { redraw(s, 560, 420, "painters"); }
void BM_EmptyAxesZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer"); }
void BM_EmptyAxesPainters1080p(benchmark::State &s) { redraw(s, 1920, 1080, "painters"); }
void BM_EmptyAxesZbuffer1080p(benchmark::State &s) { redraw(s, 1920, 1080, "zbuffer"); }

BENCHMARK(BM_EmptyAxesPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesPainters1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesZbuffer1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

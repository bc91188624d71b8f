/* plotobj_surfaces.cpp — the z-buffer drawing of surfaces, patches and
 * images, from the transform of the data to the pixels of a 1200 x 900
 * true-colour device: a 200 x 200 surface flat and interpolated, a patch
 * of 10^4 quads, and a 1000 x 1000 image.  (Until the axes project, data
 * coordinates are pixels; full figure redraws belong with the figure's
 * drawing benchmarks.) */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/startup.h"
#include "render_bench_common.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace {

bool accept_commands(int, const vxBuiltinRow *) { return true; }

constexpr int kWidth = 1200, kHeight = 900;

// Every benchmark calls this before it makes an object; the flag makes all calls but the first
// return at once.
void start() {
    static bool started = false;
    if (started) return;
    started = true;
    vxSetWarningStream(nullptr);
    vxSetRegisterInternalFcnsFcn(accept_commands);
    kdInitialize();
}

// Makes n evenly spaced values from lo to hi, both included, as a column if alongRows is true and
// as a row otherwise. For n = 200 from 20 to 1180 the step is 1160 / 199, about 5.83. n must be at
// least 2.
vxArray *grid(int n, double lo, double hi, bool alongRows) {
    vxArray *a = vxCreateDoubleMatrix(alongRows ? n : 1, alongRows ? 1 : n, vxREAL);
    for (int i = 0; i < n; ++i) vxGetPr(a)[i] = lo + (hi - lo) * i / (n - 1);
    return a;
}

GObject *surface(int n, const char *faceColor) {
    start();
    GObject *s = asGObject(utCreateQNObject(SURFACE_object));
    vxArray *z = vxCreateDoubleMatrix(n, n, vxREAL);
    // The heights stay within 500 to 1500. Storage is by columns: j is the column, matching the
    // row vector given as XData, and i the row, matching the column vector given as YData.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) vxGetPr(z)[j * n + i] = 1000 + 500 * std::sin(i * 0.1) * std::cos(j * 0.07);
    GO_Set(s, "XData", grid(n, 20, kWidth - 20, false));
    GO_Set(s, "YData", grid(n, 20, kHeight - 20, true));
    GO_Set(s, "ZData", z);
    // One matrix serves as both height and colour, so the colour varies over the surface as the
    // height does. With direct mapping the values are taken as colormap indices without being
    // scaled first.
    GO_Set(s, "CData", z);
    GO_Set(s, "CDataMapping", vxCreateString("direct"));
    GO_Set(s, "FaceColor", vxCreateString(faceColor));
    return s;
}

// Draws through the object's method table, so the same loop serves surface, patch and image.
// Unlike the line benchmarks, it times the transform of the data as well as the rendering.
void redraw(benchmark::State &state, GObject *o) {
    rbench::Device d(kWidth, kHeight);
    for (auto _ : state) {
        d.clear();
        TransformResult *t = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
        o->methods->zbufferRender(o, t, d.rb);
        // Each pass makes its own transform result and frees it once the renderer is done with it;
        // freeing it earlier would leave the renderer reading released memory.
        goFreeTransformResult(t);
        benchmark::DoNotOptimize(d.rb->colourBuffer);
    }
    rbench::rates(state, 0, double(kWidth) * kHeight);
}

void BM_SurfaceFlat200(benchmark::State &state) { redraw(state, surface(200, "flat")); }
BENCHMARK(BM_SurfaceFlat200)->Unit(benchmark::kMillisecond);

void BM_SurfaceInterp200(benchmark::State &state) { redraw(state, surface(200, "interp")); }
BENCHMARK(BM_SurfaceInterp200)->Unit(benchmark::kMillisecond);

void BM_PatchQuads(benchmark::State &state) {
    start();
    const int n = 100; /* 100 x 100 quads as one patch of 10^4 faces */
    GObject *p = asGObject(utCreateQNObject(PATCH_object));
    vxArray *v = vxCreateDoubleMatrix((n + 1) * (n + 1), 2, vxREAL);
    vxArray *f = vxCreateDoubleMatrix(n * n, 4, vxREAL);
    const int nv = (n + 1) * (n + 1);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // The 101 x 101 vertices span x from 20 to 1120 and y from 20 to 870, inside the
            // device. The x values fill the first column of the matrix, and the y values start nv
            // elements later.
            vxGetPr(v)[j * (n + 1) + i] = 20 + i * 11.0;
            vxGetPr(v)[nv + j * (n + 1) + i] = 20 + j * 8.5;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Vertex numbers in Faces count from 1, hence the + 1. The corners are listed around
            // the quad: face 0 gets 1, 2, 103, 102. Swapping the last two would make the outline
            // cross itself.
            const int q = j * n + i, k = j * (n + 1) + i + 1;
            double *fp = vxGetPr(f);
            // Each face is a row of four, stored by columns, so its successive corners lie n * n
            // elements apart.
            fp[q] = k, fp[n * n + q] = k + 1, fp[2 * n * n + q] = k + n + 2, fp[3 * n * n + q] = k + n + 1;
        }
    GO_Set(p, "Vertices", v);
    GO_Set(p, "Faces", f);
    GO_Set(p, "FaceColor", vxCreateString("r"));
    redraw(state, p);
}
BENCHMARK(BM_PatchQuads)->Unit(benchmark::kMillisecond);

void BM_Image1000(benchmark::State &state) {
    start();
    GObject *im = asGObject(utCreateQNObject(IMAGE_object));
    vxArray *c = vxCreateDoubleMatrix(1000, 1000, vxREAL);
    // Indices cycle through 1 to 64 down the columns, so neighbouring elements differ: k = 63
    // gives 64 and k = 64 gives 1 again.
    for (int k = 0; k < 1000 * 1000; ++k) vxGetPr(c)[k] = 1 + k % 64;
    GO_Set(im, "CData", c);
    vxArray *x = vxCreateDoubleMatrix(1, 2, vxREAL), *y = vxCreateDoubleMatrix(1, 2, vxREAL);
    // Two values per axis are enough to place the image: its first and last columns and rows go to
    // these positions, which stretches or shrinks 1000 x 1000 elements to nearly the whole device.
    vxGetPr(x)[0] = 20, vxGetPr(x)[1] = kWidth - 20, vxGetPr(y)[0] = 20, vxGetPr(y)[1] = kHeight - 20;
    GO_Set(im, "XData", x);
    GO_Set(im, "YData", y);
    redraw(state, im);
}
BENCHMARK(BM_Image1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/* figure_redraw.cpp — full redraws of fixed scenes: the figure is
 * invalidated, its expose runs the update pass and its engine draws it, and
 * the window's pixels are read back, as getframe reads them.  The
 * yardstick of drawing speed.
 *
 * Scenes: an empty axes in each engine at 560 x 420 and 1920 x 1080; lines
 * of 10^5 and 10^6 points (width 1 and 3, solid and dashed) in each engine
 * and 10^4 circle markers; a 200 x 200 surface, flat, lit and lit per
 * pixel (two lights, no edges) in the z-buffer and flat in the painter's
 * engine; a 1000 x 1000 true-colour image.
 */
#include <benchmark/benchmark.h>

#include <cmath>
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

// Constructing this object is the whole start-up: the hook that registers the commands is
// installed first, so that it is in place when kdInitialize runs.
struct Library {
    Library() {
        vxSetRegisterInternalFcnsFcn(inRegisterInternalFcns);
        kdInitialize();
    }
};

// The function-local static is built on the first call and later calls do nothing, so the
// benchmarks may be filtered or reordered and the library still starts exactly once.
void ensureLibrary() { static Library library; }

/* Calls a registered command by name with numbers and strings. */
vxArray *call(const char *name, const std::vector<vxArray *> &args, int nlhs = 1) {
    // An unknown name yields null, and so does a command that leaves its output unset, so a caller
    // can't tell the two apart. makeFigure tests the result for the figure; the commands that fill
    // the scene are called for their effect alone.
    vxGatewayFcn fcn = inFindCommand(name);
    if (!fcn) return nullptr;
    // There is room for one output, so nlhs must be 0 or 1; a larger count would let the command
    // write past the array.
    vxArray *out[1] = {nullptr};
    // The gateway takes pointers to const, hence this second vector. It copies the pointers and
    // not the arrays, and nothing here destroys the arguments or the result.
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

/* A line of n points through a sine, with its style, width and marker. */
struct LineScene {
    int points;
    double width;
    const char *style;
    const char *marker;
};

// Gives the abscissae 0 to n-1 when ys is false and the sine of the same indices when it is true,
// so two calls with one n make matching XData and YData. A period is about 6283 points: 10^5
// points make some 16 waves and 10^6 some 159, which packs many points into each pixel column.
vxArray *wave(int n, bool ys) {
    vxArray *a = vxCreateDoubleMatrix(1, static_cast<size_t>(n), vxREAL);
    double *p = vxGetPr(a);
    for (int k = 0; k < n; ++k) p[k] = ys ? std::sin(k * 0.001) : k;
    return a;
}

/* An n-by-n matrix of the smooth bumps surfaces are tried on. */
vxArray *bumps(int n) {
    vxArray *a = vxCreateDoubleMatrix(static_cast<size_t>(n), static_cast<size_t>(n), vxREAL);
    double *p = vxGetPr(a);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Both indices are spread over -3 to 3, ends included: with n = 200, i = 0 gives -3
            // and i = 199 gives 3. The division by n - 1 needs n to be at least 2.
            double x = 6.0 * i / (n - 1) - 3, y = 6.0 * j / (n - 1) - 3;
            // Matrices are stored by columns, so j picks the column and i the row within it; x
            // therefore runs down the rows and y across the columns.
            p[j * n + i] = 3 * (1 - x) * (1 - x) * std::exp(-x * x - (y + 1) * (y + 1)) -
                           std::exp(-(x + 1) * (x + 1) - y * y) / 3;
        }
    return a;
}

/* An n-by-n-by-3 true-colour image of smooth ramps. */
vxArray *ramps(int n) {
    size_t dims[3] = {static_cast<size_t>(n), static_cast<size_t>(n), 3};
    vxArray *a = vxCreateNumericArray(3, dims, vxDOUBLE_CLASS, vxREAL);
    double *p = vxGetPr(a);
    // The three colour planes lie one after another, each n * n elements long. The cast comes
    // first so that the product is formed in size_t.
    size_t plane = static_cast<size_t>(n) * n;
    for (size_t k = 0; k < plane; ++k) {
        // The remainder is the row and the quotient the column of element k. With n = 1000, k =
        // 2500 is row 500 of column 2, giving 0.5 here and 0.002 in the second plane; both ramps
        // stay below 1.
        p[k] = static_cast<double>(k % n) / n;
        p[plane + k] = static_cast<double>(k / n) / n;
        p[2 * plane + k] = 0.5;
    }
    return a;
}

enum class Scene { Surface, LitSurface, PhongSurface, Image };

// No handle is passed from one command to the next, so their order matters: the figure must just
// have been made by makeFigure, and the axes has to come before the surface, lights or image that
// go into it.
void addScene(Scene scene) {
    switch (scene) {
    // The flat and lit scenes share everything but the light, so the difference between their
    // times is the cost of lighting. Both leave the edge colour at its default, unlike the
    // per-pixel scene.
    case Scene::Surface:
    case Scene::LitSurface:
        call("axes", {str("View"), row({-37.5, 30}), str("Box"), str("on")});
        call("surface", {bumps(200)});
        if (scene == Scene::LitSurface) call("light", {});
        break;
    // Edges are turned off here, so the time is that of the faces. The first light keeps its
    // default position and style, and the second is a local one placed at (-1, 0, 1).
    case Scene::PhongSurface:
        call("axes", {str("View"), row({-37.5, 30}), str("Box"), str("on")});
        call("surface", {bumps(200), str("FaceLighting"), str("phong"), str("EdgeColor"), str("none")});
        call("light", {});
        call("light", {str("Position"), row({-1, 0, 1}), str("Style"), str("local")});
        break;
    case Scene::Image:
        call("axes", {});
        call("image", {str("CData"), ramps(1000)});
        break;
    }
}

// Builds the figure and one of three contents: the object scene if objects is given, in which case
// scene is ignored; otherwise a boxed axes, with a line in it if scene is given. With both null
// the axes stays empty. Returns null if no figure handle came back.
GObject *makeFigure(int width, int height, const char *renderer, const LineScene *scene,
                    const Scene *objects = nullptr) {
    vxArray *h = call("figure", {str("Position"), row({1, 1, static_cast<double>(width), static_cast<double>(height)}),
                                 str("Renderer"), str(renderer)});
    // A missing handle does not stop the scene from being built; the null is carried to redraw,
    // which reports it.
    GObject *figure = h ? handle2gobject(vxGetScalar(h)) : nullptr;
    if (objects) {
        addScene(*objects);
        // Events raised by creating the window and its objects are handled before returning, so
        // that their cost doesn't fall into the first timed pass.
        ws_ProcessPendingEvents(-1);
        return figure;
    }
    call("axes", {str("Box"), str("on")});
    if (scene)
        call("line", {wave(scene->points, false), wave(scene->points, true), str("LineWidth"), num(scene->width),
                      str("LineStyle"), str(scene->style), str("Marker"), str(scene->marker)});
    ws_ProcessPendingEvents(-1);
    return figure;
}

// Shared body of all the benchmarks: builds the scene untimed, then times invalidation, drawing
// and read-back together. At most one of scene and objects should be given, as makeFigure lets
// objects win.
void redraw(benchmark::State &state, int width, int height, const char *renderer, const LineScene *scene = nullptr,
            const Scene *objects = nullptr) {
    // This must come before makeFigure, whose calls look the commands up by name.
    ensureLibrary();
    vxTemporaryScope scope;
    GObject *figure = makeFigure(width, height, renderer, scene, objects);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    // Without a window there is nothing to read back, so the benchmark is marked as failed and
    // left before its loop starts.
    if (!w) {
        state.SkipWithError("no figure window");
        return;
    }
    Rect r;
    // The size is asked of the window and not taken from width and height, so the buffer fits what
    // is actually read. Right and bottom serve as width and height, which relies on the rectangle
    // starting at 0, 0. At 560 x 420 and three bytes a pixel it holds 705,600 bytes.
    wm_GetDrawableRect(w, &r);
    std::vector<uint8_t> pixels(static_cast<size_t>(r.right) * r.bottom * 3);
    for (auto _ : state) {
        // The invalidation is what gives each pass something to draw; without it the loop would
        // time little more than the read-back.
        GO_InvalObject(figure);
        ws_ProcessPendingEvents(-1);
        wm_GetImageTrueColor(w, &r, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    // One item is one whole redraw, so the reported items per second are frames per second.
    state.SetItemsProcessed(state.iterations());
}

// With no line and no object scene, these four time the boxed axes alone, a base to set the other
// scenes against. The 1080p pair shows how the cost grows with the pixel count.
void BM_EmptyAxesPainters(benchmark::State &s) { redraw(s, 560, 420, "painters"); }
void BM_EmptyAxesZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer"); }
void BM_EmptyAxesPainters1080p(benchmark::State &s) { redraw(s, 1920, 1080, "painters"); }
void BM_EmptyAxesZbuffer1080p(benchmark::State &s) { redraw(s, 1920, 1080, "zbuffer"); }

// Each scene gives points, width, style and marker in that order. They stand at namespace scope
// because redraw takes them by address.
const LineScene kLine1e5{100000, 1, "-", "none"};
const LineScene kLine1e6{1000000, 1, "-", "none"};
const LineScene kLine1e6Wide{1000000, 3, "-", "none"};
const LineScene kLine1e6Dashed{1000000, 1, "--", "none"};
const LineScene kLine1e5Wide{100000, 3, "-", "none"};
const LineScene kLine1e5Dashed{100000, 1, "--", "none"};
const LineScene kLine1e5WideDashed{100000, 3, "--", "none"};
const LineScene kLine1e6WideDashed{1000000, 3, "--", "none"};
// The line style is none, so only the circles are drawn and no segments between them.
const LineScene kMarkers1e4{10000, 1, "none", "o"};

void BM_Line1e5Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e5); }
void BM_Line1e6Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e6); }
void BM_Line1e6WideZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e6Wide); }
void BM_Line1e6DashedZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e6Dashed); }
void BM_Line1e6Painters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e6); }
void BM_Line1e5WideZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e5Wide); }
void BM_Line1e5DashedZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e5Dashed); }
void BM_Line1e5WideDashedZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e5WideDashed); }
void BM_Line1e6WideDashedZbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kLine1e6WideDashed); }
void BM_Line1e5Painters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e5); }
void BM_Line1e5WidePainters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e5Wide); }
void BM_Line1e5DashedPainters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e5Dashed); }
void BM_Line1e5WideDashedPainters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e5WideDashed); }
void BM_Line1e6WidePainters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e6Wide); }
void BM_Line1e6DashedPainters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e6Dashed); }
void BM_Line1e6WideDashedPainters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kLine1e6WideDashed); }
void BM_Markers1e4Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", &kMarkers1e4); }
void BM_Markers1e4Painters(benchmark::State &s) { redraw(s, 560, 420, "painters", &kMarkers1e4); }

// These constants exist so that a scene can be passed by address; redraw reads a null pointer as
// no object scene.
const Scene kSurface = Scene::Surface;
const Scene kLitSurface = Scene::LitSurface;
const Scene kPhongSurface = Scene::PhongSurface;
const Scene kImage = Scene::Image;

// The null in fifth place is the line scene, which has to be skipped to reach the object scene.
void BM_Surface200Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", nullptr, &kSurface); }
void BM_LitSurface200Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", nullptr, &kLitSurface); }
void BM_PhongSurface200Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", nullptr, &kPhongSurface); }
void BM_Surface200Painters(benchmark::State &s) { redraw(s, 560, 420, "painters", nullptr, &kSurface); }
void BM_Image1000Zbuffer(benchmark::State &s) { redraw(s, 560, 420, "zbuffer", nullptr, &kImage); }
void BM_Image1000Painters(benchmark::State &s) { redraw(s, 560, 420, "painters", nullptr, &kImage); }

// Registration order, not the order of the definitions above, sets the order of the runs and of
// the report.
BENCHMARK(BM_Surface200Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitSurface200Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhongSurface200Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Surface200Painters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image1000Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image1000Painters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6WideZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6DashedZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6Painters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5WideZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5DashedZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5WideDashedZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6WideDashedZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5Painters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5WidePainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5DashedPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e5WideDashedPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6WidePainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6DashedPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1e6WideDashedPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markers1e4Zbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markers1e4Painters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesZbuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesPainters1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyAxesZbuffer1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/* render_mesh.cpp — k x k quad meshes (2 k^2 triangles) over a 560 x 420
 * window, flat, interpolated (per-vertex colormap index) and textured. */
#include <cmath>

#include "render_bench_common.h"

namespace {

// The values travel as the benchmark's second argument and are cast back in Mesh.
enum Mode { kFlat = 0, kInterp = 1, kTexture = 2 };

void Mesh(benchmark::State &state) {
    const int k = static_cast<int>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    const int w = 560, h = 420;
    rbench::Device d(w, h);
    /* Vertices of a gently waving surface, depth rising to the back. */
    std::vector<double> v(3 * size_t(k + 1) * (k + 1));
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i) {
            double *p = &v[3 * (size_t(j) * (k + 1) + i)];
            p[0] = 10 + (w - 20.0) * i / k;
            p[1] = 10 + (h - 20.0) * j / k;
            // Depth stays between 0.5e8 and 2.5e8, as the sine and cosine product lies within -1
            // and 1.
            p[2] = 1e8 * (1.5 + std::sin(i * 0.1) * std::cos(j * 0.1));
        }
    std::vector<double> red(64 * 64), green(64 * 64), blue(64 * 64);
    // Texels lie row by row, red rising with the column and green with the row: t = 65 is column 1
    // of row 1, so both are 1/63.
    for (int t = 0; t < 64 * 64; ++t) {
        red[t] = (t % 64) / 63.0;
        green[t] = (t / 64) / 63.0;
        blue[t] = 0.5;
    }
    // tex is built on the vectors' own storage, so they must stay alive and keep their size while
    // it is in use.
    ColorPlanes tex{red.data(), green.data(), blue.data(), 64, 64};
    const double flat[3] = {0.2, 0.6, 0.9};
    double pixels = 0;
    for (auto _ : state) {
        d.clear();
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                // a is vertex (i, j), b its right neighbour, c the vertex one row on and e the
                // corner opposite a. A row holds k + 1 vertices of three doubles, hence the step
                // to c.
                const double *a = &v[3 * (size_t(j) * (k + 1) + i)], *b = a + 3, *c = a + 3 * (k + 1), *e = c + 3;
                switch (mode) {
                case kFlat:
                    d.rb->Triangle(d.rb, a, b, e, flat);
                    d.rb->Triangle(d.rb, a, e, c, flat);
                    break;
                case kInterp: {
                    const double ia = 63.0 * i / k, ib = 63.0 * (i + 1) / k;
                    d.rb->TriangleIndexInterp(d.rb, a, b, e, ia, ib, ib);
                    d.rb->TriangleIndexInterp(d.rb, a, e, c, ia, ib, ia);
                    break;
                }
                case kTexture: {
                    const double s0 = 63.0 * i / k, s1 = 63.0 * (i + 1) / k, t0 = 63.0 * j / k,
                                 t1 = 63.0 * (j + 1) / k;
                    // Coordinate pairs follow the corner order of the call they go with: a, b, e
                    // for ta and a, e, c for tb.
                    const double ta[6] = {s0, t0, s1, t0, s1, t1}, tb[6] = {s0, t0, s1, t1, s0, t1};
                    d.rb->TriangleTexture(d.rb, a, b, e, ta, &tex);
                    d.rb->TriangleTexture(d.rb, a, e, c, tb, &tex);
                    break;
                }
                }
            }
        benchmark::ClobberMemory();
    }
    // The mesh always spans 540 x 400 = 216000 pixels, so k changes the number of triangles but
    // not the area covered.
    pixels = (w - 20.0) * (h - 20.0);
    rbench::rates(state, 2.0 * k * k, pixels);
}
BENCHMARK(Mesh)
    ->ArgsProduct({{50, 200, 1000}, {kFlat, kInterp, kTexture}})
    ->ArgNames({"k", "mode"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/* render_lit.cpp — lit k x k quad meshes (2 k^2 triangles) over a 560 x
 * 420 window: an interpolated colormap index lit flat, per vertex and per
 * pixel, with 1 and 4 lights; and lit edges of the same mesh. */
#include <cmath>
#include <cstring>

#include "render/lighting.h"
#include "render/zb_lit_batch.h"
#include "render_bench_common.h"

namespace {

// The light records, the list and the viewer point at white, lights and ambient in this same
// object, so a copied mesh would still refer to the one it was copied from.
struct LitMesh {
    int k;
    /* screen vertices, and their lighting-space positions (as a lit
     * object works them out once per vertex) each followed by its normal,
     * (k + 1)^2 of each */
    std::vector<double> v, pn;
    WMColor ambient{{1, 1, 1}}, white{{1, 1, 1}};
    LightRecord lights[4];
    LightList list{lights, 1};
    LightingMaterial material{kLightingFlat, kBackFaceReverseLit, 0.3, 0.6, 0.9, 1.0, 10};
    LightingViewer viewer{&ambient, {0, 0, 1}, 0};

    // v must be declared before pn, whose size is taken from it: three doubles of position and
    // three of normal per vertex. With k = 50 there are 51 * 51 = 2601 vertices, so 7803 doubles
    // in v and 15606 in pn.
    LitMesh(int k, int w, int h, int nLights) : k(k), v(3 * size_t(k + 1) * (k + 1)), pn(2 * v.size()) {
        for (int j = 0; j <= k; ++j)
            for (int i = 0; i <= k; ++i) {
                // Offset of vertex (i, j) in v, row by row. A vertex takes twice the room in pn,
                // so there it starts at 2 * e.
                const size_t e = 3 * (size_t(j) * (k + 1) + i);
                v[e] = 10 + (w - 20.0) * i / k;
                v[e + 1] = 10 + (h - 20.0) * j / k;
                // The product of sine and cosine stays within -1 and 1, which keeps depth between
                // 0.5e8 and 2.5e8.
                v[e + 2] = 1e8 * (1.5 + std::sin(i * 0.1) * std::cos(j * 0.1));
                double *q = &pn[2 * e];
                for (int a = 0; a < 3; ++a) q[a] = v[e + a] / 560.0;
                q[3] = 0.3 * std::cos(i * 0.1);
                q[4] = 0.3 * std::sin(j * 0.1);
                q[5] = 1;
            }
        const double pos[4][3] = {{0.5, 0.5, 1}, {-1, 0.2, 1}, {0.3, -0.8, 0.5}, {0, 0, 1}};
        // All four lights are filled in whatever nLights is; list.count alone says how many are
        // used, so nLights must not exceed 4.
        for (int l = 0; l < 4; ++l) lights[l] = {{pos[l][0], pos[l][1], pos[l][2]}, &white, l % 2};
        list.count = nLights;
    }
    const double *vertex(int i, int j) const { return &v[3 * (size_t(j) * (k + 1) + i)]; }
    // Gathers the corners that idx names as (i, j) pairs from the six-double entries of pn.
    void geometry(LitGeometry &g, const int idx[3][2]) const {
        for (int c = 0; c < 3; ++c) {
            const double *q = &pn[6 * (size_t(idx[c][1]) * (k + 1) + idx[c][0])];
            std::memcpy(g.positions[c], q, sizeof g.positions[c]);
            std::memcpy(g.normals[c], q + 3, sizeof g.normals[c]);
        }
        // The face normal is the first corner's normal, not one worked out from the triangle. Both
        // triangles of a quad start at (i, j) and so get the same one.
        std::memcpy(g.faceNormal, g.normals[0], sizeof g.faceNormal);
    }
};

void LitTriangles(benchmark::State &state) {
    const int k = static_cast<int>(state.range(0));
    const int w = 560, h = 420;
    rbench::Device d(w, h);
    LitMesh mesh(k, w, h, static_cast<int>(state.range(2)));
    mesh.material.lightingMode = static_cast<int>(state.range(1));
    for (auto _ : state) {
        d.clear();
        /* as a lit surface draws its faces */
        ZBLitBatch batch(d.rb);
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                const int t1[3][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}}, t2[3][2] = {{i, j}, {i + 1, j + 1}, {i, j + 1}};
                // The index depends on the column only and runs from 0 to 63 across the mesh: with
                // k = 50 the last column goes from 61.74 to 63.
                const double ia = 63.0 * i / k, ib = 63.0 * (i + 1) / k;
                LitGeometry g;
                mesh.geometry(g, t1);
                d.rb->LitTriangleIndexInterp(d.rb, mesh.vertex(i, j), mesh.vertex(i + 1, j), mesh.vertex(i + 1, j + 1),
                                             ia, ib, ib, &g, &mesh.material, &mesh.viewer, &mesh.list);
                mesh.geometry(g, t2);
                d.rb->LitTriangleIndexInterp(d.rb, mesh.vertex(i, j), mesh.vertex(i + 1, j + 1), mesh.vertex(i, j + 1),
                                             ia, ib, ia, &g, &mesh.material, &mesh.viewer, &mesh.list);
            }
        // Flushing inside the loop counts the batch's remaining work in the iteration that caused
        // it.
        batch.flush();
        benchmark::ClobberMemory();
    }
    rbench::rates(state, 2.0 * k * k, (w - 20.0) * (h - 20.0));
}
BENCHMARK(LitTriangles)
    ->ArgsProduct({{50, 200, 1000}, {kLightingFlat, kLightingGouraud, kLightingPhong}, {1, 4}})
    ->ArgNames({"k", "mode", "lights"})
    ->Unit(benchmark::kMillisecond);

void LitEdges(benchmark::State &state) {
    const int k = static_cast<int>(state.range(0));
    const int w = 560, h = 420;
    rbench::Device d(w, h);
    LitMesh mesh(k, w, h, static_cast<int>(state.range(2)));
    mesh.material.lightingMode = static_cast<int>(state.range(1));
    const double rgb[3] = {0.9, 0.6, 0.2};
    for (auto _ : state) {
        d.clear();
        // Only edges along the rows are drawn: k + 1 rows of k edges, so k = 50 gives 2550
        // segments.
        for (int j = 0; j <= k; ++j)
            for (int i = 0; i < k; ++i) {
                // An edge has two ends but geometry() fills three corners, so the second end is
                // given twice.
                const int e[3][2] = {{i, j}, {i + 1, j}, {i + 1, j}};
                LitGeometry g;
                mesh.geometry(g, e);
                d.rb->LitLine(d.rb, mesh.vertex(i, j), mesh.vertex(i + 1, j), rgb, 1, &g, &mesh.material,
                              &mesh.viewer, &mesh.list);
            }
        benchmark::ClobberMemory();
    }
    rbench::rates(state, 0, 0);
    state.counters["segments"] = double(k) * (k + 1);
}
BENCHMARK(LitEdges)
    ->ArgsProduct({{50, 200}, {kLightingFlat, kLightingGouraud, kLightingPhong}, {1, 4}})
    ->ArgNames({"k", "mode", "lights"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/* floor.cpp — the yardstick for the render benchmarks: a plain one-core
 * scanline rasteriser and a plain frame fill, written as simply as
 * possible and run in the same process as kd's own benchmarks' shapes.
 *
 * FloorMesh draws the k x k quad meshes of render_mesh.cpp (the same
 * vertices, 2 k^2 triangles over 560 x 420), depth-tested, flat or with a
 * colormap index interpolated per pixel into a 64-row packed palette.
 * FloorFrame does the work of a frame's clear and blit: fill the colour
 * and depth buffers, copy the colour buffer to a window image.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct Frame {
    int w, h;
    std::vector<uint32_t> colour, depth, window;
    Frame(int w, int h) : w(w), h(h), colour(size_t(w) * h), depth(size_t(w) * h), window(size_t(w) * h) {}
    void clear() {
        for (size_t i = 0; i < colour.size(); ++i) colour[i] = 0xFFFFFFu;
        for (size_t i = 0; i < depth.size(); ++i) depth[i] = 0x7FFFFFFFu;
    }
};

struct V {
    float x, y, z, c;
};

/* Rows whose centre the triangle covers; x and z and c linear along each
 * edge and across each row. */
template <bool kInterp>
void triangle(Frame &f, V a, V b, V c, uint32_t flat, const uint32_t *palette) {
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    if (c.y == a.y) return;
    const int y0 = std::max(0, int(std::ceil(a.y - 0.5f))), y1 = std::min(f.h, int(std::ceil(c.y - 0.5f)));
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        /* The long edge a -> c, and a -> b or b -> c. */
        const float t = (py - a.y) / (c.y - a.y);
        V l{a.x + (c.x - a.x) * t, 0, a.z + (c.z - a.z) * t, a.c + (c.c - a.c) * t};
        V r;
        if (py < b.y) {
            const float s = (py - a.y) / (b.y - a.y);
            r = {a.x + (b.x - a.x) * s, 0, a.z + (b.z - a.z) * s, a.c + (b.c - a.c) * s};
        } else {
            const float s = (py - b.y) / (c.y - b.y);
            r = {b.x + (c.x - b.x) * s, 0, b.z + (c.z - b.z) * s, b.c + (c.c - b.c) * s};
        }
        if (l.x > r.x) std::swap(l, r);
        const int x0 = std::max(0, int(std::ceil(l.x - 0.5f))), x1 = std::min(f.w, int(std::ceil(r.x - 0.5f)));
        if (x1 <= x0) continue;
        const float dx = r.x - l.x;
        const float dz = (r.z - l.z) / dx, dc = (r.c - l.c) / dx;
        const float o = x0 + 0.5f - l.x;
        float z = l.z + dz * o, cc = l.c + dc * o;
        uint32_t *px = &f.colour[size_t(y) * f.w], *pz = &f.depth[size_t(y) * f.w];
        for (int x = x0; x < x1; ++x) {
            const uint32_t zi = uint32_t(z);
            if (zi <= pz[x]) {
                pz[x] = zi;
                px[x] = kInterp ? palette[std::clamp(int(cc), 0, 63)] : flat;
            }
            z += dz;
            cc += dc;
        }
    }
}

void FloorMesh(benchmark::State &state) {
    const int k = static_cast<int>(state.range(0));
    const bool interp = state.range(1) != 0;
    const int w = 560, h = 420;
    Frame f(w, h);
    std::vector<V> v(size_t(k + 1) * (k + 1));
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i)
            v[size_t(j) * (k + 1) + i] = {float(10 + (w - 20.0) * i / k), float(10 + (h - 20.0) * j / k),
                                          float(1e8 * (1.5 + std::sin(i * 0.1) * std::cos(j * 0.1))),
                                          float(63.0 * i / k)};
    uint32_t palette[64];
    for (int r = 0; r < 64; ++r) palette[r] = uint32_t(r * 4) << 16 | 0x80u << 8 | uint32_t(255 - r * 4);
    const uint32_t flat = 0x3399E6u;
    for (auto _ : state) {
        f.clear();
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                const size_t e = size_t(j) * (k + 1) + i;
                const V a = v[e], b = v[e + 1], c = v[e + k + 1], d = v[e + k + 2];
                if (interp) {
                    triangle<true>(f, a, b, d, flat, palette);
                    triangle<true>(f, a, d, c, flat, palette);
                } else {
                    triangle<false>(f, a, b, d, flat, palette);
                    triangle<false>(f, a, d, c, flat, palette);
                }
            }
        benchmark::DoNotOptimize(f.colour.data());
        benchmark::ClobberMemory();
    }
    using C = benchmark::Counter;
    state.counters["Mtriangles/s"] = C(2.0 * k * k * state.iterations() / 1e6, C::kIsRate);
}
BENCHMARK(FloorMesh)
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->ArgNames({"k", "interp"})
    ->Unit(benchmark::kMillisecond);

void FloorFrame(benchmark::State &state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Frame f(w, h);
    for (auto _ : state) {
        f.clear();
        std::memcpy(f.window.data(), f.colour.data(), f.colour.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(f.window.data());
        benchmark::ClobberMemory();
    }
    using C = benchmark::Counter;
    state.counters["Mpixels/s"] = C(double(w) * h * state.iterations() / 1e6, C::kIsRate);
}
BENCHMARK(FloorFrame)->Args({560, 420})->Args({1920, 1080});

}  // namespace

BENCHMARK_MAIN();

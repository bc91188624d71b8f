/* render_painter.cpp — the painter's depth ordering of 10^4 and 10^5
 * primitives: the faces of a waving mesh (neighbours overlap at shared
 * edges) and a scatter of small overlapping squares, with the counters of
 * pairs tested and constraints beside the time, so that growth can be read
 * against n log n plus the overlapping pairs. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/painters.h"

namespace {

struct Quads {
    std::vector<double> xyz; /* 4 vertices of 3 doubles per primitive */
    static SubobjPoly *poly(GObject *o, int part, void *) {
        const double *q = &static_cast<Quads *>(o->privateRecord)->xyz[12 * size_t(part)];
        SubobjPoly *p = newSubobjPoly(4);
        for (int k = 0; k < 4; ++k) {
            p->x[k] = q[3 * k];
            p->y[k] = q[3 * k + 1];
            p->z[k] = q[3 * k + 2];
        }
        return p;
    }
};

/* Mesh faces of a sqrt(n) x sqrt(n) surface, or n random squares. */
Quads makeScene(int n, bool mesh) {
    Quads s;
    s.xyz.reserve(12 * size_t(n));
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(0, 1);
    const int side = static_cast<int>(std::sqrt(double(n)));
    for (int p = 0; p < n; ++p) {
        double x, y, size;
        if (mesh) {
            x = 2.0 * (p % side);
            y = 2.0 * (p / side);
            size = 2.0;
        } else {
            x = u(rng) * 2000;
            y = u(rng) * 1500;
            size = 4 + 10 * u(rng);
        }
        const double z0 = 1e6 * (1.5 + std::sin(x * 0.01) * std::cos(y * 0.01));
        const double corners[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
        for (auto &c : corners) {
            s.xyz.push_back(c[0]);
            s.xyz.push_back(c[1]);
            s.xyz.push_back(z0 + c[0] * 7 - c[1] * 3);
        }
    }
    return s;
}

void PainterSort(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const bool mesh = state.range(1) == 0;
    Quads scene = makeScene(n, mesh);
    ClassMethods methods{};
    methods.getSubobjPoly = Quads::poly;
    GObject object{};
    object.methods = &methods;
    object.privateRecord = &scene;
    const PaintSortObject objects[1] = {{&object, nullptr}};
    std::vector<PaintPrimitive> base(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) base[p] = {0, -scene.xyz[12 * size_t(p) + 2], p};
    std::sort(base.begin(), base.end(), [](const PaintPrimitive &a, const PaintPrimitive &b) { return a.key > b.key; });
    std::vector<PaintPrimitive> records;
    for (auto _ : state) {
        state.PauseTiming();
        records = base;
        state.ResumeTiming();
        painter_SortPrimitives(records.data(), n, objects);
        benchmark::ClobberMemory();
    }
    const PainterSortStats s = painter_LastSortStats();
    state.counters["pairsTested"] = double(s.pairsTested);
    state.counters["constraints"] = double(s.constraints);
    state.counters["ns/primitive"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PainterSort)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"n", "scatter"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

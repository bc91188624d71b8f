/* render_bench_common.h — a true-colour device on its own window for the
 * render benchmarks, and the counters they report. */
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "render/render_buffer.h"
#include "wm.h"

namespace rbench {

// The render buffer is built on the window's colortable, so the destructor takes the buffer down
// before the window.
struct Device {
    Device(int width, int height) {
        window = wr_Create();
        wm_SetDrawableSize(window, width, height);
        ColortablePtr ct = wm_GetWindowColortable(window);
        std::vector<double> map(3 * 64);
        // The map is stored by column, 64 reds, then greens, then blues: entry 0 is (0, 0.5, 1)
        // and entry 63 is (1, 0.5, 0).
        for (int k = 0; k < 64; ++k) {
            map[k] = k / 63.0;
            map[k + 64] = 0.5;
            map[k + 128] = 1 - k / 63.0;
        }
        wm_SetColortableColormap(ct, map.data(), 64);
        rb = RenderBufferNewTrueColor(width, height, ct);
        rb->window = window;
    }
    ~Device() {
        rb->Destroy(rb);
        wr_Destroy(window);
    }
    void clear() {
        const double white[3] = {1, 1, 1};
        rb->ClearColor(rb, white);
        rb->ClearDepth(rb);
    }
    WindowPtr window;
    RenderBuffer *rb;
};

// Both amounts are per iteration; times the iteration count they give totals that kIsRate divides
// by the measured time. A zero leaves its counter out.
inline void rates(benchmark::State &state, double triangles, double pixels) {
    using C = benchmark::Counter;
    if (triangles > 0) state.counters["Mtriangles/s"] = C(triangles * state.iterations() / 1e6, C::kIsRate);
    if (pixels > 0) state.counters["Mpixels/s"] = C(pixels * state.iterations() / 1e6, C::kIsRate);
}

}  // namespace rbench

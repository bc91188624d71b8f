/* render_fixture.h — a render device of either kind on a window of its
 * own, with an eight-row colormap, and readers for its pixels and depths. */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/render_buffer.h"
#include "render/zb_raster.h"
#include "vx.h"
#include "ws.h"

namespace rtest {

/* Row k of the test colormap: red k / 7, green 0.5, blue 1 - k / 7. */
inline std::vector<double> testColormap(int m = 8) {
    std::vector<double> map(3 * m);
    for (int k = 0; k < m; ++k) {
        map[k] = m > 1 ? double(k) / (m - 1) : 0;
        map[k + m] = 0.5;
        map[k + 2 * m] = m > 1 ? 1.0 - double(k) / (m - 1) : 1;
    }
    return map;
}

inline uint32_t rgbPixel(double r, double g, double b) {
    return uint32_t(int(r * 255) & 0xFF) << 16 | uint32_t(int(g * 255) & 0xFF) << 8 | uint32_t(int(b * 255) & 0xFF);
}

class Device {
public:
    Device(int kind, int width, int height, int colormapRows = 8) {
        window = wr_Create();
        wm_SetDrawableSize(window, width, height);
        ct = wm_GetWindowColortable(window);
        std::vector<double> map = testColormap(colormapRows);
        wm_SetColortableColormap(ct, map.data(), colormapRows);
        rb = kind == kRenderBufferTrueColor ? RenderBufferNewTrueColor(width, height, ct)
                                            : RenderBufferNewIndexed(width, height, ct);
        rb->window = window;
        const double black[3] = {0, 0, 0};
        rb->ClearColor(rb, black);
        rb->ClearDepth(rb);
        background = rb->width && rb->height ? px(0, 0) : 0;
        zbPatternPhase32 = zbPatternPhase8 = 0;
        zbPerspective = 0;
    }
    ~Device() {
        if (rb) rb->Destroy(rb);
        wr_Destroy(window);
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    uint32_t px(int x, int y) const {
        size_t e = size_t(y) * rb->width + x;
        return rb->kind == kRenderBufferTrueColor ? rbPixels32(rb)[e] : rbPixels8(rb)[e];
    }
    uint32_t depth(int x, int y) const { return rb->depthBuffer[size_t(y) * rb->width + x]; }
    /* Drawn: a depth was written, or the pixel is no longer the clear colour. */
    bool drawn(int x, int y) const { return depth(x, y) != kZFar || px(x, y) != background; }
    int countDrawn() const {
        int n = 0;
        for (int y = 0; y < rb->height; ++y)
            for (int x = 0; x < rb->width; ++x) n += drawn(x, y);
        return n;
    }
    /* The drawn pixels of one row, as column numbers. */
    std::vector<int> rowPixels(int y) const {
        std::vector<int> cols;
        for (int x = 0; x < rb->width; ++x)
            if (drawn(x, y)) cols.push_back(x);
        return cols;
    }
    std::vector<int> colPixels(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < rb->height; ++y)
            if (drawn(x, y)) rows.push_back(y);
        return rows;
    }

    WindowPtr window = nullptr;
    ColortablePtr ct = nullptr;
    RenderBuffer *rb = nullptr;
    uint32_t background = 0;
};

inline std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

inline std::vector<int> concat(std::vector<int> a, const std::vector<int> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/* Quiet warnings and remember the last one. */
struct QuietWarnings {
    QuietWarnings() { vxSetWarningStream(nullptr); vxSetLastWarning("", ""); }
};

}  // namespace rtest

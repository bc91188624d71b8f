/* zb_common.h — small helpers every rasteriser of the z-buffer shares:
 * integer vertices, pixel packing, colormap and texel lookups, and the
 * branch-free depth-tested store. */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/render_buffer.h"

namespace zb {

/* An integer vertex: x and y truncated toward zero (saturating), the depth
 * truncated and then read as an unsigned 32-bit number, so that -2 becomes
 * a depth that never passes. */
struct IVertex {
    int x;
    int y;
    uint32_t z;
};

inline int toInt(double v) {
#if defined(__SSE2__)
    /* The conversion itself gives 0x80000000 only for NaN, for a value out
     * of range and for -2^31: every other value is already the answer. */
    const int r = _mm_cvttsd_si32(_mm_set_sd(v));
    if (r != INT32_MIN) return r;
#endif
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(v);
}

inline uint32_t toDepth(double z) {
    /* Truncate in 64 bits (saturating), keep the low 32 bits. */
    if (std::isnan(z)) return 0;
    int64_t t;
    if (z <= -9.2e18) t = INT64_MIN;
    else if (z >= 9.2e18) t = INT64_MAX;
    else t = static_cast<int64_t>(z);
    return static_cast<uint32_t>(t);
}

inline bool finite3(RBVertex v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

/* Depth plus an offset, held to 0 .. 2147483647. */
inline uint32_t offsetDepth(uint32_t z, double offset) {
    double v = static_cast<double>(z) + offset;
    if (v > 2147483647.0) return kZFar;
    if (!(v >= 0)) return 0;
    return static_cast<uint32_t>(v);
}

/* ---------------------------------------------------------------- packing */

/* Each component trunc(value x scale) AND 255, shifted; not clamped.  A
 * value whose product lies outside the int range is taken as saturated. */
inline uint32_t packPixel(double r, double g, double b, const TrueColorPixelInfo &f) {
    return (static_cast<uint32_t>(toInt(r * f.scale[0]) & 0xFF) << f.shift[0]) |
           (static_cast<uint32_t>(toInt(g * f.scale[1]) & 0xFF) << f.shift[1]) |
           (static_cast<uint32_t>(toInt(b * f.scale[2]) & 0xFF) << f.shift[2]);
}
inline double clamp01(double v) { return v > 1 ? 1 : (v > 0 ? v : 0); }
inline uint32_t packPixelValues(double r, double g, double b, const TrueColorPixelInfo &f) {
    return packPixel(clamp01(r), clamp01(g), clamp01(b), f);
}
inline uint32_t packPixelColor(const double *rgb, const TrueColorPixelInfo &f) {
    return packPixel(rgb[0], rgb[1], rgb[2], f);
}

/* -------------------------------------------------------- colormap lookup */

/* The device's colormap: m rows, column by column. */
struct Colormap {
    const double *map;
    int m;
};
inline Colormap colormapOf(RB rb) { return {wm_ColortableColormap(rb->colours), wm_ColortableRows(rb->colours)}; }

/* Row trunc(index), held to the colormap (an index outside it uses the
 * nearest end row; NaN uses row 0). */
inline int colormapRow(double index, int m) {
    /* toInt(index) held to 0 .. m - 1, with the saturation folded into the
     * holding: NaN and values below 0 give row 0, and so does every index
     * of an empty colormap. */
    if (!(index >= 0)) return 0;
    if (index >= m) return m > 1 ? m - 1 : 0;
    return static_cast<int>(index);
}
/* The colour of a row; black when the colormap is empty. */
inline void colormapColor(const Colormap &cm, int k, double rgb[3]) {
    if (cm.m <= 0 || !cm.map) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    rgb[0] = cm.map[k];
    rgb[1] = cm.map[k + cm.m];
    rgb[2] = cm.map[k + 2 * cm.m];
}
inline void indexColor(RB rb, double index, double rgb[3]) {
    Colormap cm = colormapOf(rb);
    colormapColor(cm, colormapRow(index, cm.m), rgb);
}

/* The byte an index slot of the colour-index device writes: the low eight
 * bits of trunc(index). */
inline uint8_t indexByte(double index) { return static_cast<uint8_t>(toInt(index) & 0xFF); }

/* ----------------------------------------------------- depth-tested store */

/* if (z <= depth[i]) { depth[i] = z; pixel[i] = value; } without a branch. */
template <typename Pixel>
inline void depthStore(Pixel *pixel, uint32_t *depth, uint32_t z, Pixel value) {
    uint32_t d = *depth;
    bool pass = z <= d;
    *depth = pass ? z : d;
    *pixel = pass ? value : *pixel;
}

/* ------------------------------------------------------------ block fill */

/* n words of value: 64 bytes a step through 16-byte stores (whatever the
 * optimisation level), then the tail. */
inline void fillWords(uint32_t *p, size_t n, uint32_t value) {
    typedef uint32_t Words4 __attribute__((vector_size(16), aligned(4), may_alias));
    const Words4 w = {value, value, value, value};
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Words4 *q = reinterpret_cast<Words4 *>(p + i);
        q[0] = w;
        q[1] = w;
        q[2] = w;
        q[3] = w;
    }
    for (; i < n; ++i) p[i] = value;
}

/* The Point slots' pixel: v within the buffer (not the clip), position
 * truncated, depth-tested. */
template <typename Pixel>
inline void pointStore(RB rb, RBVertex v, Pixel value) {
    if (!v || !(v[0] >= 0 && v[0] < rb->width && v[1] >= 0 && v[1] < rb->height)) return;
    const int x = toInt(v[0]), y = toInt(v[1]);
    if (x < 0 || y < 0 || x >= rb->width || y >= rb->height) return;
    const size_t e = static_cast<size_t>(y) * rb->width + x;
    depthStore(static_cast<Pixel *>(rb->colourBuffer) + e, rb->depthBuffer + e, toDepth(v[2]), value);
}

/* depthStore over pixels 0 .. 4m - 1 of a run with depths z + k x step
 * (wrapping as the scalar steps do), four at a time; returns 4m, the
 * pixels done. */
inline int depthStoreRun4(uint32_t *pixel, uint32_t *depth, int n, uint32_t z, uint32_t step, uint32_t value) {
    typedef uint32_t Words4 __attribute__((vector_size(16)));
    Words4 zs = {z, z + step, z + 2 * step, z + 3 * step};
    const Words4 step4 = {4 * step, 4 * step, 4 * step, 4 * step}, v = {value, value, value, value};
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        Words4 d, p;
        std::memcpy(&d, depth + k, sizeof d);
        std::memcpy(&p, pixel + k, sizeof p);
        const auto pass = zs <= d;
        d = pass ? zs : d;
        p = pass ? v : p;
        std::memcpy(depth + k, &d, sizeof d);
        std::memcpy(pixel + k, &p, sizeof p);
        zs += step4;
    }
    return k;
}

/* Line widths count their low 16 bits, signed. */
inline double lineWidth(int width) { return static_cast<double>(static_cast<int16_t>(width & 0xFFFF)); }

}  // namespace zb

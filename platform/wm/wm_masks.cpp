/* wm_masks.cpp — polygon coverage masks: the bounding rectangle, the mask
 * bytes (bottom row first, rows padded to four bytes) and the values
 * interpolated over the polygon. */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "wm.h"

namespace {

// Turns an integer polygon into a byte mask and, optionally, a value per pixel interpolated from
// its vertices. AllocatePolygonPixmap measures the bounding box and hands out zeroed buffers,
// FillInterpPoly scan-converts into them, and FreePolygonPixmap releases them. Filler and buffers
// must agree on one layout: rect is {top, left, bottom, right}, all inclusive, and both arrays
// share the same padded pitch. The filler also accepts a rect smaller than the polygon and drops
// what falls outside it.
int pitch_of(const int rect[4]) { return (rect[3] - rect[1] + 4) & ~3; }

}  // namespace

bool AllocatePolygonPixmap(const int *points, int n, int rect[4], double **values, uint8_t **mask) {
    if (values) *values = nullptr;
    if (mask) *mask = nullptr;
    if (!points || n < 1 || !rect) return false;
    long long top = LLONG_MAX, left = LLONG_MAX, bottom = LLONG_MIN, right = LLONG_MIN;
    for (int i = 0; i < n; ++i) {
        left = std::min<long long>(left, points[2 * i]);
        right = std::max<long long>(right, points[2 * i]);
        top = std::min<long long>(top, points[2 * i + 1]);
        bottom = std::max<long long>(bottom, points[2 * i + 1]);
    }
    // Both ends are inclusive, so the width is right - left + 1, rounded up to a multiple of four:
    // columns 0 to 3 give 7 & ~3 = 4, columns 0 to 4 give 8. The 64-bit type keeps extreme
    // coordinates from overflowing before the size check.
    long long h = bottom - top + 1, pitch = (right - left + 4) & ~3LL;
    /* Masks far larger than any window are refused rather than attempted. */
    if (h <= 0 || pitch <= 0 || h > (1 << 20) || pitch > (1 << 20) || h * pitch > (1LL << 28)) return false;
    rect[0] = static_cast<int>(top);
    rect[1] = static_cast<int>(left);
    rect[2] = static_cast<int>(bottom);
    rect[3] = static_cast<int>(right);
    size_t cells = static_cast<size_t>(h * pitch);
    // Zeroed memory matters because the filler writes only covered pixels.
    uint8_t *m = static_cast<uint8_t *>(std::calloc(cells, 1));
    double *v = static_cast<double *>(std::calloc(cells, sizeof(double)));
    if (!m || !v) {
        std::free(m);
        std::free(v);
        return false;
    }
    // Ownership passes to the caller; a buffer nobody asked for is freed here.
    if (mask) *mask = m; else std::free(m);
    if (values) *values = v; else std::free(v);
    return true;
}

void FreePolygonPixmap(double *values, uint8_t *mask) {
    std::free(values);
    std::free(mask);
}

void FillInterpPoly(const int *points, int n, const double *vertexValues, const int rect[4], double *values,
                    uint8_t *mask) {
    if (!points || n < 1 || !rect || !mask) return;
    const int top = rect[0], left = rect[1], bottom = rect[2], right = rect[3];
    const int h = bottom - top + 1, pitch = pitch_of(rect);
    if (h <= 0 || pitch <= 0) return;
    auto value_of = [&](int i) { return vertexValues ? vertexValues[i] : 0.0; };
    auto set = [&](int x, int y, double v) {
        if (x < left || x > right || y < top || y > bottom) return;
        // Row 0 is the bottom one: with bottom = 9, y = 9 lands in row 0 and y = 7 in row 2.
        size_t k = static_cast<size_t>(bottom - y) * pitch + (x - left);
        mask[k] = 1;
        if (values) values[k] = v;
    };
    struct Cross {
        double x, v;
    };
    std::vector<Cross> cross;
    for (int y = top; y <= bottom; ++y) {
        cross.clear();
        for (int i = 0; i < n; ++i) {
            // The last vertex joins the first, so the caller need not repeat it.
            int j = (i + 1) % n;
            double x0 = points[2 * i], y0 = points[2 * i + 1], x1 = points[2 * j], y1 = points[2 * j + 1];
            double v0 = value_of(i), v1 = value_of(j);
            if (y0 == y1) {
                /* A horizontal edge on this row is outline. */
                if (y0 == y) {
                    int a = static_cast<int>(std::min(x0, x1)), b = static_cast<int>(std::max(x0, x1));
                    for (int x = a; x <= b; ++x) set(x, y, x1 == x0 ? v0 : v0 + (v1 - v0) * (x - x0) / (x1 - x0));
                }
                continue;
            }
            double ylo = std::min(y0, y1), yhi = std::max(y0, y1);
            if (y < ylo || y > yhi) continue;
            // Horizontal edges have already been skipped, so the divisor is never zero.
            double t = (y - y0) / (y1 - y0);
            double x = x0 + (x1 - x0) * t, v = v0 + (v1 - v0) * t;
            /* Outline points that fall on a pixel. */
            if (x == std::floor(x)) set(static_cast<int>(x), y, v);
            /* Crossings for the even-odd fill: an edge counts on [ylo, yhi). */
            if (y < yhi) cross.push_back({x, v});
        }
        // Each value travels with its x, so sorting keeps the pairs intact for the interpolation
        // below.
        std::sort(cross.begin(), cross.end(), [](const Cross &a, const Cross &b) { return a.x < b.x; });
        for (size_t k = 0; k + 1 < cross.size(); k += 2) {
            const Cross &a = cross[k], &b = cross[k + 1];
            // Only whole pixels between the crossings are filled: 1.5 and 4.25 give 2 to 4.
            int xa = static_cast<int>(std::ceil(a.x)), xb = static_cast<int>(std::floor(b.x));
            xa = std::max(xa, left);
            xb = std::min(xb, right);
            for (int x = xa; x <= xb; ++x) set(x, y, b.x == a.x ? a.v : a.v + (b.v - a.v) * (x - a.x) / (b.x - a.x));
        }
    }
}

/* wm_markers.cpp — marker outlines and marker hit tests of the window
 * manager: the polygon of each polygon marker in the order the drawers
 * fill it, whether a pixel lies in a polygon, and whether a click lies in
 * the area a marker claims.
 */
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "wm.h"

namespace {

/* Inner radius of the stars as a fraction of the tip radius. */
constexpr double kPentagramInner = 0.382;
constexpr double kHexagramInner = 0.577;

void put(WMMarkerPoly *out, int x, int y) {
    out->points[2 * out->count] = x;
    out->points[2 * out->count + 1] = y;
    ++out->count;
}

/* A star of `tips` points about (x, y): P0 the top tip, then inner
 * vertices and tips in turn, clockwise on the screen. */
void star(WMMarkerPoly *out, int tips, double inner, int s, int x, int y) {
    for (int k = 0; k < 2 * tips; ++k) {
        const double a = -M_PI / 2 + k * M_PI / tips;
        const double r = (k % 2) ? s * inner : s;
        put(out, x + static_cast<int>(std::lround(r * std::cos(a))), y + static_cast<int>(std::lround(r * std::sin(a))));
    }
}

}  // namespace

void geoGetMarkerPoly(int marker, int s, int x, int y, WMMarkerPoly *out) {
    if (!out) return;
    out->count = 0;
    if (s < 0) s = 0;
    switch (marker) {
    case 5: /* square */
        put(out, x - s, y - s), put(out, x + s, y - s), put(out, x + s, y + s), put(out, x - s, y + s);
        break;
    case 6: /* diamond */
        put(out, x, y - s), put(out, x + s, y), put(out, x, y + s), put(out, x - s, y);
        break;
    case 7: /* v */
        put(out, x - s, y - s), put(out, x + s, y - s), put(out, x, y + s);
        break;
    case 8: /* ^ */
        put(out, x, y - s), put(out, x + s, y + s), put(out, x - s, y + s);
        break;
    case 9: /* > */
        put(out, x - s, y - s), put(out, x + s, y), put(out, x - s, y + s);
        break;
    case 10: /* < */
        put(out, x + s, y - s), put(out, x + s, y + s), put(out, x - s, y);
        break;
    case 11: star(out, 5, kPentagramInner, s, x, y); break;
    case 12: star(out, 6, kHexagramInner, s, x, y); break;
    default: break;
    }
}

bool geoPtInPolygon(const int *points, int n, int x, int y) {
    if (!points || n < 3) return false;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const long long xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
        /* On an edge counts as inside, as the fillers draw their outlines. */
        const long long cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
        if (cross == 0 && std::min(xi, xj) <= x && x <= std::max(xi, xj) && std::min(yi, yj) <= y &&
            y <= std::max(yi, yj))
            return true;
        if ((yi > y) != (yj > y)) {
            /* x of the edge at row y, compared without division */
            const long long lhs = (x - xi) * (yj - yi), rhs = (xj - xi) * (y - yi);
            if ((yj > yi) ? lhs < rhs : lhs > rhs) inside = !inside;
        }
    }
    return inside;
}

bool geoIsPtInMarkerTerritory(WindowPtr w, int px, int py, int marker, int markerSize, int lineWidth, int cx,
                              int cy) {
    if (marker < 0 || marker >= 13) return false;
    const double ppp = w ? wm_PixelsPerPoint(w) : 1.0;
    /* The marker's half size, grown by half its outline and a pixel of
     * slack so that a click on the outline itself hits. */
    const int s = static_cast<int>(ppp * std::max(markerSize, 0) * 0.5);
    const int t = static_cast<int>(ppp * std::max(lineWidth, 0) * 0.5) + 1;
    const long long dx = static_cast<long long>(px) - cx, dy = static_cast<long long>(py) - cy;
    switch (marker) {
    case 1: { /* o */
        const long long r = s + t;
        return dx * dx + dy * dy <= r * r;
    }
    case 0:
    case 2:
    case 3:
    case 4: return std::llabs(dx) <= s + t && std::llabs(dy) <= s + t;
    default: {
        WMMarkerPoly poly;
        geoGetMarkerPoly(marker, s + t, cx, cy, &poly);
        return geoPtInPolygon(poly.points, poly.count, px, py);
    }
    }
}

/* wm_paint.cpp — the painter's primitives of the headless window manager:
 * the pen, filled, interpolated and textured polygons, styled wide lines,
 * markers and clip regions, drawn into the window's bitmap, and the call
 * log that records them in order.
 *
 * Divisions: the call log; regions; the canvas; polygons; lines; markers.
 */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "wm.h"
#include "wm_internal.h"

/* ============================================================= the call log */

namespace {

bool g_logOn = false;
std::vector<std::string> g_log;

std::string pointText(const int *points, int n) {
    std::string s;
    char buf[48];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%s%d,%d", i ? " " : "", points[2 * i], points[2 * i + 1]);
        s += buf;
    }
    return s;
}

std::string valueText(const double *values, int n) {
    std::string s;
    char buf[40];
    for (int i = 0; i < n && values; ++i) {
        std::snprintf(buf, sizeof buf, "%s%g", i ? " " : "", values[i]);
        s += buf;
    }
    return s;
}

std::string colourText(ColorPtr c) {
    if (!c) return "none";
    char buf[80];
    std::snprintf(buf, sizeof buf, "%g %g %g", c->rgb[0], c->rgb[1], c->rgb[2]);
    return buf;
}

bool pointsUsable(const WMPointList *p) { return p && p->points && p->count > 0; }

}  // namespace

void wmLogCall(const char *fmt, ...) {
    if (!g_logOn) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    g_log.emplace_back(buf);
}

bool wmLogOn() { return g_logOn; }
void wm_CallLogEnable(bool on) { g_logOn = on; }
void wm_CallLogClear() { g_log.clear(); }
int wm_CallLogCount() { return static_cast<int>(g_log.size()); }
const char *wm_CallLogEntry(int i) { return i >= 0 && i < wm_CallLogCount() ? g_log[i].c_str() : nullptr; }

/* ================================================================ regions */

WMRegion *wm_CreateClipRegion(WindowPtr) {
    wmLogCall("wm_CreateClipRegion");
    return new WMRegion{};
}

void wm_DestroyClipRegion(WindowPtr, WMRegion *region) {
    wmLogCall("wm_DestroyClipRegion");
    delete region;
}

namespace {

bool emptyRect(const Rect &r) { return r.top >= r.bottom || r.left >= r.right; }

void addRect(WMRegion *into, const Rect &r) {
    if (emptyRect(r)) return;
    if (into->rects.empty()) {
        if (emptyRect(into->box)) {
            into->box = r;
            return;
        }
        into->rects.push_back(into->box);
    }
    into->rects.push_back(r);
    into->box = {std::min(into->box.top, r.top), std::min(into->box.left, r.left),
                 std::max(into->box.bottom, r.bottom), std::max(into->box.right, r.right)};
}

}  // namespace

void wm_UnionRegions(WMRegion *into, const WMRegion *other) {
    wmLogCall("wm_UnionRegions");
    if (!into || !other) return;
    if (other->rects.empty()) {
        addRect(into, other->box);
        return;
    }
    const std::vector<Rect> rects = other->rects; /* other may be into */
    for (const Rect &r : rects) addRect(into, r);
}

void wm_UnionRectRegion(WMRegion *into, const Rect *rect) {
    if (rect) wmLogCall("wm_UnionRectRegion %d,%d,%d,%d", rect->top, rect->left, rect->bottom, rect->right);
    if (into && rect) addRect(into, *rect);
}

bool wm_RegionContains(const WMRegion *region, int x, int y) {
    if (!region) return false;
    auto in = [&](const Rect &r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    if (region->rects.empty()) return in(region->box);
    for (const Rect &r : region->rects)
        if (in(r)) return true;
    return false;
}

/* ============================================================= the canvas */

namespace {

uint32_t packColour(const double rgb[3]) { return wmPackColour(rgb); }
}  // namespace

uint32_t wmPackColour(const double rgb[3]) {
    uint32_t p = 0;
    for (int c = 0; c < 3; ++c) {
        double v = rgb[c];
        int b = !(v > 0) ? 0 : (v >= 1 ? 255 : static_cast<int>(v * 255.0));
        p |= static_cast<uint32_t>(b) << (16 - 8 * c);
    }
    return p;
}

namespace {

/* Where the primitives may draw: the window's bitmap, cut to the window
 * and to its clip region. */
struct Canvas {
    WMWindowDrawing *d;
    explicit Canvas(WindowPtr w) : d(wmDrawing(w)) {}
    explicit operator bool() const { return d && d->width > 0 && d->height > 0; }
    Rect bounds() const { return {0, 0, d->height, d->width}; }
    bool visible(int x, int y) const {
        if (x < 0 || y < 0 || x >= d->width || y >= d->height) return false;
        return !d->hasClip || wm_RegionContains(&d->clip, x, y);
    }
    void plot(int x, int y, uint32_t p) const {
        if (!visible(x, y)) return;
        uint32_t &dst = d->pixels[static_cast<size_t>(y) * d->width + x];
        dst = d->xorMode ? dst ^ p ^ d->xorBase : p;
    }
    /* Whether every pixel of rect {top, left, bottom, right} (inclusive),
     * on the window, is visible: one rectangle of the clip holds it. */
    bool allVisible(const int rect[4]) const {
        if (!d->hasClip) return true;
        auto holds = [&](const Rect &r) {
            return rect[1] >= r.left && rect[3] < r.right && rect[0] >= r.top && rect[2] < r.bottom;
        };
        if (d->clip.rects.empty()) return holds(d->clip.box);
        return std::any_of(d->clip.rects.begin(), d->clip.rects.end(), holds);
    }
};

/* Colormap row trunc(value), held to the rows, as a pixel. */
uint32_t colormapPixel(ColortablePtr ct, double value) {
    const int m = wm_ColortableRows(ct);
    const double *map = wm_ColortableColormap(ct);
    if (m <= 0 || !map) return 0;
    int k = 0;
    if (!std::isnan(value)) k = value <= 0 ? 0 : (value >= m - 1 ? m - 1 : static_cast<int>(value));
    const double rgb[3] = {map[k], map[k + m], map[k + 2 * m]};
    return packColour(rgb);
}

int toCoord(double v) {
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(std::lround(v));
}

}  // namespace

/* =============================================================== polygons */

namespace {

/* The polygon's bounding box cut to the window, {top, left, bottom,
 * right}; false when nothing of it is on the window. */
bool polygonRect(const Canvas &cv, const int *points, int n, int rect[4]) {
    long long top = points[1], left = points[0], bottom = points[1], right = points[0];
    for (int i = 1; i < n; ++i) {
        left = std::min<long long>(left, points[2 * i]);
        right = std::max<long long>(right, points[2 * i]);
        top = std::min<long long>(top, points[2 * i + 1]);
        bottom = std::max<long long>(bottom, points[2 * i + 1]);
    }
    /* Only the part on the window is worked out. */
    left = std::max<long long>(left, 0);
    top = std::max<long long>(top, 0);
    right = std::min<long long>(right, cv.d->width - 1);
    bottom = std::min<long long>(bottom, cv.d->height - 1);
    if (left > right || top > bottom) return false;
    rect[0] = int(top), rect[1] = int(left), rect[2] = int(bottom), rect[3] = int(right);
    return true;
}

/* The pixels of a polygon within the window (outline included, even-odd
 * inside), with up to two per-vertex values interpolated over it;
 * fn(x, y, value0, value1) at each. */
template <typename Fn>
void eachPolygonPixel(const Canvas &cv, const int *points, int n, const double *v0, const double *v1, Fn &&fn) {
    int rect[4];
    if (!polygonRect(cv, points, n, rect)) return;
    const int h = rect[2] - rect[0] + 1, pitch = (rect[3] - rect[1] + 4) & ~3;
    std::vector<uint8_t> mask(static_cast<size_t>(h) * pitch);
    std::vector<double> a(mask.size()), b(v1 ? mask.size() : 0);
    FillInterpPoly(points, n, v0, rect, a.data(), mask.data());
    if (v1) {
        std::vector<uint8_t> scratch(mask.size());
        FillInterpPoly(points, n, v1, rect, b.data(), scratch.data());
    }
    for (int r = 0; r < h; ++r) {
        const int y = rect[2] - r; /* mask rows run bottom first */
        for (int x = rect[1]; x <= rect[3]; ++x) {
            const size_t k = static_cast<size_t>(r) * pitch + (x - rect[1]);
            if (mask[k]) fn(x, y, a[k], v1 ? b[k] : 0.0);
        }
    }
}

/* The pixels FillInterpPoly marks for a polygon within rect, row by row
 * with the same arithmetic but without its mask and value arrays: each is
 * handed to plot(x, y) at least once (a pixel of the outline and of a span
 * may come twice), which is all a flat fill needs. */
template <typename Plot>
void eachFlatPolygonPixel(const int *points, int n, const int rect[4], Plot &&plot) {
    const int top = rect[0], left = rect[1], bottom = rect[2], right = rect[3];
    constexpr int kInline = 16;
    double inlineCross[kInline];
    std::vector<double> heapCross;
    double *cross = n <= kInline ? inlineCross : (heapCross.resize(static_cast<size_t>(n)), heapCross.data());
    auto run = [&](int a, int b, int y) {
        for (int x = std::max(a, left), last = std::min(b, right); x <= last; ++x) plot(x, y);
    };
    for (int y = top; y <= bottom; ++y) {
        int crossings = 0;
        for (int i = 0; i < n; ++i) {
            const int j = i + 1 == n ? 0 : i + 1;
            const double x0 = points[2 * i], y0 = points[2 * i + 1], x1 = points[2 * j], y1 = points[2 * j + 1];
            if (y0 == y1) {
                /* A horizontal edge on this row is outline. */
                if (y0 == y) run(static_cast<int>(std::min(x0, x1)), static_cast<int>(std::max(x0, x1)), y);
                continue;
            }
            const double ylo = std::min(y0, y1), yhi = std::max(y0, y1);
            if (y < ylo || y > yhi) continue;
            const double t = (y - y0) / (y1 - y0);
            const double x = x0 + (x1 - x0) * t;
            if (x == std::floor(x)) run(static_cast<int>(x), static_cast<int>(x), y);
            if (y < yhi) cross[crossings++] = x;
        }
        std::sort(cross, cross + crossings);
        for (int k = 0; k + 1 < crossings; k += 2)
            run(static_cast<int>(std::ceil(cross[k])), static_cast<int>(std::floor(cross[k + 1])), y);
    }
}

/* A texel of the texture as a pixel. */
uint32_t texelPixel(ColortablePtr ct, const void *data, const WMTextureShape &s, double u, double v) {
    const int col = std::clamp(std::isnan(u) ? 0 : static_cast<int>(std::max(-1.0, std::min(u, 1e9))), 0, s.cols - 1);
    const int row = std::clamp(std::isnan(v) ? 0 : static_cast<int>(std::max(-1.0, std::min(v, 1e9))), 0, s.rows - 1);
    const size_t plane = static_cast<size_t>(s.rows) * s.cols;
    auto at = [&](size_t p) -> double {
        const size_t k = p * plane + static_cast<size_t>(col) * s.rows + row;
        switch (s.typeCode) {
        case 1: return static_cast<const uint8_t *>(data)[k];
        case 2: return static_cast<const uint16_t *>(data)[k];
        default: return static_cast<const double *>(data)[k];
        }
    };
    if (s.srcFlag == 0) return colormapPixel(ct, s.typeCode == 0 ? at(0) - 1 : at(0));
    const double scale = s.typeCode == 1 ? 255.0 : (s.typeCode == 2 ? 65535.0 : 1.0);
    const double rgb[3] = {at(0) / scale, at(1) / scale, at(2) / scale};
    return packColour(rgb);
}

}  // namespace

void wm_PaintPoly(WindowPtr w, const WMPointList *pts, int, int) {
    if (!pointsUsable(pts)) return;
    if (wmLogOn()) wmLogCall("wm_PaintPoly %d: %s", pts->count, pointText(pts->points, pts->count).c_str());
    Canvas cv(w);
    if (!cv || !cv.d->hasForeground) return;
    const uint32_t p = packColour(cv.d->foreground);
    if (!cv.d->xorMode) {
        /* Plotting a pixel twice leaves it as once, so no mask is needed. */
        int rect[4];
        if (!polygonRect(cv, pts->points, pts->count, rect)) return;
        if (cv.allVisible(rect)) {
            /* A polygon wholly inside the clip, as most are, is written
             * without a test per pixel. */
            uint32_t *pixels = cv.d->pixels.data();
            const size_t width = static_cast<size_t>(cv.d->width);
            eachFlatPolygonPixel(pts->points, pts->count, rect,
                                 [&](int x, int y) { pixels[static_cast<size_t>(y) * width + x] = p; });
        } else {
            eachFlatPolygonPixel(pts->points, pts->count, rect, [&](int x, int y) { cv.plot(x, y, p); });
        }
        return;
    }
    eachPolygonPixel(cv, pts->points, pts->count, nullptr, nullptr, [&](int x, int y, double, double) { cv.plot(x, y, p); });
}

void wm_FillInterpPoly(WindowPtr w, const WMPointList *pts, const double *values, ColortablePtr ct) {
    if (!pointsUsable(pts) || !values) return;
    if (wmLogOn()) wmLogCall("wm_FillInterpPoly %d: %s; %s", pts->count, pointText(pts->points, pts->count).c_str(),
              valueText(values, pts->count).c_str());
    Canvas cv(w);
    if (!cv) return;
    eachPolygonPixel(cv, pts->points, pts->count, values, nullptr,
                     [&](int x, int y, double v, double) { cv.plot(x, y, colormapPixel(ct, v)); });
}

void wm_WarpTriangle(WindowPtr w, const WMPointList *pts, ColortablePtr ct, const void *data,
                     const WMTextureShape *shape, const double tex[6], int) {
    if (!pointsUsable(pts) || pts->count != 3 || !tex) return;
    if (wmLogOn()) wmLogCall("wm_WarpTriangle 3: %s; %s", pointText(pts->points, 3).c_str(), valueText(tex, 6).c_str());
    Canvas cv(w);
    if (!cv || !data || !shape || shape->rows <= 0 || shape->cols <= 0) return;
    const double u[3] = {tex[0], tex[2], tex[4]}, v[3] = {tex[1], tex[3], tex[5]};
    eachPolygonPixel(cv, pts->points, 3, u, v,
                     [&](int x, int y, double uu, double vv) { cv.plot(x, y, texelPixel(ct, data, *shape, uu, vv)); });
}

/* ================================================================= shapes */

namespace {

/* The rows of a rectangle (bottom and right exclusive) whose corners are
 * quarters of an ovalWidth x ovalHeight ellipse: for each row, the first
 * and last pixel whose centre lies inside.  Corner ovals larger than the
 * rectangle are cut to it; an oval of the rectangle's size is an ellipse. */
struct RoundRectRows {
    int top = 0, bottom = 0;
    std::vector<int> first, last;

    RoundRectRows(const Rect &r, int ovalWidth, int ovalHeight) {
        if (r.right <= r.left || r.bottom <= r.top) return;
        top = r.top, bottom = r.bottom;
        const double a = std::clamp(ovalWidth, 0, r.right - r.left) / 2.0;
        const double b = std::clamp(ovalHeight, 0, r.bottom - r.top) / 2.0;
        first.resize(static_cast<size_t>(bottom - top));
        last.resize(first.size());
        for (int y = top; y < bottom; ++y) {
            const double yc = y + 0.5;
            double dy = 0;
            if (yc < top + b) dy = top + b - yc;
            else if (yc > bottom - b) dy = yc - (bottom - b);
            const double dx = dy > 0 ? a * std::sqrt(std::max(0.0, 1 - (dy / b) * (dy / b))) : a;
            const double xl = r.left + a - dx, xr = r.right - a + dx;
            first[y - top] = static_cast<int>(std::ceil(xl - 0.5));
            last[y - top] = std::max(first[y - top], static_cast<int>(std::floor(xr - 0.5)));
        }
    }
    bool empty() const { return first.empty(); }
};

void paintRows(WindowPtr w, const RoundRectRows &rows) {
    Canvas cv(w);
    if (!cv || !cv.d->hasForeground || rows.empty()) return;
    const uint32_t p = packColour(cv.d->foreground);
    const int y0 = std::max(rows.top, 0), y1 = std::min(rows.bottom, cv.d->height);
    for (int y = y0; y < y1; ++y) {
        const int x0 = std::max(rows.first[y - rows.top], 0), x1 = std::min(rows.last[y - rows.top], cv.d->width - 1);
        for (int x = x0; x <= x1; ++x) cv.plot(x, y, p);
    }
}

/* The outline through the outermost pixel of each row, down the left side
 * and back up the right, drawn with the pen so that its width and type
 * hold as for any polyline. */
void frameRows(WindowPtr w, const RoundRectRows &rows) {
    if (rows.empty()) return;
    const int n = rows.bottom - rows.top;
    std::vector<int> xs, ys;
    xs.reserve(2 * static_cast<size_t>(n) + 1), ys.reserve(xs.capacity());
    for (int k = 0; k < n; ++k) xs.push_back(rows.first[k]), ys.push_back(rows.top + k);
    for (int k = n - 1; k >= 0; --k) xs.push_back(rows.last[k]), ys.push_back(rows.top + k);
    xs.push_back(xs.front()), ys.push_back(ys.front());
    wm_PolyLine(w, xs.data(), ys.data(), static_cast<int>(xs.size()));
}

void logShape(const char *name, const Rect *r, int ow, int oh) {
    wmLogCall("%s %d,%d,%d,%d %d,%d", name, r->top, r->left, r->bottom, r->right, ow, oh);
}

}  // namespace

void wm_PaintRect(WindowPtr w, const Rect *r) {
    if (!r) return;
    logShape("wm_PaintRect", r, 0, 0);
    paintRows(w, RoundRectRows(*r, 0, 0));
}

void wm_PaintRoundRect(WindowPtr w, const Rect *r, int ovalWidth, int ovalHeight) {
    if (!r) return;
    logShape("wm_PaintRoundRect", r, ovalWidth, ovalHeight);
    paintRows(w, RoundRectRows(*r, ovalWidth, ovalHeight));
}

void wm_FrameRoundRect(WindowPtr w, const Rect *r, int ovalWidth, int ovalHeight) {
    if (!r) return;
    logShape("wm_FrameRoundRect", r, ovalWidth, ovalHeight);
    frameRows(w, RoundRectRows(*r, ovalWidth, ovalHeight));
}

void wm_PaintOval(WindowPtr w, const Rect *r) {
    if (!r) return;
    logShape("wm_PaintOval", r, r->right - r->left, r->bottom - r->top);
    paintRows(w, RoundRectRows(*r, r->right - r->left, r->bottom - r->top));
}

void wm_FrameOval(WindowPtr w, const Rect *r) {
    if (!r) return;
    logShape("wm_FrameOval", r, r->right - r->left, r->bottom - r->top);
    frameRows(w, RoundRectRows(*r, r->right - r->left, r->bottom - r->top));
}

/* ================================================================== lines */

namespace {

/* Dash patterns by line type, in pixels on, off, on, off. */
struct Dashes {
    int n;
    int len[4];
};
const Dashes kDashes[] = {
    /* "-"  */ {0, {}},
    /* "--" */ {2, {6, 4}},
    /* ":"  */ {2, {1, 3}},
    /* "-." */ {4, {6, 3, 1, 3}},
};

bool dashOn(int type, int phase) {
    if (type < 1 || type > 3) return true;
    const Dashes &d = kDashes[type];
    int period = 0;
    for (int i = 0; i < d.n; ++i) period += d.len[i];
    int p = phase % period;
    for (int i = 0; i < d.n; ++i) {
        if (p < d.len[i]) return i % 2 == 0;
        p -= d.len[i];
    }
    return true;
}

/* One segment with the pen: a square brush of the pen's width at each
 * Bresenham pixel whose dash is on; colourAt(t) gives the pixel colour at
 * parameter t along the segment.  skipFirst leaves out the first pixel,
 * which the previous segment of a polyline drew. */
template <typename ColourAt>
void penSegment(const Canvas &cv, int x0, int y0, int x1, int y1, bool skipFirst, ColourAt &&colourAt) {
    WMWindowDrawing *d = cv.d;
    if (d->lineType == 4) return;
    const int side = std::max(1, static_cast<int>(std::lround(d->lineWidth)));
    const int lo = -(side - 1) / 2, hi = side / 2;
    /* Ends far off the window are first cut to it (grown by the brush), so
     * the walk never steps more pixels than the window spans; the dashes
     * skip what was cut before the first drawn pixel. */
    {
        const double L = -side - 1.0, T = -side - 1.0, R = d->width + side + 1.0, B = d->height + side + 1.0;
        if (x0 < L || x0 > R || y0 < T || y0 > B || x1 < L || x1 > R || y1 < T || y1 > B) {
            const double fx = x0, fy = y0, ddx = double(x1) - x0, ddy = double(y1) - y0;
            double t0 = 0, t1 = 1;
            const double pq[4][2] = {{-ddx, fx - L}, {ddx, R - fx}, {-ddy, fy - T}, {ddy, B - fy}};
            for (const auto &e : pq) {
                if (e[0] == 0) {
                    if (e[1] < 0) return;
                    continue;
                }
                const double t = e[1] / e[0];
                if (e[0] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
            }
            if (t0 > t1) return;
            const long long skipped = std::llround(t0 * std::max(std::fabs(ddx), std::fabs(ddy)));
            d->patternPhase = static_cast<int>((d->patternPhase + skipped) % 1000000);
            const int nx0 = static_cast<int>(std::lround(fx + t0 * ddx)), ny0 = static_cast<int>(std::lround(fy + t0 * ddy));
            x1 = static_cast<int>(std::lround(fx + t1 * ddx));
            y1 = static_cast<int>(std::lround(fy + t1 * ddy));
            skipFirst = skipFirst && t0 == 0;
            x0 = nx0;
            y0 = ny0;
        }
    }
    const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0), sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const long long steps = std::max(dx, dy);
    /* Pixels far off the window are stepped over without drawing; a
     * segment is never longer than the saturated 16-bit range allows. */
    long long err = dx - dy;
    long long x = x0, y = y0;
    for (long long i = 0; i <= steps; ++i) {
        if (!(skipFirst && i == 0)) {
            if (dashOn(d->lineType, d->patternPhase)) {
                const uint32_t p = colourAt(steps ? double(i) / steps : 0.0);
                if (x + hi >= 0 && y + hi >= 0 && x + lo < d->width && y + lo < d->height)
                    for (int by = lo; by <= hi; ++by)
                        for (int bx = lo; bx <= hi; ++bx) cv.plot(int(x + bx), int(y + by), p);
            }
            ++d->patternPhase;
        }
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

void wm_SetFGColorPtr(WindowPtr w, ColorPtr colour) {
    if (wmLogOn()) wmLogCall("wm_SetFGColorPtr %s", colourText(colour).c_str());
    if (WMWindowDrawing *d = wmDrawing(w)) {
        d->hasForeground = colour != nullptr;
        if (colour) std::copy(colour->rgb, colour->rgb + 3, d->foreground);
    }
}

void wm_SetLineWidth(WindowPtr w, double width) {
    if (g_logOn) wmLogCall("wm_SetLineWidth %g", width);
    if (WMWindowDrawing *d = wmDrawing(w)) d->lineWidth = std::isfinite(width) ? std::clamp(width, 1.0, 1000.0) : 1.0;
}

void wm_SetLineType(WindowPtr w, int type) {
    if (g_logOn) wmLogCall("wm_SetLineType %d", type);
    if (WMWindowDrawing *d = wmDrawing(w)) d->lineType = type;
}

void wm_SetLineJoin(WindowPtr w, int join) {
    wmLogCall("wm_SetLineJoin %d", join);
    if (WMWindowDrawing *d = wmDrawing(w)) d->lineJoin = join;
}

int wm_GetLineType(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    return d ? d->lineType : 0;
}

double wm_GetLineWidth(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    return d ? d->lineWidth : 1;
}

void wm_PolyLine(WindowPtr w, const int *xs, const int *ys, int n) {
    if (!xs || !ys || n <= 0) return;
    if (g_logOn) {
        std::vector<int> pts(2 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) pts[2 * i] = xs[i], pts[2 * i + 1] = ys[i];
        if (wmLogOn()) wmLogCall("wm_PolyLine %d: %s", n, pointText(pts.data(), n).c_str());
    }
    Canvas cv(w);
    if (!cv) return;
    cv.d->patternPhase = 0;
    cv.d->penX = xs[n - 1];
    cv.d->penY = ys[n - 1];
    if (!cv.d->hasForeground) return;
    const uint32_t p = packColour(cv.d->foreground);
    if (n == 1) penSegment(cv, xs[0], ys[0], xs[0], ys[0], false, [&](double) { return p; });
    for (int i = 0; i + 1 < n; ++i) penSegment(cv, xs[i], ys[i], xs[i + 1], ys[i + 1], i > 0, [&](double) { return p; });
}

void wm_MoveTo(WindowPtr w, int16_t x, int16_t y) {
    if (g_logOn) wmLogCall("wm_MoveTo %d,%d", x, y);
    if (WMWindowDrawing *d = wmDrawing(w)) {
        d->penX = x;
        d->penY = y;
        d->patternPhase = 0;
    }
}

void wm_LineTo(WindowPtr w, int16_t x, int16_t y) {
    if (g_logOn) wmLogCall("wm_LineTo %d,%d", x, y);
    Canvas cv(w);
    if (!cv) return;
    const int x0 = cv.d->penX, y0 = cv.d->penY;
    cv.d->penX = x;
    cv.d->penY = y;
    if (!cv.d->hasForeground) return;
    const uint32_t p = packColour(cv.d->foreground);
    /* A run of LineTo calls continues its dashes and shares its vertices. */
    penSegment(cv, x0, y0, x, y, cv.d->patternPhase > 0, [&](double) { return p; });
}

void wm_Point(WindowPtr w, int x, int y) {
    wmLogCall("wm_Point %d,%d", x, y);
    Canvas cv(w);
    if (!cv) return;
    cv.d->penX = x;
    cv.d->penY = y;
    cv.d->patternPhase = 0;
    if (!cv.d->hasForeground || cv.d->lineType == 4) return;
    const uint32_t p = packColour(cv.d->foreground);
    const int savedType = cv.d->lineType;
    cv.d->lineType = 0; /* a point is drawn whatever the dashes */
    penSegment(cv, x, y, x, y, false, [&](double) { return p; });
    cv.d->lineType = savedType;
}

void wm_PolyLineRP3(WindowPtr w, const double *xyz, int n) {
    if (!xyz || n <= 0) return;
    /* Truncation toward zero, held to the range a pixel can take. */
    auto coord = [](double v) { return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)); };
    if (g_logOn) {
        std::vector<int> pts(2 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) pts[2 * i] = coord(xyz[3 * i]), pts[2 * i + 1] = coord(xyz[3 * i + 1]);
        if (wmLogOn()) wmLogCall("wm_PolyLineRP3 %d: %s", n, pointText(pts.data(), n).c_str());
    }
    Canvas cv(w);
    if (!cv) return;
    cv.d->patternPhase = 0;
    cv.d->penX = coord(xyz[3 * (n - 1)]);
    cv.d->penY = coord(xyz[3 * (n - 1) + 1]);
    if (!cv.d->hasForeground) return;
    const uint32_t p = packColour(cv.d->foreground);
    auto colour = [&](double) { return p; };
    if (n == 1) penSegment(cv, coord(xyz[0]), coord(xyz[1]), coord(xyz[0]), coord(xyz[1]), false, colour);
    for (int i = 0; i + 1 < n; ++i)
        penSegment(cv, coord(xyz[3 * i]), coord(xyz[3 * i + 1]), coord(xyz[3 * i + 3]), coord(xyz[3 * i + 4]), i > 0,
                   colour);
}

void wm_DrawInterpPoly(WindowPtr w, const WMPointList *pts, const double *values, ColortablePtr ct) {
    if (!pointsUsable(pts) || !values) return;
    if (wmLogOn()) wmLogCall("wm_DrawInterpPoly %d: %s; %s", pts->count, pointText(pts->points, pts->count).c_str(),
              valueText(values, pts->count).c_str());
    Canvas cv(w);
    if (!cv) return;
    cv.d->patternPhase = 0;
    const int *p = pts->points;
    for (int i = 0; i + 1 < pts->count; ++i) {
        const double a = values[i], b = values[i + 1];
        penSegment(cv, p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], i > 0,
                   [&](double t) { return colormapPixel(ct, a + (b - a) * t); });
    }
}

/* ================================================================ markers */

namespace {

void setMarkerColour(WMWindowDrawing::MarkerColour &m, ColorPtr colour) {
    m.kind = colour ? 1 : 0;
    if (colour) std::copy(colour->rgb, colour->rgb + 3, m.rgb);
}

bool markerPixel(WindowPtr w, const WMWindowDrawing::MarkerColour &m, uint32_t *out) {
    if (m.kind == 0) return false;
    if (m.kind == 1) {
        *out = packColour(m.rgb);
    } else {
        double rgb[3];
        wm_PaletteColor(wm_GetWindowColortable(w), m.index, rgb);
        *out = packColour(rgb);
    }
    return true;
}

/* The outline of a circle marker about (0, 0) for radius r, y growing
 * down, in pixels: 24 points, made once for a run of markers of one size. */
constexpr int kCirclePoints = 24;
const int *circleOutline(double r) {
    static double madeFor = -1;
    static int outline[2 * kCirclePoints];
    if (r != madeFor) {
        for (int k = 0; k < kCirclePoints; ++k) {
            outline[2 * k] = toCoord(r * std::cos(k * M_PI / 12));
            outline[2 * k + 1] = toCoord(r * std::sin(k * M_PI / 12));
        }
        madeFor = r;
    }
    return outline;
}

}  // namespace

void wm_SetLineMarker(WindowPtr w, int marker) {
    wmLogCall("wm_SetLineMarker %d", marker);
    if (WMWindowDrawing *d = wmDrawing(w)) d->marker = marker;
}

void wm_SetMarkerSize(WindowPtr w, double size) {
    wmLogCall("wm_SetMarkerSize %g", size);
    if (WMWindowDrawing *d = wmDrawing(w)) d->markerSize = std::isfinite(size) ? std::clamp(size, 0.0, 1000.0) : 0.0;
}

void wm_SetLineMarkerFillColor(WindowPtr w, ColorPtr colour) {
    if (wmLogOn()) wmLogCall("wm_SetLineMarkerFillColor %s", colourText(colour).c_str());
    if (WMWindowDrawing *d = wmDrawing(w)) setMarkerColour(d->markerFill, colour);
}

void wm_SetLineMarkerFrameColor(WindowPtr w, ColorPtr colour) {
    if (wmLogOn()) wmLogCall("wm_SetLineMarkerFrameColor %s", colourText(colour).c_str());
    if (WMWindowDrawing *d = wmDrawing(w)) setMarkerColour(d->markerFrame, colour);
}

void wm_SetLineMarkerFillColorIndex(WindowPtr w, int index) {
    wmLogCall("wm_SetLineMarkerFillColorIndex %d", index);
    if (WMWindowDrawing *d = wmDrawing(w)) d->markerFill = {2, {0, 0, 0}, index};
}

void wm_SetLineMarkerFrameColorIndex(WindowPtr w, int index) {
    wmLogCall("wm_SetLineMarkerFrameColorIndex %d", index);
    if (WMWindowDrawing *d = wmDrawing(w)) d->markerFrame = {2, {0, 0, 0}, index};
}

void wm_DrawMarker(WindowPtr w, int x, int y) {
    wmLogCall("wm_DrawMarker %d,%d", x, y);
    Canvas cv(w);
    if (!cv) return;
    WMWindowDrawing *d = cv.d;
    const double r = d->markerSize / 2;
    uint32_t fill = 0, frame = 0;
    const bool hasFill = markerPixel(w, d->markerFill, &fill), hasFrame = markerPixel(w, d->markerFrame, &frame);
    /* Markers are drawn solid, whatever the line type. */
    const int savedType = d->lineType, savedPhase = d->patternPhase;
    d->lineType = 0;
    auto line = [&](double ax, double ay, double bx, double by) {
        penSegment(cv, x + toCoord(ax), y + toCoord(ay), x + toCoord(bx), y + toCoord(by), false,
                   [&](double) { return frame; });
    };
    switch (d->marker) {
    case 0: /* + */
    case 2: /* * */
    case 4: /* x */
        if (hasFrame && d->marker != 4) {
            line(-r, 0, r, 0);
            line(0, -r, 0, r);
        }
        if (hasFrame && d->marker != 0) {
            /* The diagonals reach r / sqrt(2) each way, as in the z-buffer. */
            const double q = std::trunc(r * M_SQRT1_2);
            line(-q, -q, q, q);
            line(-q, q, q, -q);
        }
        break;
    case 3: { /* . one pixel up to 6 pixels, above that a small disc, in the frame colour */
        if (!hasFrame) break;
        if (d->markerSize <= 6.0) {
            cv.plot(x, y, frame);
            break;
        }
        int k = static_cast<int>(d->markerSize / 6.0);
        if (k == 1) k = 2;
        const double rr = k - 0.5;
        for (int dy = -k; dy <= k; ++dy)
            for (int dx = -k; dx <= k; ++dx)
                if (dx * dx + dy * dy <= rr * rr) cv.plot(x + dx, y + dy, frame);
        break;
    }
    default: {
        /* Polygon markers share their outlines with the z-buffer's. */
        int pts[2 * kCirclePoints];
        int n;
        if (d->marker == 1) {
            const int *outline = circleOutline(r);
            for (int k = 0; k < kCirclePoints; ++k) {
                pts[2 * k] = x + outline[2 * k];
                pts[2 * k + 1] = y + outline[2 * k + 1];
            }
            n = kCirclePoints;
        } else {
            WMMarkerPoly poly;
            geoGetMarkerPoly(d->marker, static_cast<int>(r), x, y, &poly);
            n = std::clamp(poly.count, 0, static_cast<int>(std::size(poly.points) / 2));
            std::copy(poly.points, poly.points + 2 * n, pts);
        }
        if (n < 3) break;
        if (hasFill)
            eachPolygonPixel(cv, pts, n, nullptr, nullptr,
                             [&](int px, int py, double, double) { cv.plot(px, py, fill); });
        if (hasFrame)
            for (int k = 0; k < n; ++k) {
                const int j = (k + 1) % n;
                penSegment(cv, pts[2 * k], pts[2 * k + 1], pts[2 * j], pts[2 * j + 1], false,
                           [&](double) { return frame; });
            }
        break;
    }
    }
    d->lineType = savedType;
    d->patternPhase = savedPhase;
}

void wm_DrawMarkers(WindowPtr w, const int *points, int n) {
    if (!points || n <= 0) return;
    if (wmLogOn()) wmLogCall("wm_DrawMarkers %d: %s", n, pointText(points, n).c_str());
    const bool wasOn = g_logOn;
    g_logOn = false; /* one entry for the batch */
    for (int i = 0; i < n; ++i) wm_DrawMarker(w, points[2 * i], points[2 * i + 1]);
    g_logOn = wasOn;
}

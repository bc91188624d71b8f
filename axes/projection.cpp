/* projection.cpp — point projection through an axes' render matrices,
 * polyline clipping and decimation, unprojection, colour data to colormap
 * positions, View angles of a view matrix, and CurrentPoint.
 *
 * Divisions: normalisation; points; polylines and the decimator;
 * unit-box points; pixels back to data; colour data; view angles;
 * current point.
 */
#include "axes/projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "axes/axes_camera.h"
#include "axes/axes_messages.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "figure/figure_services.h"
#include "numerics.h"
#include "ut.h"
#include "vx.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kNoPixelInt = -32768;
const PixelRecord kBreak{kInvalidPixel, kInvalidPixel, 0.0};

/* ========================================================= normalisation */

/* What every projection reads of the axes, fetched once (laying out). */
struct Projector {
    const double *M = nullptr;
    const double *offset = nullptr;
    const double *scale = nullptr;
    const double *limits = nullptr;
    int log[3] = {0, 0, 0};
    bool affine = false;   /* the last row of M is 0 0 0 1: h is 1 */

    explicit Projector(GObject *axes) {
        M = get_axis_rendertransform(axes);
        offset = get_axis_renderoffset(axes);
        scale = get_axis_renderscale(axes);
        AxisRenderData *ard = get_axis_ard(axes);
        limits = ard ? GetArdRenderLimits(ard) : nullptr;
        for (int k = 0; k < 3; ++k) log[k] = get_axis_scale(axes, k);
        affine = M && M[3] == 0.0 && M[7] == 0.0 && M[11] == 0.0 && M[15] == 1.0;
    }
    bool ok() const { return M && offset && scale && limits; }

    /* The normalised render coordinate of v on axis k; false when the
     * point cannot be shown. */
    bool normalise(int k, double v, double *n) const {
        if (!std::isfinite(v)) return false;
        double w = v;
        if (log[k]) {
            if (v > 0 && limits[2 * k] > 0) w = std::log10(v);
            else if (v < 0 && limits[2 * k + 1] < 0) w = -std::log10(-v);
            else return false;
        }
        /* A unit scale (every axis but an overflowing one) divides by
         * nothing: the same value without the division. */
        *n = (scale[k] == 1.0 ? w : w / scale[k]) - offset[k];
        return true;
    }

    /* Projects a valid point; false when it lands at the camera plane or
     * off every finite pixel. */
    bool project(const double n[3], PixelRecord *out) const {
        if (affine) {
            /* h is exactly 1 for finite n, and x / 1 is x; an infinite n
             * fails the finiteness test either way. */
            out->x = M[0] * n[0] + M[4] * n[1] + M[8] * n[2] + M[12];
            out->y = M[1] * n[0] + M[5] * n[1] + M[9] * n[2] + M[13];
            out->depth = M[2] * n[0] + M[6] * n[1] + M[10] * n[2] + M[14];
            return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->depth);
        }
        const double h = M[3] * n[0] + M[7] * n[1] + M[11] * n[2] + M[15];
        if (h == 0.0) return false;
        out->x = (M[0] * n[0] + M[4] * n[1] + M[8] * n[2] + M[12]) / h;
        out->y = (M[1] * n[0] + M[5] * n[1] + M[9] * n[2] + M[13]) / h;
        out->depth = M[2] * n[0] + M[6] * n[1] + M[10] * n[2] + M[14];
        return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->depth);
    }

    bool point(double x, double y, double z, PixelRecord *out) const {
        double n[3];
        return normalise(0, x, &n[0]) && normalise(1, y, &n[1]) && normalise(2, z, &n[2]) && project(n, out);
    }
    /* The same with z normalised once for a whole line (nz null when z
     * cannot be shown). */
    bool point(double x, double y, const double *nz, PixelRecord *out) const {
        double n[3];
        if (!nz || !normalise(0, x, &n[0]) || !normalise(1, y, &n[1])) return false;
        n[2] = *nz;
        return project(n, out);
    }
};

/* Truncated toward zero and saturated to the i32 range (NaN gives 0). */
int32_t trunc_pixel(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

int32_t clamp_pixel(double v) {
    const int i = utDbl2Int(v);
    return i < -32767 ? -32767 : (i > 32767 ? 32767 : i);
}

}  // namespace

/* ================================================================ points */

void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, PixelRecord *out,
                             int n) {
    const Projector p(axes);
    if (p.ok() && p.affine && !p.log[0] && !p.log[1] && !p.log[2]) {
        /* Linear axes and an affine matrix: point() without its branches,
         * every value computed and the finiteness tested once at the end
         * (a non-finite coordinate leaves a non-finite result).  The
         * matrix is copied so that the stores to out cannot alias it. */
        double M[16], o[3], s[3];
        std::copy_n(p.M, 16, M);
        std::copy_n(p.offset, 3, o);
        std::copy_n(p.scale, 3, s);
        /* v / 1 is v, so a unit scale may divide or not alike. */
        auto run = [&](auto unitScales) {
            constexpr bool unit = decltype(unitScales)::value;
            for (int i = 0; i < n; ++i) {
                const double vx = x[i], vy = y[i], vz = z ? z[i] : 0.0;
                const double c0 = (unit ? vx : vx / s[0]) - o[0], c1 = (unit ? vy : vy / s[1]) - o[1],
                             c2 = (unit ? vz : vz / s[2]) - o[2];
                PixelRecord r;
                r.x = M[0] * c0 + M[4] * c1 + M[8] * c2 + M[12];
                r.y = M[1] * c0 + M[5] * c1 + M[9] * c2 + M[13];
                r.depth = M[2] * c0 + M[6] * c1 + M[10] * c2 + M[14];
                const bool shown = std::isfinite(vx) && std::isfinite(vy) && std::isfinite(vz) &&
                                   std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.depth);
                out[i] = shown ? r : kBreak;
            }
        };
        if (s[0] == 1.0 && s[1] == 1.0 && s[2] == 1.0) run(std::true_type{});
        else run(std::false_type{});
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!p.ok() || !p.point(x[i], y[i], z ? z[i] : 0.0, &out[i])) out[i] = kBreak;
}

/* ============================================ polylines and the decimator */

void gs_decimate_init(PixelDecimator *d, bool decimate) {
    d->last = kBreak;
    d->lastWord = -1;
    d->lastPixel[0] = d->lastPixel[1] = kNoPixelInt;
    d->stepState = 0;
    d->runOpen = 0;
    d->breakPending = 0;
    d->decimate = decimate ? 1 : 0;
}

void gs_decimate_append(PixelDecimator *d, const PixelRecord &p, int32_t word) {
    ProjectedPolyline &out = *d->out;
    if (static_cast<int32_t>(out.points.size()) == d->capacity) {
        /* Grow by the share of the input still to come. */
        int32_t grown = d->capacity + 2;
        if (d->processed > 0) {
            const double ratio = static_cast<double>(d->total) / d->processed + 0.1;
            const double want = ratio * d->capacity;
            if (want > d->capacity && want < 2147483647.0) grown = std::max(grown, static_cast<int32_t>(want));
        }
        d->capacity = grown;
        out.points.reserve(grown);
        out.words.reserve(grown);
    }
    out.points.push_back(p);
    out.words.push_back(word);
}

void gs_decimate_replace_last(PixelDecimator *d, const PixelRecord &p, int32_t word) {
    if (d->out->points.empty()) return;
    d->out->points.back() = p;
    d->out->words.back() = word;
}

namespace {

void close_run(PixelDecimator *d, bool checkLast) {
    if (!(d->runHigh.y == d->runFirst.y || (checkLast && d->runHigh.y == d->last.y)))
        gs_decimate_append(d, d->runHigh, d->runHighWord);
    if (!(d->runLow.y == d->runFirst.y || (checkLast && d->runLow.y == d->last.y)))
        gs_decimate_append(d, d->runLow, d->runLowWord);
    d->runOpen = 0;
}

}  // namespace

void gs_decimate_add_point(PixelDecimator *d, const PixelRecord &p, int32_t word) {
    const bool isBreak = p.x == kInvalidPixel;
    if (isBreak && d->runOpen) {
        d->breakPending = 1;
        return;
    }
    const int32_t px = trunc_pixel(p.x), py = trunc_pixel(p.y);
    if (!isBreak && d->runOpen && d->breakPending) {
        if (px == d->runColumn) {
            d->breakPending = 0; /* the two pieces join in this column */
        } else {
            close_run(d, false);
            d->breakPending = 0;
            d->last = kBreak;
            d->lastWord = -1;
            gs_decimate_append(d, kBreak, -1);
            d->lastPixel[0] = d->lastPixel[1] = kNoPixelInt;
        }
    }
    /* In 64 bits: pixels far off the window must not overflow. */
    const int64_t dx = int64_t(px) - d->lastPixel[0], dy = int64_t(py) - d->lastPixel[1];
    if (dx == 0 && dy == 0) return;
    if (!d->decimate) {
        gs_decimate_append(d, p, word);
    } else if ((dx == 0 && (dy == 1 || dy == -1) && d->stepState == 1) ||
               (dy == 0 && (dx == 1 || dx == -1) && d->stepState == 2)) {
        gs_decimate_replace_last(d, p, word);
        d->stepState = 0;
    } else if (dx == 0) {
        if (!d->runOpen) {
            d->runOpen = 1;
            d->runFirst = d->runHigh = d->runLow = d->last;
            d->runFirstWord = d->runHighWord = d->runLowWord = d->lastWord;
            d->runColumn = px;
            d->stepState = (dy == 1 || dy == -1) ? 2 : 0;
        } else {
            d->stepState = 0;
        }
        if (d->runHigh.y < p.y) {
            d->runHigh = p;
            d->runHighWord = word;
        } else if (d->runLow.y > p.y) {
            d->runLow = p;
            d->runLowWord = word;
        }
    } else {
        if (d->runOpen) {
            close_run(d, true);
            gs_decimate_append(d, d->last, d->lastWord);
        }
        gs_decimate_append(d, p, word);
        /* Only a unit step right after a unit step may replace a corner. */
        d->stepState = (dy == 0 && (dx == 1 || dx == -1)) ? 1 : 0;
    }
    d->last = p;
    d->lastWord = word;
    d->lastPixel[0] = px;
    d->lastPixel[1] = py;
}

void gs_decimate_flush(PixelDecimator *d) {
    if (d->runOpen) close_run(d, false);
}

namespace {

/* Polylines are projected a block at a time: each step of a block's
 * normalisation and projection is a loop of fixed length over plain
 * arrays, vectorised; the clipping and the decimator then walk the
 * block's records in order (in a block of simple points, only those that
 * change pixel).  A point's check is 0 when it can be shown and NaN when
 * not: v - v is 0 exactly for finite v. */
constexpr int kBlock = 256;

/* Each array padded by 128 bytes: arrays 4 KiB apart would make loads
 * wait on stores to other arrays (4K aliasing). */
constexpr int kStride = kBlock + 16;

struct PolylineBlock {
    double n[3][kStride]; /* normalised render coordinates */
    double check[kStride];
    double x[kStride], y[kStride], depth[kStride];
    double simple[kStride];  /* 1 where shown, inside the clip and no break */
    int32_t column[kStride], row[kStride]; /* the pixel of each simple point */
    /* Per point, a bit set where its pixel is not that of the point
     * before; the last pixel of the block before goes in first. */
    uint64_t moved[kBlock / 64];
    int32_t lastColumn, lastRow;
    double tail[3][kStride]; /* the last, short block's data */
};

/* Axis k of a block, as Projector::normalise gives it point by point. */
void normalise_block(const Projector &p, int k, const double *__restrict v, double *__restrict n,
                     double *__restrict check) {
    if (p.log[k]) {
        for (int i = 0; i < kBlock; ++i) {
            double w = 0.0;
            if (!p.normalise(k, v[i], &w)) check[i] = kNaN;
            n[i] = w;
        }
        return;
    }
    const double s = p.scale[k], o = p.offset[k];
    if (s == 1.0) {
        for (int i = 0; i < kBlock; ++i) {
            n[i] = v[i] - o;
            check[i] += v[i] - v[i];
        }
    } else {
        for (int i = 0; i < kBlock; ++i) {
            n[i] = v[i] / s - o;
            check[i] += v[i] - v[i];
        }
    }
}

/* The block's records from its normalised coordinates, as
 * Projector::project gives them: where h is 0, x / h is not finite. */
void transform_block(const double *M, const double *__restrict n0, const double *__restrict n1,
                     const double *__restrict n2, bool affine, double *__restrict x, double *__restrict y,
                     double *__restrict depth, double *__restrict check) {
    const double m0 = M[0], m1 = M[1], m2 = M[2], m3 = M[3], m4 = M[4], m5 = M[5], m6 = M[6], m7 = M[7];
    const double m8 = M[8], m9 = M[9], m10 = M[10], m11 = M[11], m12 = M[12], m13 = M[13], m14 = M[14];
    const double m15 = M[15];
    if (affine) {
        for (int i = 0; i < kBlock; ++i) {
            const double px = m0 * n0[i] + m4 * n1[i] + m8 * n2[i] + m12;
            const double py = m1 * n0[i] + m5 * n1[i] + m9 * n2[i] + m13;
            const double pd = m2 * n0[i] + m6 * n1[i] + m10 * n2[i] + m14;
            x[i] = px, y[i] = py, depth[i] = pd;
            check[i] = check[i] + (px - px) + (py - py) + (pd - pd);
        }
    } else {
        for (int i = 0; i < kBlock; ++i) {
            const double h = m3 * n0[i] + m7 * n1[i] + m11 * n2[i] + m15;
            const double px = (m0 * n0[i] + m4 * n1[i] + m8 * n2[i] + m12) / h;
            const double py = (m1 * n0[i] + m5 * n1[i] + m9 * n2[i] + m13) / h;
            const double pd = m2 * n0[i] + m6 * n1[i] + m10 * n2[i] + m14;
            x[i] = px, y[i] = py, depth[i] = pd;
            check[i] = check[i] + (px - px) + (py - py) + (pd - pd);
        }
    }
}

/* The hot steps of a block work on four points at a time in vectors (two
 * halves where the machine has no wider ones); the compiler would not
 * vectorise the pixels, the extent and the flags on its own. */
typedef double Doubles __attribute__((vector_size(32)));
typedef int64_t Masks __attribute__((vector_size(32)));
typedef int32_t Pixels __attribute__((vector_size(16)));
constexpr int kLanes = 4;

[[gnu::always_inline]] inline void load(Doubles &v, const double *q) { std::memcpy(&v, q, sizeof v); }
template <typename V>
[[gnu::always_inline]] inline void store(auto *q, const V &v) {
    std::memcpy(q, &v, sizeof v);
}
[[gnu::always_inline]] inline void splat(Doubles &v, double s) { v = Doubles{s, s, s, s}; }

/* Which points of a block are simple (need no clipping and are no break
 * mark), their pixels, and the extent of the block: fed the records four
 * at a time.  Shown points are finite, so the bounds of no clip take
 * every one. */
struct BlockClassifier {
    Doubles left, top, right, bottom, invalid, low, high;
    Masks one; /* the bits of 1.0 */
    Doubles xlo, xhi, ylo, yhi;
    Masks allSimple;
    Pixels lastColumns, lastRows; /* the pixels of the four points before */

    [[gnu::always_inline]] BlockClassifier(const double bounds[4], PolylineBlock &b) {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        splat(left, bounds[0]), splat(top, bounds[1]), splat(right, bounds[2]), splat(bottom, bounds[3]);
        splat(invalid, kInvalidPixel);
        one = Masks{} + 0x3FF0000000000000;
        splat(low, -2147483648.0), splat(high, 2147483647.0);
        splat(xlo, kInf), splat(ylo, kInf), splat(xhi, -kInf), splat(yhi, -kInf);
        allSimple = ~Masks{};
        lastColumns = Pixels{} + b.lastColumn;
        lastRows = Pixels{} + b.lastRow;
        std::fill(b.moved, b.moved + kBlock / 64, 0);
    }
    /* trunc_pixel of finite values: held by max and min first (a NaN,
     * never a simple point's, takes the low end). */
    [[gnu::always_inline]] void pixels(const Doubles &v, Pixels &out) const {
        Doubles held = v > low ? v : low;
        held = held < high ? held : high;
        out = __builtin_convertvector(held, Pixels);
    }
    [[gnu::always_inline]] void step(PolylineBlock &b, int i, const Doubles &X, const Doubles &Y,
                                     const Doubles &check) {
        const Masks simple =
            (check == Doubles{}) & (left <= X) & (X <= right) & (top <= Y) & (Y <= bottom) & (X != invalid);
        store(b.simple + i, simple & one);
        allSimple &= simple;
        Pixels columns, rows;
        pixels(X, columns);
        pixels(Y, rows);
        store(b.column + i, columns);
        store(b.row + i, rows);
        /* Each point's pixel against the one before: lanes shifted by one. */
        const Pixels before = __builtin_shufflevector(lastColumns, columns, 3, 4, 5, 6);
        const Pixels above = __builtin_shufflevector(lastRows, rows, 3, 4, 5, 6);
        const Pixels moved = ((columns != before) | (rows != above)) & Pixels{1, 2, 4, 8};
        const uint64_t bits = static_cast<uint32_t>(moved[0] | moved[1] | moved[2] | moved[3]);
        b.moved[i / 64] |= bits << (i % 64);
        lastColumns = columns;
        lastRows = rows;
        xlo = X < xlo ? X : xlo;
        xhi = xhi < X ? X : xhi;
        ylo = Y < ylo ? Y : ylo;
        yhi = yhi < Y ? Y : yhi;
    }
    /* Whether every point is simple; then e is the block's extent, lane
     * by lane (the caller says why that is the point-by-point fold). */
    [[gnu::always_inline]] bool finish(PixelExtent &e) const {
        e = PixelExtent{xlo[0], ylo[0], xhi[0], yhi[0]};
        for (int j = 1; j < kLanes; ++j) {
            e.xmin = std::min(e.xmin, xlo[j]), e.ymin = std::min(e.ymin, ylo[j]);
            e.xmax = std::max(e.xmax, xhi[j]), e.ymax = std::max(e.ymax, yhi[j]);
        }
        bool all = true;
        for (int j = 0; j < kLanes; ++j) all = all && allSimple[j] != 0;
        return all;
    }
};

/* The classification of records already projected. */
bool mark_simple(const double bounds[4], PolylineBlock &b, PixelExtent &e) {
    BlockClassifier c(bounds, b);
    for (int i = 0; i < kBlock; i += kLanes) {
        Doubles X, Y, check;
        load(X, b.x + i), load(Y, b.y + i), load(check, b.check + i);
        c.step(b, i, X, Y, check);
    }
    return c.finish(e);
}

/* Normalisation, an affine projection and the classification in one
 * pass, for linear x and y: the same operations in the same order as the
 * separate steps.  With PlaneZ every point has the normalised depth *n2
 * (a plane that can be shown), else n2 is the block's, with its checks
 * already in b.check.  The check leaves out v - v of the data: a datum
 * that is not finite makes each of X, Y and D not finite through the
 * products with its normalised coordinate.  Returns whether every point
 * is simple, and then the block's extent. */
template <bool DivideX, bool DivideY, bool PlaneZ>
[[gnu::always_inline]] inline bool project_linear_body(const Projector &p, const double *__restrict x,
                                                       const double *__restrict y, const double *__restrict n2,
                                                       const double bounds[4], PolylineBlock &b, PixelExtent &e) {
    const double *M = p.M;
    Doubles m0, m1, m2, m4, m5, m6, m8, m9, m10, m12, m13, m14, sx, ox, sy, oy;
    splat(m0, M[0]), splat(m1, M[1]), splat(m2, M[2]), splat(m4, M[4]), splat(m5, M[5]), splat(m6, M[6]);
    splat(m8, M[8]), splat(m9, M[9]), splat(m10, M[10]), splat(m12, M[12]), splat(m13, M[13]), splat(m14, M[14]);
    splat(sx, p.scale[0]), splat(ox, p.offset[0]), splat(sy, p.scale[1]), splat(oy, p.offset[1]);
    /* On a plane the depth terms are the same products for every point. */
    Doubles z8{}, z9{}, z10{};
    if constexpr (PlaneZ) splat(z8, M[8] * *n2), splat(z9, M[9] * *n2), splat(z10, M[10] * *n2);
    BlockClassifier c(bounds, b);
    for (int i = 0; i < kBlock; i += kLanes) {
        Doubles vx, vy, X, Y, D, check;
        load(vx, x + i), load(vy, y + i);
        const Doubles n0 = (DivideX ? vx / sx : vx) - ox, n1 = (DivideY ? vy / sy : vy) - oy;
        if constexpr (PlaneZ) {
            X = m0 * n0 + m4 * n1 + z8 + m12;
            Y = m1 * n0 + m5 * n1 + z9 + m13;
            D = m2 * n0 + m6 * n1 + z10 + m14;
            check = (X - X) + (Y - Y) + (D - D);
        } else {
            Doubles vz;
            load(vz, n2 + i), load(check, b.check + i);
            X = m0 * n0 + m4 * n1 + m8 * vz + m12;
            Y = m1 * n0 + m5 * n1 + m9 * vz + m13;
            D = m2 * n0 + m6 * n1 + m10 * vz + m14;
            check = check + (X - X) + (Y - Y) + (D - D);
        }
        store(b.x + i, X), store(b.y + i, Y), store(b.depth + i, D), store(b.check + i, check);
        c.step(b, i, X, Y, check);
    }
    return c.finish(e);
}

/* The pass compiled for the machine at hand: with AVX four points a step
 * in one instruction (no fused multiply-add: the same roundings). */
template <bool DivideX, bool DivideY, bool PlaneZ>
bool project_linear_block(const Projector &p, const double *x, const double *y, const double *n2,
                          const double bounds[4], PolylineBlock &b, PixelExtent &e) {
    return project_linear_body<DivideX, DivideY, PlaneZ>(p, x, y, n2, bounds, b, e);
}
template <bool DivideX, bool DivideY, bool PlaneZ>
[[gnu::target("avx")]] bool project_linear_block_avx(const Projector &p, const double *x, const double *y,
                                                     const double *n2, const double bounds[4], PolylineBlock &b,
                                                     PixelExtent &e) {
    return project_linear_body<DivideX, DivideY, PlaneZ>(p, x, y, n2, bounds, b, e);
}

using LinearStep = bool (*)(const Projector &, const double *, const double *, const double *, const double *,
                            PolylineBlock &, PixelExtent &);
template <bool Avx, bool DivideX, bool DivideY, bool PlaneZ>
constexpr LinearStep linear_step() {
    return Avx ? project_linear_block_avx<DivideX, DivideY, PlaneZ> : project_linear_block<DivideX, DivideY, PlaneZ>;
}
template <bool Avx>
constexpr LinearStep kLinearSteps[2][2][2] = {
    {{linear_step<Avx, false, false, false>(), linear_step<Avx, false, false, true>()},
     {linear_step<Avx, false, true, false>(), linear_step<Avx, false, true, true>()}},
    {{linear_step<Avx, true, false, false>(), linear_step<Avx, true, false, true>()},
     {linear_step<Avx, true, true, false>(), linear_step<Avx, true, true, true>()}}};

/* Projects a block of kBlock points (z may be null: the plane z = 0);
 * returns whether every point is simple, and then their extent. */
bool project_block(const Projector &p, const double *x, const double *y, const double *z, const double bounds[4],
                   PolylineBlock &b, PixelExtent &e) {
    double zPlane = 0.0;
    const bool plane = !z && p.normalise(2, 0.0, &zPlane);
    if (z) {
        std::fill(b.check, b.check + kBlock, 0.0);
        normalise_block(p, 2, z, b.n[2], b.check);
    }
    if (p.affine && !p.log[0] && !p.log[1] && (z || plane)) {
        static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
        const LinearStep step = (avx ? kLinearSteps<true> : kLinearSteps<false>)[p.scale[0] != 1.0][p.scale[1] != 1.0][plane];
        return step(p, x, y, plane ? &zPlane : b.n[2], bounds, b, e);
    }
    if (!z) {
        std::fill(b.n[2], b.n[2] + kBlock, zPlane);
        std::fill(b.check, b.check + kBlock, plane ? 0.0 : kNaN);
    }
    normalise_block(p, 0, x, b.n[0], b.check);
    normalise_block(p, 1, y, b.n[1], b.check);
    transform_block(p.M, b.n[0], b.n[1], b.n[2], p.affine, b.x, b.y, b.depth, b.check);
    return mark_simple(bounds, b, e);
}

}  // namespace

int gs_project_clip_points(const double *x, const double *y, const double *z, GObject *axes, ProjectedPolyline &out,
                           int n, const Rect *clip, bool decimate) {
    out.points.clear();
    out.words.clear();
    out.extent = PixelExtent{32767, 32767, -32768, -32768};
    const Projector proj(axes);
    if (n <= 0 || !proj.ok()) return 0;
    const double wanted = clip ? 3.0 * (static_cast<double>(clip->right) - clip->left) : 1500.0;
    int32_t capacity = wanted >= n ? n : (wanted > 0 ? static_cast<int32_t>(wanted) : 0);
    if (capacity < 2) capacity = 2;
    out.points.reserve(capacity);
    out.words.reserve(capacity);
    PixelDecimator dec{};
    dec.out = &out;
    dec.capacity = capacity;
    dec.total = n;
    gs_decimate_init(&dec, decimate);
    /* In registers, not behind out. */
    double xmin = out.extent.xmin, ymin = out.extent.ymin, xmax = out.extent.xmax, ymax = out.extent.ymax;
    auto widen = [&](const PixelRecord &r) {
        xmin = std::min(xmin, r.x), ymin = std::min(ymin, r.y);
        xmax = std::max(xmax, r.x), ymax = std::max(ymax, r.y);
    };
    auto feed = [&](const PixelRecord &r, int32_t word) {
        gs_decimate_add_point(&dec, r, word);
        if (r.x != kInvalidPixel) widen(r);
    };
    /* Shown points are finite: without a clip each lies inside. */
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double left = clip ? clip->left : -kInf, right = clip ? clip->right : kInf;
    const double top = clip ? clip->top : -kInf, bottom = clip ? clip->bottom : kInf;
    const double bounds[4] = {left, top, right, bottom};

    const auto block = std::make_unique_for_overwrite<PolylineBlock>();
    PolylineBlock &b = *block;

    bool previousValid = false, previousInside = false;
    PixelRecord previous{};
    /* Whether the last point of the block before is simple (its pixel is
     * in the block). */
    bool lastSimple = false;
    b.lastColumn = b.lastRow = 0;

    /* A simple point after a simple point: nothing to clip.  A point in
     * the pixel of the last, or in the column of an open run, changes only
     * the run: the decimator's own steps for it, without the call. */
    auto simplePoint = [&](int i, int k) {
        const PixelRecord current{b.x[i], b.y[i], b.depth[i]};
        const int32_t px = b.column[i], py = b.row[i];
        if (px == dec.lastPixel[0] && !dec.breakPending && (py == dec.lastPixel[1] || dec.runOpen)) {
            if (py != dec.lastPixel[1]) {
                dec.stepState = 0;
                if (dec.runHigh.y < current.y) {
                    dec.runHigh = current;
                    dec.runHighWord = k;
                } else if (dec.runLow.y > current.y) {
                    dec.runLow = current;
                    dec.runLowWord = k;
                }
                dec.last = current;
                dec.lastWord = k;
                dec.lastPixel[1] = py;
            }
        } else {
            dec.processed = k;
            gs_decimate_add_point(&dec, current, k);
        }
    };
    /* Any other point: a break, or a segment to clip. */
    auto otherPoint = [&](int i, int k) {
        if (b.check[i] != 0.0) {
            dec.processed = k;
            gs_decimate_flush(&dec);
            gs_decimate_append(&dec, kBreak, -1);
            gs_decimate_init(&dec, decimate);
            previousValid = false;
            return;
        }
        const PixelRecord current{b.x[i], b.y[i], b.depth[i]};
        const bool currentInside = left <= current.x && current.x <= right && top <= current.y && current.y <= bottom;
        dec.processed = k;
        if (!previousValid) {
            if (currentInside) feed(current, k);
        } else if (previousInside && currentInside) {
            feed(current, k); /* nothing to clip */
        } else {
            if (i > 0) previous = PixelRecord{b.x[i - 1], b.y[i - 1], b.depth[i - 1]};
            PixelRecord s = previous, e = current;
            int32_t sWord = k - 1, eWord = k;
            bool sMoved = false, dropped = false;
            for (int edge = 0; edge < 4 && !dropped; ++edge) {
                auto dist = [&](const PixelRecord &r) {
                    switch (edge) {
                    case 0: return r.x - clip->left;
                    case 1: return r.y - clip->top;
                    case 2: return clip->right - r.x;
                    default: return clip->bottom - r.y;
                    }
                };
                const double dS = dist(s), dE = dist(e);
                if (dS < 0 && dE < 0) {
                    dropped = true;
                } else if (dS < 0 || dE < 0) {
                    const double t = dS / (dS - dE);
                    const PixelRecord c{s.x + t * (e.x - s.x), s.y + t * (e.y - s.y),
                                        s.depth + t * (e.depth - s.depth)};
                    if (dS < 0) {
                        s = c;
                        sWord = -1;
                        sMoved = true;
                    } else {
                        e = c;
                        eWord = -1;
                    }
                }
            }
            if (!dropped) {
                if (sMoved) {
                    feed(kBreak, -1);
                    feed(s, sWord);
                }
                feed(e, eWord);
            }
        }
        previousValid = true;
        previousInside = currentInside;
    };

    for (int k0 = 0; k0 < n; k0 += kBlock) {
        const int m = std::min(kBlock, n - k0);
        bool allSimple;
        PixelExtent e;
        if (m == kBlock) {
            allSimple = project_block(proj, x + k0, y + k0, z ? z + k0 : nullptr, bounds, b, e);
        } else {
            /* The last, short block from copies; what follows them is
             * projected and never read. */
            double(&tail)[3][kStride] = b.tail;
            for (int a = 0; a < 3; ++a) std::fill(tail[a] + m, tail[a] + kBlock, 0.0);
            std::copy(x + k0, x + n, tail[0]);
            std::copy(y + k0, y + n, tail[1]);
            if (z) std::copy(z + k0, z + n, tail[2]);
            project_block(proj, tail[0], tail[1], z ? tail[2] : nullptr, bounds, b, e);
            allSimple = false;
        }
        if (allSimple && e.xmin != 0.0 && e.ymin != 0.0 && e.xmax != 0.0 && e.ymax != 0.0) {
            /* Every point simple: the extent of the whole block at once,
             * and the decimator sees only the points that move to another
             * pixel.  Whatever the block's first point is, it is handled as
             * the point-by-point walk would.  std::min and std::max keep
             * the first of equal values, and equal values differ only in
             * the sign of a zero: with no zero among the block's extremes
             * any order of the fold gives the same bits. */
            xmin = std::min(xmin, e.xmin), ymin = std::min(ymin, e.ymin);
            xmax = std::max(xmax, e.xmax), ymax = std::max(ymax, e.ymax);
            b.moved[0] |= !lastSimple;
            for (int w = 0; w < kBlock / 64; ++w)
                for (uint64_t bits = b.moved[w]; bits != 0; bits &= bits - 1) {
                    const int i = 64 * w + std::countr_zero(bits);
                    if (i > 0 || (previousValid && previousInside)) simplePoint(i, k0 + i);
                    else otherPoint(0, k0);
                }
            previousValid = previousInside = true;
        } else {
            for (int i = 0; i < m; ++i) {
                if (previousValid && previousInside && b.simple[i] != 0.0) {
                    widen(PixelRecord{b.x[i], b.y[i], b.depth[i]});
                    simplePoint(i, k0 + i);
                } else {
                    otherPoint(i, k0 + i);
                }
            }
        }
        /* The last point of the block is the next block's previous. */
        previous = PixelRecord{b.x[m - 1], b.y[m - 1], b.depth[m - 1]};
        lastSimple = b.simple[m - 1] != 0.0;
        b.lastColumn = b.column[m - 1];
        b.lastRow = b.row[m - 1];
    }
    dec.processed = n;
    gs_decimate_flush(&dec);
    out.extent = PixelExtent{xmin, ymin, xmax, ymax};
    return static_cast<int>(out.points.size());
}

/* ======================================================= unit-box points */

void gs_point3_to_pixel(double x, double y, double z, GObject *axes, int32_t out[2], double *depth) {
    AxisRenderData *ard = get_axis_ard(axes);
    if (!ard || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        out[0] = out[1] = kNoPixelInt;
        *depth = 0.0;
        return;
    }
    double p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k)
        if (get_axis_dir(axes, k)) p[k] = 1.0 - p[k];
    const double *M = GetARDNormRenderTransform(ard);
    const double h = M[3] * p[0] + M[7] * p[1] + M[11] * p[2] + M[15];
    out[0] = clamp_pixel(std::floor((M[0] * p[0] + M[4] * p[1] + M[8] * p[2] + M[12]) / h));
    out[1] = clamp_pixel(std::floor((M[1] * p[0] + M[5] * p[1] + M[9] * p[2] + M[13]) / h));
    *depth = M[2] * p[0] + M[6] * p[1] + M[10] * p[2] + M[14];
}

void gs_normalized3Dmatrix_to_pixel(const vxArray *points, GObject *axes, int32_t **pixels, double **depths) {
    if (!points || vxGetN(points) != 3 || !vxIsDouble(points)) {
        axesWarning(AxesMsg::NotThreeColumns);
        return;
    }
    const size_t n = vxGetM(points);
    const double *e = vxGetPr(points);
    *pixels = static_cast<int32_t *>(utMallocWithCheck(2 * (n ? n : 1) * sizeof(int32_t)));
    *depths = static_cast<double *>(vxCalloc(n ? n : 1, sizeof(double)));
    for (size_t i = 0; i < n; ++i) gs_point3_to_pixel(e[i], e[i + n], e[i + 2 * n], axes, *pixels + 2 * i, *depths + i);
}

/* ================================================== pixels back to data */

int gs_pixel_to_render_points(GObject *axes, double px, double py, double depth, double x[2], double y[2],
                              double z[2]) {
    const double *Minv = get_axis_inverserendertransform(axes);
    const double *o = get_axis_renderoffset(axes);
    const double *s = get_axis_renderscale(axes);
    get_axis_smallbounds(axes);
    AxisRenderData *ard = get_axis_ard(axes);
    if (!Minv || !o || !s || !ard) return 0;
    double depths[2] = {depth, depth};
    int count = 1;
    if (std::isnan(depth)) {
        /* The depth range of the box's corners, a margin beyond each end. */
        const double *M = GetARDNormRenderTransform(ard);
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int k = 0; k < 8; ++k) {
            const double c[3] = {(k & 4) ? 1.0 : 0.0, (k & 2) ? 1.0 : 0.0, (k & 1) ? 1.0 : 0.0};
            const double d = M[2] * c[0] + M[6] * c[1] + M[10] * c[2] + M[14];
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        depths[0] = lo - 100;
        depths[1] = hi + 100;
        count = 2;
    }
    const double cx = utDbl2Int(px) + 0.5, cy = utDbl2Int(py) + 0.5;
    double *out[3] = {x, y, z};
    for (int i = 0; i < count; ++i) {
        const double v[4] = {cx, cy, depths[i], 1.0};
        double q[4];
        for (int r = 0; r < 4; ++r) q[r] = Minv[r] * v[0] + Minv[r + 4] * v[1] + Minv[r + 8] * v[2] + Minv[r + 12] * v[3];
        for (int k = 0; k < 3; ++k) out[k][i] = q[3] == 0.0 ? kNaN : (q[k] / q[3] + o[k]) * s[k];
    }
    return count;
}

int gs_pixel_to_data_points(GObject *axes, double px, double py, double depth, double x[2], double y[2], double z[2]) {
    const int count = gs_pixel_to_render_points(axes, px, py, depth, x, y, z);
    AxisRenderData *ard = get_axis_ard(axes);
    if (!ard) return count;
    double *out[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        if (!get_axis_scale(axes, k)) continue;
        const bool positive = GetArdRenderLimits(ard)[2 * k] > 0;
        for (int i = 0; i < count; ++i) out[k][i] = positive ? std::pow(10.0, out[k][i]) : -std::pow(10.0, -out[k][i]);
    }
    return count;
}

/* ========================================================== colour data */

int axes_colormap_length(GObject *axes) {
    GObject *fig = axes ? get_parent_figure(axes) : nullptr;
    WindowPtr w = fig ? gf_window(fig) : nullptr;
    return w ? wm_ColortableRows(wm_GetWindowColortable(w)) : 0;
}

std::vector<double> cdata_to_colormap_positions(const double *data, int m, int n, int L, double cmin, double cmax,
                                                bool scaled) {
    const size_t total = static_cast<size_t>(m > 0 ? m : 0) * static_cast<size_t>(n > 0 ? n : 0);
    std::vector<double> result(total, kInvalidPixel);
    if (L <= 0) return result;
    const double top = (1.0 - utGetEps()) * L;
    const double f = scaled ? L / (cmax - cmin) : 1.0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            const double v = data[i + static_cast<size_t>(j) * m];
            double r = kInvalidPixel;
            if (!std::isnan(v)) {
                r = std::isinf(v) ? v : (scaled ? (v - cmin) * f : v - 1.0);
                r = r > top ? top : (r < 0 ? 0 : r);
            }
            result[static_cast<size_t>(i) * n + j] = r;
        }
    return result;
}

std::vector<double> gs_scale_cdata_to_colormap(const double *data, int m, int n, GObject *axes, bool scaled) {
    const int L = axes_colormap_length(axes);
    double cmin = 0, cmax = 1;
    if (scaled && L > 0) {
        update_axis_render_data(axes);
        const double *c = GetArdRenderLimits(get_axis_ard(axes)) + 2 * kLimC;
        cmin = c[0];
        cmax = c[1];
    }
    return cdata_to_colormap_positions(data, m, n, L, cmin, cmax, scaled);
}

/* ============================================================ view angles */

void view_angles_from_matrix(const double *m, double angles[2]) {
    angles[0] = angles[1] = utGetRealMax();
    double a[9], tau[3];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) a[r + 3 * c] = m[r + 4 * c];
    if (vlDgeqrf(3, 3, a, 3, tau) != 0) return;
    /* The angles read Q's third row as minus the view direction, which
     * holds when R's diagonal is negative: each column of Q whose diagonal
     * entry of R came out positive is turned over (A = (Q D)(D R)). */
    double sign[3];
    for (int k = 0; k < 3; ++k) sign[k] = a[k + 3 * k] > 0 ? -1.0 : 1.0;
    if (vlDorgqr(3, 3, 3, a, 3, tau) != 0) return;
    const double q20 = a[2] * sign[0], q21 = a[2 + 3] * sign[1], q22 = a[2 + 6] * sign[2];
    angles[0] = (q20 == 0 && q21 == 0) ? 0.0 : utFdlibm_atan2(q20, -q21) * 180.0 / utGetPI();
    angles[1] = utFdlibm_asin(q22) * 180.0 / utGetPI();
}

/* ========================================================== current point */

void compute_axis_currentpoint(double x[2], double y[2], double z[2], GObject *axes, int h, int v) {
    AxisRenderData *ard = get_axis_ard(axes);
    double *out[3] = {x, y, z};
    for (double *o : out) o[0] = o[1] = kNaN;
    if (!ard) return;
    update_axis_render_data(axes);
    const double *R = GetArdRenderLimits(ard);
    double B[3][2];
    bool logAxis[3];
    for (int k = 0; k < 3; ++k) {
        logAxis[k] = get_axis_scale(axes, k) == 1;
        const double lo = R[2 * k], hi = R[2 * k + 1];
        if (logAxis[k]) {
            if (lo > 0) B[k][0] = std::log10(lo), B[k][1] = std::log10(hi);
            else B[k][0] = -std::log10(-lo), B[k][1] = -std::log10(-hi);
        } else {
            B[k][0] = lo, B[k][1] = hi;
        }
    }
    double fx[2], fy[2], fz[2];
    if (gs_pixel_to_render_points(axes, h, v, kNaN, fx, fy, fz) != 2) return;
    const double p0[3] = {fx[0], fy[0], fz[0]};
    const double d[3] = {fx[1] - fx[0], fy[1] - fy[0], fz[1] - fz[0]};
    const double eps = utGetEps(), tol = 20 * eps;
    double W[3][2];
    for (int k = 0; k < 3; ++k) {
        W[k][0] = B[k][0] - std::fabs(B[k][0]) * tol;
        W[k][1] = B[k][1] + std::fabs(B[k][1]) * tol;
    }
    double found[2][3], ts[2];
    int nfound = 0;
    for (int axis = 2; axis >= 0 && nfound < 2; --axis) {
        const double denom = d[axis];
        if (!(std::fabs(denom) > 2 * eps)) continue;
        for (int side = 0; side < 2 && nfound < 2; ++side) {
            const double t = (B[axis][side] - p0[axis]) / denom;
            if (!(t > -10 * eps && t < 1 + 10 * eps)) continue;
            double q[3];
            bool in = true;
            for (int k = 0; k < 3; ++k) {
                q[k] = p0[k] + t * d[k];
                in = in && q[k] >= W[k][0] && q[k] <= W[k][1];
            }
            if (!in) continue;
            std::memcpy(found[nfound], q, sizeof q);
            ts[nfound++] = t;
        }
    }
    if (nfound == 2) {
        const int front = ts[0] <= ts[1] ? 0 : 1;
        for (int k = 0; k < 3; ++k) {
            out[k][0] = found[front][k];
            out[k][1] = found[1 - front][k];
        }
    } else {
        /* The planes through the camera and the target, across the line of
         * sight; no crossing (a zero denominator) is not a number. */
        const double *C = get_axis_cameraposition(axes), *T = get_axis_cameratarget(axes);
        double view[3], cp[3], tp[3];
        for (int k = 0; k < 3; ++k) {
            view[k] = T[k] - C[k];
            cp[k] = C[k] - p0[k];
            tp[k] = T[k] - p0[k];
        }
        const double dv = d[0] * view[0] + d[1] * view[1] + d[2] * view[2];
        const double tf = dv == 0 ? kNaN : (cp[0] * view[0] + cp[1] * view[1] + cp[2] * view[2]) / dv;
        const double tb = dv == 0 ? kNaN : (tp[0] * view[0] + tp[1] * view[1] + tp[2] * view[2]) / dv;
        for (int k = 0; k < 3; ++k) {
            out[k][0] = p0[k] + tf * d[k];
            out[k][1] = p0[k] + tb * d[k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!logAxis[k]) continue;
        const bool positive = R[2 * k] > 0;
        for (int i = 0; i < 2; ++i) out[k][i] = positive ? std::pow(10.0, out[k][i]) : -std::pow(10.0, -out[k][i]);
    }
}

/* ==================================================== the flat forms
 * The same conversions for callers that keep plain arrays of three
 * doubles per point (pixel x, pixel y, depth). */

static_assert(sizeof(PixelRecord) == 3 * sizeof(double), "a pixel record is three doubles");

void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, double *out, int n) {
    gs_data3_to_pixel_array(x, y, z, axes, reinterpret_cast<PixelRecord *>(out), n);
}

int gs_project_clip_points(const double *x, const double *y, const double *z, GObject *axes, double **points,
                           int32_t **words, int n, double extent[4], const Rect *clip, bool decimate) {
    ProjectedPolyline line;
    const int count = gs_project_clip_points(x, y, z, axes, line, n, clip, decimate);
    const size_t blocks = static_cast<size_t>(count > 0 ? count : 1);
    auto *p = static_cast<double *>(utMalloc(blocks * 3 * sizeof(double)));
    int32_t *w = nullptr;
    try {
        w = static_cast<int32_t *>(utMalloc(blocks * sizeof(int32_t)));
    } catch (...) {
        utFree(p);
        throw;
    }
    if (count > 0) {
        std::memcpy(p, line.points.data(), static_cast<size_t>(count) * sizeof(PixelRecord));
        std::memcpy(w, line.words.data(), static_cast<size_t>(count) * sizeof(int32_t));
    }
    *points = p;
    *words = w;
    extent[0] = line.extent.xmin;
    extent[1] = line.extent.ymin;
    extent[2] = line.extent.xmax;
    extent[3] = line.extent.ymax;
    return count;
}

void gs_pixel_to_data_points(const double *x, const double *y, const double *z, GObject *axes, double *out, int n) {
    for (int i = 0; i < n; ++i) {
        double px[2], py[2], pz[2];
        if (gs_pixel_to_data_points(axes, x[i], y[i], z ? z[i] : 0.0, px, py, pz) == 0) px[0] = py[0] = pz[0] = kNaN;
        out[3 * i] = px[0];
        out[3 * i + 1] = py[0];
        out[3 * i + 2] = pz[0];
    }
}

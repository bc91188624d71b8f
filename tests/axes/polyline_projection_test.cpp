/* The polyline projection's block-wise projection and its decimator fast
 * path against the point-by-point path they replace, kept here as the
 * reference: every record, word and extent must be the same, bit for bit,
 * on dense zigzags, NaNs and infinities, clipping edges, log axes and 3-D
 * views, in blocks and across their ends. */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"

namespace {

// Runs gs_project_clip_points and a plain version that handles one point at a time over the same
// generated data, and demands identical output. The plain version normalises each coordinate,
// projects it, clips the segment from the previous point and feeds the result to the program's
// decimator. ReferenceProjector reads the transform, offset, scale and limits from the axes when
// it is built, so the axes must have its properties set before a comparison. The fixture repeats
// this for many shapes, lengths, clips and views.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Separates two runs of the line; it goes with the word -1, since it stands for no input point.
const PixelRecord kBreak{kInvalidPixel, kInvalidPixel, 0.0};

/* ------------------------------------ the point-by-point reference path */

struct ReferenceProjector {
    // Borrowed from the axes and possibly null, so ok() must hold before normalise or project is
    // called. M is a 4-by-4 matrix stored column by column.
    const double *M, *offset, *scale, *limits;
    int log[3];
    bool affine;
    explicit ReferenceProjector(GObject *axes) {
        M = get_axis_rendertransform(axes);
        offset = get_axis_renderoffset(axes);
        scale = get_axis_renderscale(axes);
        AxisRenderData *ard = get_axis_ard(axes);
        limits = ard ? GetArdRenderLimits(ard) : nullptr;
        for (int k = 0; k < 3; ++k) log[k] = get_axis_scale(axes, k);
        // With a bottom row of 0 0 0 1 the divisor is 1, so project can leave the division out.
        affine = M && M[3] == 0.0 && M[7] == 0.0 && M[11] == 0.0 && M[15] == 1.0;
    }
    bool ok() const { return M && offset && scale && limits; }
    bool normalise(int k, double v, double *n) const {
        if (!std::isfinite(v)) return false;
        double w = v;
        if (log[k]) {
            // A log axis shows one sign only, chosen by its limits; zero and the other sign are
            // invalid. Negative values use the negated logarithm of their size, which keeps their
            // order: -100 gives -2 and -10 gives -1.
            if (v > 0 && limits[2 * k] > 0) w = std::log10(v);
            else if (v < 0 && limits[2 * k + 1] < 0) w = -std::log10(-v);
            else return false;
        }
        *n = (scale[k] == 1.0 ? w : w / scale[k]) - offset[k];
        return true;
    }
    bool project(const double n[3], PixelRecord *out) const {
        if (affine) {
            out->x = M[0] * n[0] + M[4] * n[1] + M[8] * n[2] + M[12];
            out->y = M[1] * n[0] + M[5] * n[1] + M[9] * n[2] + M[13];
            out->depth = M[2] * n[0] + M[6] * n[1] + M[10] * n[2] + M[14];
            return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->depth);
        }
        const double h = M[3] * n[0] + M[7] * n[1] + M[11] * n[2] + M[15];
        if (h == 0.0) return false;
        out->x = (M[0] * n[0] + M[4] * n[1] + M[8] * n[2] + M[12]) / h;
        out->y = (M[1] * n[0] + M[5] * n[1] + M[9] * n[2] + M[13]) / h;
        // Unlike x and y, depth is not divided by h, and the bitwise comparison holds the fast
        // path to that.
        out->depth = M[2] * n[0] + M[6] * n[1] + M[10] * n[2] + M[14];
        return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->depth);
    }
};

void reference_project_clip_points(const double *x, const double *y, const double *z, GObject *axes,
                                   ProjectedPolyline &out, int n, const Rect *clip, bool decimate) {
    out.points.clear();
    out.words.clear();
    // Reversed, so the first point fed replaces all four values; it stays so when nothing is
    // visible.
    out.extent = PixelExtent{32767, 32767, -32768, -32768};
    const ReferenceProjector proj(axes);
    if (n <= 0 || !proj.ok()) return;
    // Allows three records per pixel of clip width, or 1500 without a clip, but no more than n and
    // no fewer than 2. A clip from 73 to 508 gives 1305, so 3000 points are limited to that while
    // 256 keep their own count.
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
    // The extent grows by each point fed, whether or not the decimator keeps it; breaks are passed
    // on but never widen it.
    auto feed = [&](const PixelRecord &r, int32_t word) {
        gs_decimate_add_point(&dec, r, word);
        if (r.x == kInvalidPixel) return;
        PixelExtent &e = out.extent;
        e.xmin = std::min(e.xmin, r.x), e.ymin = std::min(e.ymin, r.y);
        e.xmax = std::max(e.xmax, r.x), e.ymax = std::max(e.ymax, r.y);
    };
    auto inside = [&](const PixelRecord &r) {
        return clip->left <= r.x && r.x <= clip->right && clip->top <= r.y && r.y <= clip->bottom;
    };
    double zPlane = 0.0;
    // Without z data the points lie in the plane z = 0. On a log z axis that plane cannot be
    // shown, and each point becomes a break.
    const bool zShown = proj.normalise(2, 0.0, &zPlane);
    auto project = [&](int k, PixelRecord *r) {
        double nn[3];
        if (!proj.normalise(0, x[k], &nn[0]) || !proj.normalise(1, y[k], &nn[1])) return false;
        if (z) {
            if (!proj.normalise(2, z[k], &nn[2])) return false;
        } else {
            if (!zShown) return false;
            nn[2] = zPlane;
        }
        return proj.project(nn, r);
    };
    bool previousValid = false, previousInside = false;
    PixelRecord previous{};
    int32_t previousWord = -1;
    for (int k = 0; k < n; ++k) {
        dec.processed = k;
        PixelRecord current;
        if (!project(k, &current)) {
            // The order matters: pending points must come out before the break, and the decimator
            // then starts afresh so that nothing is merged across it.
            gs_decimate_flush(&dec);
            gs_decimate_append(&dec, kBreak, -1);
            gs_decimate_init(&dec, decimate);
            previousValid = false;
            continue;
        }
        const bool currentInside = !clip || inside(current);
        if (!previousValid) {
            // A first point outside the clip is not fed, but it is still kept as the previous
            // point, because the segment leaving it may enter the box.
            if (currentInside) feed(current, k);
        } else if (previousInside && currentInside) {
            feed(current, k);
        } else {
            // At least one end is outside. The segment is cut against the left, top, right and
            // bottom edges in turn and dropped once both ends lie beyond the same edge. Two
            // outside ends can still leave a visible middle.
            PixelRecord s = previous, e = current;
            int32_t sWord = previousWord, eWord = k;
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
                    // Just one distance is negative here, so the divisor cannot be zero. Distances
                    // of -10 and 30 give t = 0.25.
                    const double t = dS / (dS - dE);
                    const PixelRecord c{s.x + t * (e.x - s.x), s.y + t * (e.y - s.y), s.depth + t * (e.depth - s.depth)};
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
                // A moved start means the line comes in from outside, so a break must precede it.
                // An unmoved start was inside and has already been fed.
                if (sMoved) {
                    feed(kBreak, -1);
                    feed(s, sWord);
                }
                feed(e, eWord);
            }
        }
        // Keeps the unclipped point, so the next segment starts from its true position and not
        // from a crossing.
        previous = current;
        previousWord = k;
        previousValid = true;
        previousInside = currentInside;
    }
    dec.processed = n;
    gs_decimate_flush(&dec);
}

/* ------------------------------------------------------------ the cases */

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Data {
    std::vector<double> x, y, z;
};

/* Shapes over the unit box (limits 0..1 on every axis) and beyond it. */
enum class Shape { DenseZigzag, DenseSine, Sparse, Spikes, Edges, Specials, Walk, LogSigns };

Data make(Shape shape, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Data d;
    d.x.resize(n), d.y.resize(n), d.z.resize(n);
    double wx = 0.5, wy = 0.5;
    for (int k = 0; k < n; ++k) {
        // A single point sits in the middle, which also avoids dividing by zero.
        const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0.5;
        double x = t, y = 0.5, z = u(rng);
        switch (shape) {
        case Shape::DenseZigzag: y = (k % 2 ? 0.8 : 0.2) + 0.05 * u(rng); break;
        case Shape::DenseSine: y = 0.5 + 0.45 * std::sin(k * 0.01); break;
        case Shape::Sparse: x = u(rng), y = u(rng); break;
        case Shape::Spikes: y = k % 97 == 0 ? 3.0 * u(rng) - 1.0 : 0.5 + 0.01 * u(rng); break;
        case Shape::Edges: {
            /* On, just inside and just beyond each edge of the box. */
            const double v[] = {0.0, 1.0, -1e-12, 1.0 + 1e-12, 0.5, -0.0, -2.0, 3.0};
            x = k % 5 == 0 ? v[k % 8] : t;
            // Y holds each value for three points, so some segments run along an edge and not only
            // across it.
            y = v[(k / 3) % 8];
            break;
        }
        case Shape::Specials: {
            // Includes finite values far outside the limits and one subnormal, which must not be
            // treated as invalid like NaN and infinity.
            const double v[] = {kNaN, kInf, -kInf, 1e300, -1e300, 1e-320};
            y = 0.5 + 0.3 * std::sin(k * 0.05);
            if (k % 13 == 0) y = v[(k / 13) % 6];
            if (k % 29 == 0) x = v[(k / 29) % 6];
            if (k % 31 == 0) z = v[(k / 31) % 6];
            break;
        }
        case Shape::Walk: {
            /* Unit steps between pixels: the decimator's corner cases. */
            const int step = static_cast<int>(u(rng) * 6);
            // The factory plot box is 434 by 342 pixels, so each step moves one pixel along one
            // axis. Steps 4 and 5 do not move, which repeats a point.
            wx += step == 0 ? 1.0 / 434 : (step == 1 ? -1.0 / 434 : 0.0);
            wy += step == 2 ? 1.0 / 342 : (step == 3 ? -1.0 / 342 : 0.0);
            x = wx, y = wy;
            break;
        }
        case Shape::LogSigns:
            // Mixes negative values and zeros into 1..100, so on a log axis some points are breaks
            // whichever sign the limits select.
            x = k % 7 == 0 ? -t : (k % 11 == 0 ? 0.0 : 1.0 + 99.0 * t);
            y = 0.5 + 0.4 * std::sin(k * 0.02);
            break;
        }
        d.x[k] = x, d.y[k] = y, d.z[k] = z;
    }
    return d;
}

class PolylineProjection : public axestest::FigureAndAxes {
protected:
    void SetUp() override {
        FigureAndAxes::SetUp();
        set("XLim", {0, 1});
        set("YLim", {0, 1});
        set("ZLim", {0, 1});
    }
    void set(const char *name, std::vector<double> v) { axestest::setValues(ax, name, v); }
    void setWord(const char *name, const char *word) { axestest::setWord(ax, name, word); }

    /* Every shape at lengths in, at and across block ends, with and
     * without z, clip and decimation, against the reference. */
    void expectSameAsReference(const char *view, double spread = 0) {
        const Rect box = *get_axis_smallbounds(ax);
        const Rect tight{box.left + 40, box.top + 30, box.right - 50, box.bottom - 20};
        const Rect *clips[] = {nullptr, &box, &tight};
        const Shape shapes[] = {Shape::DenseZigzag, Shape::DenseSine, Shape::Sparse, Shape::Spikes,
                                Shape::Edges,       Shape::Specials,  Shape::Walk,   Shape::LogSigns};
        // Lengths just below, at and above 256, and one past 512, put block ends next to the
        // data's end; 20000 exceeds the record capacity, so decimation has work to do.
        const int lengths[] = {1, 2, 255, 256, 257, 513, 3000, 20000};
        int cases = 0;
        for (Shape shape : shapes)
            for (int n : lengths) {
                Data d = make(shape, n, static_cast<unsigned>(n * 31 + static_cast<int>(shape)));
                if (spread != 0) {
                    /* The unit box spread over limits -spread..spread. */
                    for (double *v : {d.x.data(), d.y.data()})
                        for (int k = 0; k < n; ++k) v[k] = (v[k] - 0.5) * spread * 2;
                }
                for (const Rect *clip : clips)
                    for (bool withZ : {false, true})
                        for (bool decimate : {true, false}) {
                            const double *z = withZ ? d.z.data() : nullptr;
                            ProjectedPolyline fast, reference;
                            const int count =
                                gs_project_clip_points(d.x.data(), d.y.data(), z, ax, fast, n, clip, decimate);
                            reference_project_clip_points(d.x.data(), d.y.data(), z, ax, reference, n, clip, decimate);
                            SCOPED_TRACE(testing::Message() << view << ", shape " << static_cast<int>(shape) << ", n "
                                                            << n << ", clip " << (clip == nullptr ? 0 : clip == &box ? 1 : 2)
                                                            << ", z " << withZ << ", decimate " << decimate);
                            // The sizes are checked first because the loop below indexes both
                            // vectors by the same i.
                            ASSERT_EQ(count, static_cast<int>(reference.points.size()));
                            ASSERT_EQ(fast.points.size(), reference.points.size());
                            ASSERT_EQ(fast.words, reference.words);
                            for (size_t i = 0; i < fast.points.size(); ++i) {
                                const PixelRecord &a = fast.points[i], &b = reference.points[i];
                                ASSERT_TRUE(same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.depth, b.depth))
                                    << "record " << i;
                            }
                            const PixelExtent &e = fast.extent, &r = reference.extent;
                            ASSERT_TRUE(same_bits(e.xmin, r.xmin) && same_bits(e.ymin, r.ymin) &&
                                        same_bits(e.xmax, r.xmax) && same_bits(e.ymax, r.ymax));
                            ++cases;
                        }
            }
        // 768 combinations; reached only when no assertion above has returned early.
        EXPECT_EQ(cases, 8 * 8 * 3 * 2 * 2);
    }
};

TEST_F(PolylineProjection, TwoDimensionalViewMatchesTheReference) { expectSameAsReference("2-D"); }

TEST_F(PolylineProjection, LogAxesMatchTheReference) {
    setWord("XScale", "log");
    set("XLim", {1, 100});
    expectSameAsReference("log x");
    set("XLim", {-100, -1});
    setWord("YScale", "log");
    set("YLim", {0.1, 1});
    expectSameAsReference("log x and y, negative x");
}

TEST_F(PolylineProjection, ThreeDimensionalViewsMatchTheReference) {
    set("View", {-37.5, 30});
    expectSameAsReference("3-D");
    // Perspective makes the divisor vary from point to point, which the affine views do not
    // exercise.
    setWord("Projection", "perspective");
    expectSameAsReference("3-D perspective");
}

TEST_F(PolylineProjection, ScaledAxesMatchTheReference) {
    /* Limits whose span overflows divide by a render scale. */
    set("XLim", {-1e308, 1e308});
    set("YLim", {-1e308, 1e308});
    const double *scale = get_axis_renderscale(ax);
    // A condition of the test: with a scale of 1 the comparison would pass without ever dividing.
    ASSERT_NE(scale[0], 1.0);
    ASSERT_NE(scale[1], 1.0);
    expectSameAsReference("huge limits", 1e308);
    set("YLim", {0, 1});
    // Read again after the change. Now x is divided and y is not, and data near 0..1 fall almost
    // on one column of the huge x range.
    ASSERT_EQ(get_axis_renderscale(ax)[1], 1.0);
    expectSameAsReference("huge x limits", 0);
}

}  // namespace

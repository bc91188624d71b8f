/* limits.cpp — data limits and the first steps of the layout: the extents
 * of the children's data, the automatic and render limits, the minimum
 * range, and the aspect-ratio solution.
 *
 * Automatic limits are announced (set_axis_lim_notify); what the minimum
 * range and the aspect solution change afterwards is written into the
 * limit pairs directly, and the derived ratios likewise.
 *
 * Divisions: data-limit helpers; child extents; data and render limits;
 * minimum range; the aspect-ratio solution.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "axes/axes_camera.h"
#include "axes/axes_messages.h"
#include "axes/axes_record.h"
#include "axes/axis_properties.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/value_messages.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace {

const double kRealMax = 1.7976931348623157e308;
constexpr int kNoPixel = -32768;

// near[0] is to hold the negative value closest to zero and near[1] the positive one, so they
// start at the far ends.
void set_empty(double range[2], double near[2]) {
    range[0] = kRealMax;
    range[1] = -kRealMax;
    near[0] = -kRealMax;
    near[1] = kRealMax;
}

}  // namespace

/* ===================================================== data-limit helpers */

void get_data_limits(const double *values, int n, double range[2], double near[2]) {
    // Finds the range of the finite values and the values nearest zero on either side; NaN and
    // infinities are skipped. For {-2, NaN, 0.5, 3} the range is -2 to 3 and near is -2 and 0.5.
    // Without a finite value both stay empty, and zero itself enters neither half of near.
    set_empty(range, near);
    int i = 0;
    while (i < n && !std::isfinite(values[i])) ++i;
    if (i == n) return;
    // The minimum must be seeded here: the first value normally takes the maximum branch below,
    // and the else would keep it from becoming the minimum too.
    range[0] = values[i];
    for (; i < n; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) continue;
        if (v > range[1]) range[1] = v;
        else if (v < range[0]) range[0] = v;
        if (v < 0 && v > near[0]) near[0] = v;
        if (v > 0 && v < near[1]) near[1] = v;
    }
}

void Matrix_to_DataLimits(const vxArray *value, double range[2], double near[2]) {
    if (!value || !(vxIsNumeric(value) || vxIsLogical(value) || vxIsChar(value)) || vxIsComplex(value))
        valueError(ValueMsg::MustBeNumeric);
    vxArray *d = vxMustBeFullDouble(value);
    get_data_limits(vxGetPr(d), static_cast<int>(vxGetNumberOfElements(d)), range, near);
    if (d != value) vxDestroyArray(d);
}

void NReals_to_DataLimits(const NReals *values, double range[2], double near[2]) {
    if (!values) {
        set_empty(range, near);
        return;
    }
    get_data_limits(values->values, values->count, range, near);
}

void real_points_extent(const PixelRecord *records, double extent[4], int n) {
    extent[0] = extent[1] = 32767;
    extent[2] = extent[3] = -32768;
    for (int i = 0; i < n; ++i) {
        const PixelRecord &r = records[i];
        if (r.x == kNoPixel || r.y == kNoPixel) continue;
        extent[0] = std::min(extent[0], r.x);
        extent[1] = std::min(extent[1], r.y);
        extent[2] = std::max(extent[2], r.x);
        extent[3] = std::max(extent[3], r.y);
    }
}

void int_points_extent(const int32_t *pairs, Rect *out, int n) {
    *out = Rect{32767, 32767, -32768, -32768};
    for (int i = 0; i < n; ++i) {
        const int32_t x = pairs[2 * i], y = pairs[2 * i + 1];
        if (x == kNoPixel || y == kNoPixel) continue;
        out->left = std::min(out->left, x);
        out->top = std::min(out->top, y);
        out->right = std::max(out->right, x);
        out->bottom = std::max(out->bottom, y);
    }
}

// Widens the limits of the free axes by those parts of a polyline that lie within the limits of
// the flagged axes, which are read and not changed. limits must therefore come in with the flagged
// ranges set and the free ones empty or already begun. With x held to 0..10, the line from (-10,
// 0) to (10, 20) adds y = 10 at the crossing and y = 20 at its end, so an empty y becomes 10..20.
void constrained_data_limits(double limits[3][2], const int flags[3][2], const NReals *x, const NReals *y,
                             const NReals *z, bool closed) {
    if (!x || !y || x->count != y->count) return;
    const int n = x->count;
    /* Z of another length counts as zeros: a buffer of this call's own. */
    std::vector<double> zeros;
    const double *zv = z && z->count == n ? z->values : nullptr;
    if (!zv) {
        zeros.assign(n > 0 ? n : 1, 0.0);
        zv = zeros.data();
    }
    const double *coord[3] = {x->values, y->values, zv};
    int constrained[3], freeAxes[3], nc = 0, nf = 0;
    for (int k = 0; k < 3; ++k) {
        if (flags[k][0] || flags[k][1]) constrained[nc++] = k;
        else freeAxes[nf++] = k;
    }
    if (nc == 0 || nf == 0) {
        axesWarning(AxesMsg::MissingConstraining, nc, nf);
        return;
    }
    if (n == 0) return;
    auto finite = [&](int i) {
        return std::isfinite(coord[0][i]) && std::isfinite(coord[1][i]) && std::isfinite(coord[2][i]);
    };
    auto inside = [&](int i) {
        for (int c = 0; c < nc; ++c) {
            const int k = constrained[c];
            const double v = coord[k][i];
            if (!(limits[k][0] <= v && v <= limits[k][1])) return false;
        }
        return true;
    };
    auto widen = [&](const double *p) {
        for (int f = 0; f < nf; ++f) {
            const int k = freeAxes[f];
            limits[k][0] = std::min(limits[k][0], p[k]);
            limits[k][1] = std::max(limits[k][1], p[k]);
        }
    };
    auto point = [&](int i, double *out) {
        for (int k = 0; k < 3; ++k) out[k] = coord[k][i];
    };
    /* The crossing where the segment from a into the box enters it. */
    auto crossing = [&](int from, int to) {
        double a[3], b[3];
        point(from, a);
        point(to, b);
        // Takes the largest entry parameter over the constrained axes, as the point is inside once
        // the last of them is reached. The callers make sure that b does not fall short of the
        // same limit as a, so the divisors are not zero. A starting point already inside gives t =
        // 0 and adds nothing.
        double t = 0.0;
        for (int c = 0; c < nc; ++c) {
            const int k = constrained[c];
            if (a[k] < limits[k][0]) t = std::max(t, (limits[k][0] - a[k]) / (b[k] - a[k]));
            else if (a[k] > limits[k][1]) t = std::max(t, (a[k] - limits[k][1]) / (a[k] - b[k]));
        }
        if (t > 0) {
            double q[3];
            for (int k = 0; k < 3; ++k) q[k] = a[k] + (b[k] - a[k]) * t;
            widen(q);
        }
    };
    /* A ring closes from its last point only when that point is usable. */
    int p = closed && finite(n - 1) ? n - 1 : 0;
    int previous = -1; /* unknown */
    for (int i = 0; i < n; ++i) {
        if (previous < 0) previous = p < n && finite(p) && inside(p) ? 1 : 0;
        if (!finite(i)) {
            // A point that is not finite breaks the line. p moves on to the next index, so that
            // point starts afresh with i == p and no segment is followed across the gap.
            previous = -1;
            p = i + 1;
            continue;
        }
        const int current = i == p ? previous : (inside(i) ? 1 : 0);
        if (current) {
            double q[3];
            point(i, q);
            widen(q);
            if (!previous) crossing(p, i);
        } else if (previous) {
            crossing(i, p);
        } else if (i != p) {
            // Both ends are outside, yet the segment can pass through: with x held to 0..10, a
            // line from x = -5 to 15 enters at t = 0.25 from either end, and both crossings widen
            // the free axes.
            bool spans = true;
            for (int c = 0; c < nc && spans; ++c) {
                const int k = constrained[c];
                const double a = coord[k][p], b = coord[k][i];
                spans = std::min(a, b) < limits[k][1] && std::max(a, b) > limits[k][0];
            }
            if (spans) {
                crossing(p, i);
                crossing(i, p);
            }
        }
        p = i;
        previous = current;
    }
}

/* ========================================================= child extents */

namespace {

struct ExtentsContext {
    double (*ext)[2];
    double (*near)[2];
    const int32_t *scale;
    bool restricted;
};

bool ard_child_extents(void *object, void *context) {
    auto *child = static_cast<GObject *>(object);
    auto *ctx = static_cast<ExtentsContext *>(context);
    // A hidden child returns before its children are visited, so a hidden group takes its whole
    // subtree out of the limits.
    if (!ggo_visible(child)) return false;
    if (!IsClassGraphicalComponent(hoGetClass(child))) {
        zoiToEachSiblingObject(ggo_children(child), ard_child_extents, ctx);
        return false;
    }
    const double *lim = ggo_datalimits(child);
    const double *nz = ggo_datalimits_nearzero(child);
    const uint8_t *include = ggo_liminclude(child);
    for (int d = 0; d < kLimCount; ++d) {
        // The restricted walk leaves a child out of the dimensions it is not included in; the
        // unrestricted walk still counts its first three.
        if (!include[d] && (ctx->restricted || d >= 3)) continue;
        const double lo = lim[2 * d], hi = lim[2 * d + 1];
        if (std::isfinite(lo) && lo < ctx->ext[d][0]) ctx->ext[d][0] = lo;
        if (std::isfinite(hi) && hi > ctx->ext[d][1]) ctx->ext[d][1] = hi;
        if (d < 3 && ctx->scale[d] == 1) {
            const double neg = nz[2 * d], pos = nz[2 * d + 1];
            if (std::isfinite(pos) && pos > 0 && pos < ctx->near[d][1]) ctx->near[d][1] = pos;
            if (std::isfinite(neg) && neg < 0 && neg > ctx->near[d][0]) ctx->near[d][0] = neg;
        }
    }
    return false;
}

struct ConstrainedContext {
    double (*ext)[2];
    const int (*flags)[2];
};

// A view, not a copy: the values stay the array's and last as long as it does. An array that is
// missing, complex or not double gives count 0.
NReals nreals_of(const vxArray *a) {
    if (!a || !vxIsDouble(a) || vxIsComplex(a)) return NReals{0, nullptr};
    return NReals{static_cast<int>(vxGetNumberOfElements(a)), vxGetPr(a)};
}

/* A patch: each column of its data is one face, a closed ring of its own. */
void patch_extents(GObject *patch, double local[3][2], const int flags[3][2]) {
    auto *xd = static_cast<vxArray *>(goGetPointer(patch, "XData"));
    auto *yd = static_cast<vxArray *>(goGetPointer(patch, "YData"));
    auto *zd = static_cast<vxArray *>(goGetPointer(patch, "ZData"));
    const NReals x = nreals_of(xd), y = nreals_of(yd), z = nreals_of(zd);
    const int rows = xd ? static_cast<int>(vxGetM(xd)) : 0;
    // A 4 by 3 XData gives three rings of four points. Z of another size is passed as an empty
    // list, which constrained_data_limits reads as zeros.
    if (rows > 0 && x.count == y.count && x.count % rows == 0) {
        for (int f = 0; f * rows < x.count; ++f) {
            const NReals rx{rows, x.values + f * rows}, ry{rows, y.values + f * rows};
            const NReals rz = z.count == x.count ? NReals{rows, z.values + f * rows} : NReals{0, nullptr};
            constrained_data_limits(local, flags, &rx, &ry, &rz, true);
        }
    }
    goReleasePointer(patch, "XData", xd);
    goReleasePointer(patch, "YData", yd);
    goReleasePointer(patch, "ZData", zd);
}

void line_extents(GObject *line, double local[3][2], const int flags[3][2]) {
    auto *x = static_cast<NReals *>(goGetPointer(line, "XData"));
    auto *y = static_cast<NReals *>(goGetPointer(line, "YData"));
    auto *z = static_cast<NReals *>(goGetPointer(line, "ZData"));
    constrained_data_limits(local, flags, x, y, z, false);
    goReleasePointer(line, "XData", x);
    goReleasePointer(line, "YData", y);
    goReleasePointer(line, "ZData", z);
}

bool has_property(GObject *o, const char *name) {
    PropertyRecord *rec = nullptr;
    return FindPropertyByName(goGetPropertyTable(o), name, &rec, nullptr) == 1 && rec;
}

bool ard_constrained_child_extents(void *object, void *context) {
    auto *child = static_cast<GObject *>(object);
    auto *ctx = static_cast<ConstrainedContext *>(context);
    if (!ggo_visible(child)) return false;
    if (!IsClassGraphicalComponent(hoGetClass(child))) {
        zoiToEachSiblingObject(ggo_children(child), ard_constrained_child_extents, ctx);
        return false;
    }
    if (!GO_OkToRender(child, 0)) return false;
    // The work goes into a copy of the running extents, so that dimensions the child is not
    // included in can be dropped at the end while the others are kept.
    double local[3][2];
    for (int k = 0; k < 3; ++k) local[k][0] = ctx->ext[k][0], local[k][1] = ctx->ext[k][1];
    const int32_t cls = hoGetClass(child);
    if (cls == LINE_object && has_property(child, "XData")) {
        line_extents(child, local, ctx->flags);
    } else if (cls == PATCH_object && has_property(child, "XData")) {
        patch_extents(child, local, ctx->flags);
    } else {
        const double *lim = ggo_datalimits(child);
        for (int k = 0; k < 3; ++k) {
            if (ctx->flags[k][0] || ctx->flags[k][1]) continue;
            if (std::isfinite(lim[2 * k])) local[k][0] = std::min(local[k][0], lim[2 * k]);
            if (std::isfinite(lim[2 * k + 1])) local[k][1] = std::max(local[k][1], lim[2 * k + 1]);
        }
    }
    const uint8_t *include = ggo_liminclude(child);
    for (int k = 0; k < 3; ++k)
        if (include[k]) ctx->ext[k][0] = local[k][0], ctx->ext[k][1] = local[k][1];
    return false;
}

/* Shared by every axes: the layout never runs twice at once. */
int g_limitFlags[3][2];

}  // namespace

/* ================================================ data and render limits */

void compute_axis_data_limits(AxisRenderData *ard) {
    GObject *axes = ard->owner;
    AxesData *d = axes_data(axes);
    // These point at the axes' own stored limits, so the writes below change them in place.
    auto *ext = reinterpret_cast<double(*)[2]>(const_cast<double *>(ggo_datalimits(axes)));
    auto *near = reinterpret_cast<double(*)[2]>(const_cast<double *>(ggo_datalimits_nearzero(axes)));
    for (int k = 0; k < kLimCount; ++k) set_empty(ext[k], near[k]);
    // This first walk, with exclusions ignored for x, y and z, serves the overlap test; the
    // restricted walk further down supplies the automatic limits.
    ExtentsContext all{ext, near, d->scale, false};
    zoiToEachSiblingObject(ggo_children(axes), ard_child_extents, &all);

    bool overlap = true;
    for (int i = 0; i < 3; ++i) {
        g_limitFlags[i][0] = g_limitFlags[i][1] = 0;
        if (d->limMode[i] != kModeManual) continue;
        g_limitFlags[i][0] = g_limitFlags[i][1] = 1;
        // Manual limits of 20..30 over data of 0..10 share nothing: the constrained walk is then
        // skipped, and the free axes stay empty and end as 0..1.
        if (d->lim[i][0] > ext[i][1] || d->lim[i][1] < ext[i][0]) overlap = false;
        ext[i][0] = d->lim[i][0];
        ext[i][1] = d->lim[i][1];
    }

    double rext[kLimCount][2], rnear[kLimCount][2];
    for (int k = 0; k < kLimCount; ++k) set_empty(rext[k], rnear[k]);
    ExtentsContext restricted{rext, rnear, d->scale, true};
    zoiToEachSiblingObject(ggo_children(axes), ard_child_extents, &restricted);
    double dataExt[kLimCount][2];
    for (int i = 0; i < 3; ++i) {
        if (d->limMode[i] == kModeAuto) ext[i][0] = rext[i][0], ext[i][1] = rext[i][1];
        near[i][0] = rnear[i][0];
        near[i][1] = rnear[i][1];
        dataExt[i][0] = rext[i][0];
        dataExt[i][1] = rext[i][1];
    }
    for (int k = 3; k < kLimCount; ++k) dataExt[k][0] = ext[k][0], dataExt[k][1] = ext[k][1];

    for (int i = 0; i < 3; ++i) {
        if (d->scale[i] != 1) continue;
        // A logarithmic axis cannot reach 0, so the lower limit moves up to the smallest positive
        // value: data from -2 to 100 with 0.5 nearest zero gives 0.5..100. The flag makes the axis
        // constraining, so points below that limit stop counting for the free axes.
        if (ext[i][0] <= 0 && ext[i][1] > 0) {
            if (ext[i][0] < 0) warn_if_expose_pending(axes, axesMessage(AxesMsg::NegativeDataIgnored).text);
            g_limitFlags[i][0] = 1;
            const double pos = near[i][1];
            if (pos == kRealMax || pos > ext[i][1]) overlap = false;
            else ext[i][0] = pos;
        } else if (ext[i][0] < 0 && ext[i][1] == 0) {
            g_limitFlags[i][1] = 1;
            const double neg = near[i][0];
            if (neg == -kRealMax || neg < ext[i][0]) overlap = false;
            else ext[i][1] = neg;
        }
    }
    int count = 0;
    for (int i = 0; i < 3; ++i) count += (g_limitFlags[i][0] || g_limitFlags[i][1]) ? 1 : 0;
    for (int k = 3; k < kLimCount; ++k)
        if (d->limMode[k] == kModeManual) ext[k][0] = d->lim[k][0], ext[k][1] = d->lim[k][1];

    // With one or two axes constraining, the remaining ones are emptied and measured again from
    // the data within the limits. With none there is nothing to clip to, and with all three there
    // is nothing left to measure.
    if (count == 1 || count == 2) {
        for (int i = 0; i < 3; ++i)
            if (!g_limitFlags[i][0] && !g_limitFlags[i][1]) ext[i][0] = kRealMax, ext[i][1] = -kRealMax;
        if (overlap) {
            ConstrainedContext c{ext, g_limitFlags};
            zoiToEachSiblingObject(ggo_children(axes), ard_constrained_child_extents, &c);
        }
    }

    for (int j = 0; j < kLimCount; ++j) {
        ard->singleValued[j] = 0;
        double lo = ext[j][0], hi = ext[j][1];
        const bool logAxis = j < 3 && d->scale[j] == 1;
        const bool manual = d->limMode[j] == kModeManual;
        // A single value has to be given a width: 5 becomes 4..6 on a linear axis, 10 becomes
        // 1..100 on a logarithmic one and -10 becomes -100..-1. The flag tells
        // solve_axis_aspect_ratio that this width does not come from the data.
        if (lo == hi) {
            ard->singleValued[j] = 1;
            if (!logAxis) {
                lo -= 1;
                hi += 1;
            } else if (lo > 0) {
                lo = lo / 10, hi = hi * 10;
            } else if (lo < 0) {
                lo = lo * 10, hi = hi / 10;
            } else {
                lo = 0, hi = 1;
            }
        } else if (lo == kRealMax || hi == -kRealMax) {
            lo = 0, hi = 1;
        }
        // An infinite limit gives way to the data. Manual limits of -Inf..10 over data of 2..50
        // become 2..10, and over data from 20 up they become 9..10. With both ends infinite and no
        // data the two steps yield 0..1.
        if (lo == -HUGE_VAL) {
            const double dmin = dataExt[j][0];
            const bool hasData = dmin != kRealMax;
            if (hasData && dmin < hi) lo = dmin;
            else if (!hasData) lo = hi > 0 ? 0 : hi - 1;
            else if (manual) lo = hi - 1;
            else lo = dmin, hi = dmin + 1;
        }
        if (hi == HUGE_VAL) {
            const double dmax = dataExt[j][1];
            const bool hasData = dmax != -kRealMax;
            if (hasData && dmax > lo) hi = dmax;
            else if (!hasData) hi = lo < 0 ? 0 : lo + 1;
            else if (manual) hi = lo + 1;
            else lo = dmax - 1, hi = dmax;
        }
        // Manual limits are not announced or replaced here; an infinite one stays in the property
        // while the finite number found for it goes to the render limits.
        if (!manual) set_axis_lim_notify(axes, j, lo, hi);
        ard->renderLimits[j][0] = lo;
        ard->renderLimits[j][1] = hi;
    }
}

/* ========================================================= minimum range */

void enforce_min_axis_range(AxisRenderData *ard) {
    // Widens limits that lie too close together for their size. For 1e12 - 1 and 1e12 + 1 the
    // threshold is about 200 against a width of 2, and the limits become about 1e12 - 100 and 1e12
    // + 100. The step must follow compute_axis_data_limits, which fills renderLimits.
    GObject *axes = ard->owner;
    AxesData *d = axes_data(axes);
    for (int i = 0; i < 3; ++i) {
        double lo = ard->renderLimits[i][0], hi = ard->renderLimits[i][1];
        const double t = (std::fabs(lo) + std::fabs(hi)) * 1e-10;
        if (!(t > hi - lo)) continue;
        warn_if_expose_pending(axes, axesMessage(AxesMsg::RangeTooSmall).text);
        const double mid = (lo + hi) / 2;
        if (lo > 0 && hi > 0) {
            lo = mid * (1 - 1e-10);
            hi = mid * (1 + 1e-10);
        } else if (lo < 0 && hi < 0) {
            // For negative limits the factors swap, since the larger factor gives the lower
            // number. Limits with zero between them do not come this far, as their width equals
            // the sum of their magnitudes.
            lo = mid * (1 + 1e-10);
            hi = mid * (1 - 1e-10);
        }
        ard->renderLimits[i][0] = d->lim[i][0] = lo;
        ard->renderLimits[i][1] = d->lim[i][1] = hi;
    }
}

/* ============================================== the aspect-ratio solution */

namespace {

double smallest(const double *v) { return std::min(v[0], std::min(v[1], v[2])); }

/* Gives axis k the width w about its centre.  A logarithmic axis that
 * would reach 0 keeps its minimum and grows in log space by the same
 * factor, so that it stays drawable. */
void stretch(AxisRenderData *ard, AxesData *d, int k, double w, bool logException) {
    double &lo = ard->renderLimits[k][0], &hi = ard->renderLimits[k][1];
    const double mid = (lo + hi) / 2;
    // With limits 1..100 and w = 198, twice the width, the linear way would give a minimum of
    // -48.5; instead the maximum becomes 1 * 100^2 = 10000. A minimum that is not positive leaves
    // both limits as they were.
    if (logException && d->scale[k] == 1 && !(mid - w / 2 > 0)) {
        const double r = hi - lo;
        if (lo > 0 && r > 0) hi = lo * std::pow(hi / lo, w / r);
    } else {
        lo = mid - w / 2;
        hi = mid + w / 2;
    }
    d->lim[k][0] = lo;
    d->lim[k][1] = hi;
    ard->stretched[k] = 1;
}

}  // namespace

// Brings the axis widths, the data ratio and the plot box ratio into one relation: width is
// proportional to data ratio times box ratio. An automatic ratio gives way first; with both ratios
// manual, the limits do, if enough of them are free. The layout runs this again after snapping the
// limits, and the stretched marks start from zero on every call.
void solve_axis_aspect_ratio(AxisRenderData *ard) {
    GObject *axes = ard->owner;
    AxesData *d = axes_data(axes);
    for (uint8_t &s : ard->stretched) s = 0;
    double r[3];
    for (int k = 0; k < 3; ++k) r[k] = std::fabs(ard->renderLimits[k][1] - ard->renderLimits[k][0]);
    /* Nothing sensible follows from a width that is not a number. */
    if (!std::isfinite(r[0]) || !std::isfinite(r[1]) || !std::isfinite(r[2])) return;
    double *pb = d->plotBoxAspectRatio, *da = d->dataAspectRatio;
    const double rmin = smallest(r), pbmin = smallest(pb), damin = smallest(da);
    double rn[3], pbn[3], dan[3];
    for (int k = 0; k < 3; ++k) {
        rn[k] = r[k] / rmin;
        pbn[k] = pb[k] / pbmin;
        dan[k] = da[k] / damin;
    }
    const bool daAuto = d->dataAspectRatioMode == kModeAuto, pbAuto = d->plotBoxAspectRatioMode == kModeAuto;
    if (daAuto && pbAuto) {
        for (int k = 0; k < 3; ++k) pb[k] = 1, da[k] = rn[k];
    } else if (daAuto) {
        for (int k = 0; k < 3; ++k) da[k] = rn[k] / pb[k];
    } else if (pbAuto) {
        for (int k = 0; k < 3; ++k) pb[k] = rn[k] / da[k];
    } else {
        int manual = 0, m = -1;
        for (int k = 0; k < 3; ++k)
            if (d->limMode[k] == kModeManual) ++manual, m = k;
        if (manual == 0) {
            double t[3], s = 0;
            bool any = false;
            for (int k = 0; k < 3; ++k) {
                t[k] = dan[k] * pbn[k];
                // The largest quotient is taken so that no axis with a width from data has to
                // shrink: widths 10, 5 and 2 with unit ratios give s = 10, and all three become 10
                // wide. Axes with a single value have a made-up width and do not count.
                if (!ard->singleValued[k]) {
                    s = any ? std::max(s, r[k] / t[k]) : r[k] / t[k];
                    any = true;
                }
            }
            if (!any) s = 1;
            for (int k = 0; k < 3; ++k) stretch(ard, d, k, s * t[k], true);
        } else if (manual == 1) {
            // The manual axis keeps its limits and its width sets the scale for the others: 10
            // wide at a product of 2, it makes an axis with a product of 1 five wide.
            const double s = r[m] / (dan[m] * pbn[m]);
            for (int k = 0; k < 3; ++k)
                if (k != m) stretch(ard, d, k, dan[k] * pbn[k] * s, false);
        } else {
            // With two or three axes held, the limits cannot be fitted to both ratios, so the plot
            // box ratio is overwritten although its mode is manual.
            for (int k = 0; k < 3; ++k) pb[k] = rn[k] / da[k];
        }
    }
    set_axis_aspectratio_cache(axes, pb[0] / pb[1], da[1] / da[0]);
}

/* view_transform.cpp — the view transform pipeline: data normalisation,
 * the automatic camera, the camera in box space, the view, projection and
 * viewport matrices, and their products and inverse.
 *
 * Box space is the unit box scaled per axis by PlotBoxAspectRatio.  Every
 * step reads the axes' properties as the earlier steps of the pass left
 * them; the automatic camera writes back through the notifying writers.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "axes/axes_camera.h"
#include "axes/axes_messages.h"
#include "axes/axes_record.h"
#include "axes/render_data.h"
#include "axes/view_transform.h"
#include "numerics.h"
#include "ut.h"
#include "vx.h"

namespace {

// Turns an axes' render limits and camera properties into the matrices that take data to window
// pixels and depth, and inverts the result. ComputeARDViewTransform runs the steps in a fixed
// order on one shared ARDTransform: normalisation sets the overflow flags that the camera steps
// read, the box-space camera feeds V, and the projected extents give the automatic view angle that
// scales P. A degenerate camera or a singular product does not stop the pass; it clears the
// renderable flag on the AxisRenderData, which no step here sets again.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

AxesData *data_of(ARDTransform *t) { return axes_data(t->owner); }
double &at(double *m, int r, int c) { return m[r + 4 * c]; }
double at(const double *m, int r, int c) { return m[r + 4 * c]; }

void identity(double *m) {
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

double dot3(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm3(const double *a) { return std::sqrt(dot3(a, a)); }
void cross3(const double *a, const double *b, double *out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
bool is_zero3(const double *a) { return a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0; }

/* Whole degrees, counted modulo 360 into 0 .. 359. */
int whole_degrees(double a) {
    // The fraction is dropped, so 90.7 counts as 90, and -90 becomes 270. NaN and infinity give
    // -1, which matches no case in ard_AutoCamera.
    const double t = std::trunc(a);
    if (!std::isfinite(t)) return -1;
    double m = std::fmod(t, 360.0);
    if (m < 0) m += 360.0;
    return static_cast<int>(m);
}

/* The per-axis range of the render limits, safe from overflow. */
double limit_range(ARDTransform *t, int k) {
    const double lo = t->ard->renderLimits[k][0], hi = t->ard->renderLimits[k][1];
    return t->overflow[k] ? (hi / lo - 1.0) * lo : hi - lo;
}

}  // namespace

ARDTransform *ard_NewTransform(GObject *axes, AxisRenderData *ard) {
    auto *t = static_cast<ARDTransform *>(utCalloc(1, sizeof(ARDTransform)));
    t->owner = axes;
    t->ard = ard;
    return t;
}

void ard_FreeTransform(ARDTransform *t) { utFree(t); }

void matrix4_multiply(const double *a, const double *b, double *out) {
    // The product is built aside and copied last, so out may be the same array as a or b.
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += at(a, row, k) * at(b, k, c);
            r[row + 4 * c] = s;
        }
    std::memcpy(out, r, sizeof r);
}

void ard_UnitCubeExtents(const double *m, double *x0, double *x1, double *y0, double *y1, double *z0, double *z1) {
    *x0 = *y0 = *z0 = std::numeric_limits<double>::infinity();
    *x1 = *y1 = *z1 = -std::numeric_limits<double>::infinity();
    for (int k = 0; k < 8; ++k) {
        const double p[4] = {k > 3 ? 1.0 : 0.0, (k & 2) ? 1.0 : 0.0, (k & 1) ? 1.0 : 0.0, 1.0};
        double q[4];
        for (int r = 0; r < 4; ++r) q[r] = at(m, r, 0) * p[0] + at(m, r, 1) * p[1] + at(m, r, 2) * p[2] + at(m, r, 3);
        // z stays undivided: under perspective w equals z, so z / w would be 1 at every corner and
        // the depth needed by ard_ViewportMatrix would be lost.
        const double x = q[0] / q[3], y = q[1] / q[3], z = q[2];
        *x0 = std::fmin(*x0, x), *x1 = std::fmax(*x1, x);
        *y0 = std::fmin(*y0, y), *y1 = std::fmax(*y1, y);
        *z0 = std::fmin(*z0, z), *z1 = std::fmax(*z1, z);
    }
}

/* ================================================================= steps */

void ard_DataNormalization(ARDTransform *t) {
    AxesData *d = data_of(t);
    identity(t->N);
    for (int k = 0; k < 3; ++k) {
        double lo = t->ard->renderLimits[k][0], hi = t->ard->renderLimits[k][1];
        if (d->scale[k] == 1) {
            if (lo > 0 && hi > 0) {
                lo = std::log10(lo);
                hi = std::log10(hi);
            } else if (lo < 0 && hi < 0) {
                // Mirrored logarithm for all-negative limits, which keeps their order: -100 .. -1
                // becomes -2 .. 0.
                lo = -std::log10(-lo);
                hi = -std::log10(-hi);
            }
        }
        // A reversed axis is measured from its upper limit: for 0 .. 10, r is -10, so 10 maps to 0
        // and 0 maps to 1.
        if (d->dir[k]) std::swap(lo, hi);
        double r = hi - lo;
        if (std::isfinite(r)) {
            t->renderScale[k] = 1.0;
            t->renderOffset[k] = lo;
            t->overflow[k] = 0;
        } else {
            // The difference overflowed, so coordinates are divided by lo first. For -1e308 ..
            // 1e308, r is -2: the upper limit gives (-1 - 1) / -2 = 1, the lower (1 - 1) / -2 = 0.
            t->renderScale[k] = lo;
            t->renderOffset[k] = 1.0;
            r = hi / lo - 1.0;
            t->overflow[k] = 1;
        }
        // N holds only the scale; renderScale and renderOffset must be applied to a coordinate
        // before it.
        at(t->N, k, k) = 1.0 / r;
    }
}

void ard_AutoCamera(ARDTransform *t) {
    GObject *axes = t->owner;
    AxesData *d = data_of(t);
    const double(*R)[2] = t->ard->renderLimits;
    double c[3];
    for (int k = 0; k < 3; ++k) c[k] = (R[k][0] + R[k][1]) / 2.0;
    if (d->cameraTargetMode == kModeAuto) set_axis_cameratarget_notify(axes, c);
    if (d->cameraPositionMode == kModeAuto) {
        const double az = d->view->azimuth, el = d->view->elevation;
        const double *p = d->plotBoxAspectRatio;
        // Puts the camera five box diagonals from the centre along the view direction. Range / p
        // undoes the scaling of ard_CameraToBoxSpace: with p = (1, 1, 1) and elevation 90, the
        // box-space offset is 5 x 1.732 = 8.66 along z.
        const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double sa = utSinD(az), ca = utCosD(az), se = utSinD(el), ce = utCosD(el);
        double pos[3] = {c[0] + limit_range(t, 0) * (5 * len * sa * ce / p[0]),
                         c[1] - limit_range(t, 1) * (5 * len * ca * ce / p[1]),
                         c[2] + limit_range(t, 2) * (5 * len * se / p[2])};
        if (!std::isfinite(pos[0]) || !std::isfinite(pos[1]) || !std::isfinite(pos[2])) {
            axesWarning(AxesMsg::LimitsTooLarge);
            ClearARDRenderable(t->ard);
        }
        // ard_CameraToBoxSpace mirrors the position back, so reversing an axis flips the data but
        // leaves the box-space camera in place.
        for (int k = 0; k < 3; ++k)
            if (d->dir[k]) pos[k] = 2.0 * c[k] - pos[k];
        set_axis_cameraposition_notify(axes, pos);
    }
    if (d->cameraUpVectorMode == kModeAuto) {
        double up[3] = {0, 0, 0};
        // In 2-D, an elevation other than 0, 90, 180 or 270, or an azimuth off the quarter turns
        // at 90 or 270, leaves up at zero, which ard_ViewMatrix treats as aligned.
        if (d->dimension == 2) {
            const int e = whole_degrees(d->view->elevation), a = whole_degrees(d->view->azimuth);
            static const double kAt90[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
            static const double kAt270[4][3] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
            const int q = (a >= 0 && a % 90 == 0) ? a / 90 : -1;
            if (e == 0) up[2] = 1;
            else if (e == 180) up[2] = -1;
            else if (e == 90 && q >= 0) copy_Real3(up, kAt90[q]);
            else if (e == 270 && q >= 0) copy_Real3(up, kAt270[q]);
        } else {
            const double dir[3] = {d->cameraTarget[0] - d->cameraPosition[0], d->cameraTarget[1] - d->cameraPosition[1],
                                   d->cameraTarget[2] - d->cameraPosition[2]};
            // Looking straight along z, the z axis has no part across the line of sight, so the
            // azimuth picks an up direction in the x-y plane instead.
            if (dir[0] == 0 && dir[1] == 0 && dir[2] != 0) {
                up[0] = utSinD(-d->view->azimuth);
                up[1] = utCosD(-d->view->azimuth);
            } else {
                up[2] = 1;
            }
        }
        set_axis_cameraupvector_notify(axes, up);
    }
    if (d->cameraPositionMode == kModeManual) {
        double dir[3] = {d->cameraTarget[0] - d->cameraPosition[0], d->cameraTarget[1] - d->cameraPosition[1],
                         d->cameraTarget[2] - d->cameraPosition[2]};
        const double n = norm3(dir);
        if (n > 0 && std::isfinite(n))
            for (double &x : dir) x /= n;
        // Reverses the placement above: a camera looking along (-1, 0, 0) gives -atan2(-1, 0) = 90
        // degrees. Looking straight along z leaves the azimuth undetermined, so it is set to 0.
        const double az = (dir[0] == 0 && dir[1] == 0) ? 0.0 : -std::atan2(dir[0], dir[1]) * 180.0 / kPi;
        const double el = std::asin(-dir[2]) * 180.0 / kPi;
        set_axis_view_quiet(axes, az, el);
    }
}

void ard_CameraToBoxSpace(ARDTransform *t) {
    AxesData *d = data_of(t);
    const double(*R)[2] = t->ard->renderLimits;
    const double *p = d->plotBoxAspectRatio;
    // Maps lo to 0 and hi to p[k]: with limits 0 .. 10 and p = 2, a camera at 5 lands on 1. The up
    // vector is a direction, so it takes the scale but no offset.
    for (int k = 0; k < 3; ++k) {
        const double lo = R[k][0], hi = R[k][1];
        double pos = d->cameraPosition[k], tgt = d->cameraTarget[k];
        if (d->dir[k]) {
            const double mid = (lo + hi) / 2.0;
            pos = 2.0 * mid - pos;
            tgt = 2.0 * mid - tgt;
        }
        double s = 1.0, o = lo, r = hi - lo;
        if (t->overflow[k]) {
            s = lo;
            o = 1.0;
            r = hi / lo - 1.0;
        }
        t->cameraPosition[k] = ((pos / s) - o) * p[k] / r;
        t->cameraTarget[k] = ((tgt / s) - o) * p[k] / r;
        t->cameraUp[k] = (d->cameraUpVector[k] / s) * p[k] / r;
    }
}

void ard_ViewMatrix(ARDTransform *t) {
    AxesData *d = data_of(t);
    const bool renderable = GetARDRenderable(t->ard);
    double f[3], u[3];
    for (int k = 0; k < 3; ++k) {
        f[k] = t->cameraTarget[k] - t->cameraPosition[k];
        u[k] = t->cameraUp[k];
    }
    const double uu = dot3(u, u);
    // The squared length can overflow or vanish while the components are usable: 1e200 squares to
    // infinity, 1e-200 to 0. Dividing by the largest component restores a usable length.
    if (!std::isfinite(uu) || uu == 0.0) {
        const double m = std::fmax(std::fabs(u[0]), std::fmax(std::fabs(u[1]), std::fabs(u[2])));
        if (m > 0 && std::isfinite(m))
            for (double &x : u) x /= m;
    }
    if (is_zero3(f) && renderable) {
        axesWarning(AxesMsg::CameraTargetEqualsPosition);
        ClearARDRenderable(t->ard);
    }
    const double ff = dot3(f, f), uf = dot3(u, f);
    double up[3];
    // The part of u across f, times |f| squared, which needs no division: f = (0, 0, -2) and u =
    // (0, 1, 1) give 4u + 2f = (0, 4, 0).
    for (int k = 0; k < 3; ++k) up[k] = ff * u[k] - uf * f[k];
    /* An up vector of length 0 gives no direction either: as aligned. */
    if (is_zero3(up) && renderable) {
        axesWarning(AxesMsg::UpVectorAligned);
        ClearARDRenderable(t->ard);
    }
    double s[3];
    cross3(f, up, s);
    const double ns = norm3(s), nu = norm3(up), nf = norm3(f);
    const double *p = d->plotBoxAspectRatio;
    const double *c = t->cameraPosition;
    double rows[3][3];
    for (int k = 0; k < 3; ++k) {
        rows[0][k] = s[k] / ns;
        rows[1][k] = up[k] / nu;
        rows[2][k] = f[k] / nf;
    }
    identity(t->V);
    for (int r = 0; r < 3; ++r) {
        // Scaling the columns by p lets V take the unit-cube output of N directly. The translation
        // uses the unscaled rows because the camera is already in box space.
        for (int k = 0; k < 3; ++k) at(t->V, r, k) = rows[r][k] * p[k];
        at(t->V, r, 3) = -dot3(rows[r], c);
    }
}

void ard_ProjectionMatrix(ARDTransform *t) {
    identity(t->P);
    if (data_of(t)->projection == 1) {
        at(t->P, 3, 2) = 1.0;
        at(t->P, 3, 3) = 0.0;
    }
}

void ard_ProjectedBoxExtents(ARDTransform *t) {
    double m[16], x0, x1, y0, y1, z0, z1;
    matrix4_multiply(t->P, t->V, m);
    ard_UnitCubeExtents(m, &x0, &x1, &y0, &y1, &z0, &z1);
    // The line of sight is at x = 0, so a window centred on it needs twice the larger side: -0.3
    // .. 0.5 needs 1.0, not 0.8. This must precede ard_ScaleProjection, which changes P.
    t->projectedWidth = 2.0 * std::fmax(std::fabs(x0), std::fabs(x1));
    t->projectedHeight = 2.0 * std::fmax(std::fabs(y0), std::fabs(y1));
}

namespace {

double camera_distance(const ARDTransform *t) {
    const double v[3] = {t->cameraTarget[0] - t->cameraPosition[0], t->cameraTarget[1] - t->cameraPosition[1],
                         t->cameraTarget[2] - t->cameraPosition[2]};
    return norm3(v);
}

void outer_size(const ARDTransform *t, double *w, double *h) {
    const Rect &o = t->ard->outerBox;
    *w = std::fmax(1.0, static_cast<double>(o.right) - o.left);
    *h = std::fmax(1.0, static_cast<double>(o.bottom) - o.top);
}

}  // namespace

void ard_AutoViewAngle(ARDTransform *t) {
    AxesData *d = data_of(t);
    // A manual angle leaves viewAngleWidth as it was; ard_ViewportMatrix reads it only in
    // automatic mode.
    if (d->cameraViewAngleMode != kModeAuto) return;
    double w, h;
    outer_size(t, &w, &h);
    double e;
    // The side with fewer pixels per projected unit limits the fit: a 1 x 1 extent in 400 x 300
    // pixels is set by the height.
    if (std::fabs(h / t->projectedHeight) <= std::fabs(w / t->projectedWidth)) {
        e = t->projectedHeight;
        t->viewAngleWidth = 0;
    } else {
        e = t->projectedWidth;
        t->viewAngleWidth = 1;
    }
    // Perspective extents are already divided by depth, so e / 2 is a tangent; orthographic ones
    // are lengths and still need dividing by the distance.
    const double half = d->projection == 1 ? e / 2.0 : e / (2.0 * camera_distance(t));
    set_axis_cameraviewangle_notify(t->owner, 2.0 * std::atan(half) * 180.0 / kPi);
}

void ard_ScaleProjection(ARDTransform *t) {
    AxesData *d = data_of(t);
    // Undoes ard_AutoViewAngle: a perspective e of 0.2 gave an angle of 11.42 degrees, whose half
    // has tangent 0.1, so the scale is 5 and the fitted side lies within -0.5 .. 0.5. P is
    // multiplied in place and must be fresh from ard_ProjectionMatrix.
    const double a = d->cameraViewAngle * kPi / 360.0;
    const double tn = d->projection == 1 ? std::tan(a) : std::tan(a) * camera_distance(t);
    at(t->P, 0, 0) *= 1.0 / (2.0 * tn);
    at(t->P, 1, 1) *= 1.0 / (2.0 * tn);
}

void ard_ViewportMatrix(ARDTransform *t) {
    AxesData *d = data_of(t);
    double m[16], x0, x1, y0, y1, z0, z1;
    matrix4_multiply(t->P, t->V, m);
    ard_UnitCubeExtents(m, &x0, &x1, &y0, &y1, &z0, &z1);
    double w, h;
    outer_size(t, &w, &h);
    const double left = t->ard->outerBox.left, bottom = t->ard->outerBox.bottom;
    std::memset(t->W, 0, sizeof t->W);
    if (d->warpToFill) {
        at(t->W, 0, 0) = w / (x1 - x0);
        at(t->W, 1, 1) = -h / (y1 - y0);
    } else {
        const double s = d->cameraViewAngleMode == kModeAuto ? (t->viewAngleWidth ? w : h) : std::fmin(w, h);
        at(t->W, 0, 0) = s;
        at(t->W, 1, 1) = -s;
    }
    at(t->W, 0, 3) = left + w / 2.0;
    at(t->W, 1, 3) = bottom - h / 2.0;
    // Scales depth so that the farthest corner lands on 16777215.
    at(t->W, 2, 2) = std::fabs(16777215.0 / z1);
    at(t->W, 3, 3) = 1.0;
    Rect &box = t->ard->plotBox;
    // The y scale is negative, so the largest y gives the top: for an outer box of 0 .. 300, a
    // scale of -300 and y1 = 0.5, top is -150 + 150 = 0.
    box.top = utDbl2Int(y1 * at(t->W, 1, 1) + at(t->W, 1, 3));
    box.bottom = utDbl2Int(y0 * at(t->W, 1, 1) + at(t->W, 1, 3));
    box.left = utDbl2Int(x0 * at(t->W, 0, 0) + at(t->W, 0, 3));
    box.right = utDbl2Int(x1 * at(t->W, 0, 0) + at(t->W, 0, 3));
}

void ComputeARDViewTransform(ARDTransform *t) {
    ard_DataNormalization(t);
    ard_AutoCamera(t);
    ard_CameraToBoxSpace(t);
    ard_ViewMatrix(t);
    ard_ProjectionMatrix(t);
    ard_ProjectedBoxExtents(t);
    ard_AutoViewAngle(t);
    ard_ScaleProjection(t);
    ard_ViewportMatrix(t);
    double pv[16];
    matrix4_multiply(t->P, t->V, pv);
    matrix4_multiply(t->W, pv, t->normRender);
    matrix4_multiply(t->normRender, t->N, t->render);
    std::memcpy(t->inverseRender, t->render, sizeof t->render);
    // Under perspective the depth row of render is W(2, 2) times its w row, which makes the matrix
    // singular. Shifting one entry of the copy breaks that tie, while render itself stays exact.
    if (at(t->P, 3, 2) == 1.0) at(t->inverseRender, 2, 3) -= 1e-9 * at(t->W, 2, 2);
    /* A singular chain has no way back: mark it, rather than keep what a
     * failed inversion left behind. */
    if (vlMatrixInv(t->inverseRender, 4) != 0) {
        for (double &x : t->inverseRender) x = kNaN;
        ClearARDRenderable(t->ard);
    }
}

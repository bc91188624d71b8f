/* text_pending.cpp — stand-ins for the axes' layout and the figure's window
 * services that the texts call, until those branches are merged. */
#include <cmath>

#include "axes/axes_services.h"
#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "figure/figure_services.h"

namespace {

/* A 2-D axes with limits 0 to 1 over its plot box. */
const Rect &pending_box(GObject *axes) { return *reinterpret_cast<const Rect *>(get_axis_smallbounds(axes)); }

}  // namespace

const double *get_axis_render_limits(GObject *) {
    static const double limits[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    return limits;
}
void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, double *out, int n) {
    const Rect &b = pending_box(axes);
    for (int i = 0; i < n; ++i) {
        const bool ok = std::isfinite(x[i]) && std::isfinite(y[i]) && (!z || std::isfinite(z[i]));
        out[3 * i] = ok ? b.left + x[i] * (b.right - b.left) : -32768.0;
        out[3 * i + 1] = ok ? b.bottom - y[i] * (b.bottom - b.top) : -32768.0;
        out[3 * i + 2] = 0.0;
    }
}
void gs_pixel_to_data_points(const double *x, const double *y, const double *z, GObject *axes, double *out, int n) {
    const Rect &b = pending_box(axes);
    const double w = b.right > b.left ? b.right - b.left : 1, h = b.bottom > b.top ? b.bottom - b.top : 1;
    for (int i = 0; i < n; ++i) {
        out[3 * i] = (x[i] - b.left) / w;
        out[3 * i + 1] = (b.bottom - y[i]) / h;
        out[3 * i + 2] = z ? z[i] : 0.0;
    }
}

const void *gf_EditEvent1(GObject *) { return nullptr; }
const void *gf_EditEvent2(GObject *) { return nullptr; }
void sf_PendingEditObject(double, double) {}

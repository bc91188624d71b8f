/* surfaces_pending.cpp — stand-ins for what the axes and the line branches
 * provide (declared in surfaces_pending.h); removed when they merge. */
#include "plotobj/surfaces_pending.h"

#include <cmath>

#include "core/value_records.h"
#include "render/lighting.h"
#include "ut.h"
#include "vx.h"

// Non-finite values are skipped. nearZero takes the negative and the positive value closest to
// zero: {-3, -1, 0, 2, NaN} gives range (-3, 2) and nearZero (-1, 2). With no finite value, range
// stays inverted at (big, -big), so callers must test for that.
void get_data_limits(const double *values, size_t n, double range[2], double nearZero[2]) {
    const double big = utGetRealMax();
    range[0] = big, range[1] = -big, nearZero[0] = -big, nearZero[1] = big;
    for (size_t i = 0; i < n; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) continue;
        if (v < range[0]) range[0] = v;
        if (v > range[1]) range[1] = v;
        if (v < 0 && v > nearZero[0]) nearZero[0] = v;
        if (v > 0 && v < nearZero[1]) nearZero[1] = v;
    }
}

void Matrix_to_DataLimits(const vxArray *a, double range[2], double nearZero[2]) {
    if (!a) {
        get_data_limits(nullptr, 0, range, nearZero);
        return;
    }
    vxArray *d = vxMustBeFullDouble(a);
    get_data_limits(vxGetPr(d), vxGetNumberOfElements(d), range, nearZero);
    // The conversion may hand back the argument itself, which belongs to the caller; only a
    // separate copy is destroyed here.
    if (d != a) vxDestroyArray(d);
}

void real_points_extent(const double *records, double extent[4], int n) {
    extent[0] = extent[1] = 32767, extent[2] = extent[3] = -32768;
    for (int i = 0; i < n; ++i) {
        const double *p = records + 3 * i;
        if (p[0] == -32768.0) continue;
        extent[0] = std::fmin(extent[0], p[0]);
        extent[1] = std::fmin(extent[1], p[1]);
        extent[2] = std::fmax(extent[2], p[0]);
        extent[3] = std::fmax(extent[3], p[1]);
    }
}

double *gs_scale_cdata_to_colormap(const double *data, int m, int n, GObject *, int) {
    // The extra element keeps the request above zero bytes when m or n is 0.
    auto *out = static_cast<double *>(utCalloc(static_cast<size_t>(m) * static_cast<size_t>(n) + 1, sizeof(double)));
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) {
            // Input is column-major and output row-major: with m = 2 and n = 3, data[2] (row 0,
            // column 1) lands in out[1]. Subtracting 1 turns position 1 into 0, and NaN becomes
            // the marker -32768.
            const double v = data[static_cast<size_t>(c) * m + r];
            out[static_cast<size_t>(r) * n + c] = std::isnan(v) ? -32768.0 : v - 1;
        }
    return out;
}

namespace {
// One record serves every axes, so what is written through one axes is seen through all others.
LitGeometry g_work{};
const double g_up[3] = {0, 1, 0};
const double g_clim[2] = {0, 1};
}  // namespace

LitGeometry *get_axis_lightwork(GObject *) { return &g_work; }
int get_axis_cameraupvectormode(GObject *) { return 1; }
const double *get_axis_cameraupvector(GObject *) { return g_up; }
int get_axis_xdir(GObject *) { return 0; }
int get_axis_ydir(GObject *) { return 0; }
const double *get_axis_render_clim(GObject *) { return g_clim; }





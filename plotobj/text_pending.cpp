/* text_pending.cpp — stand-ins for the axes' layout and the figure's window
 * services that the texts call, until those branches are merged. */
#include <cmath>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "figure/figure_services.h"

int get_axis_dir(GObject *, int) { return 0; }
const double *get_axis_render_limits(GObject *) {
    static const double limits[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    return limits;
}
/* The inverse of the lines' stand-in projection: pixels are data. */
void gs_pixel_to_data_points(const double *x, const double *y, const double *z, GObject *, double *out, int n) {
    for (int i = 0; i < n; ++i) {
        out[3 * i] = x[i];
        out[3 * i + 1] = y[i];
        out[3 * i + 2] = z ? z[i] : 0.0;
    }
}
bool axis_is_horizontal_2d(GObject *, int i) { return i == 0; }
bool axis_is_vertical_2d(GObject *, int i) { return i == 1; }

const void *gf_EditEvent1(GObject *) { return nullptr; }
const void *gf_EditEvent2(GObject *) { return nullptr; }
void sf_PendingEditObject(double, double) {}

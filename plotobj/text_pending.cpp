/* text_pending.cpp — until the axes and figure branches offer them: the
 * three-double form of the data-to-pixel projection that the texts and
 * lines call, the render limits, and the figure's edit events. */
#include <cmath>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "core/gobject_access.h"
#include "figure/figure_services.h"

static_assert(sizeof(PixelRecord) == 3 * sizeof(double), "a pixel record is three doubles");

void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, double *out, int n) {
    gs_data3_to_pixel_array(x, y, z, axes, reinterpret_cast<PixelRecord *>(out), n);
}

const double *get_axis_render_limits(GObject *axes) {
    get_axis_smallbounds(axes); /* lays out */
    return GetArdRenderLimits(axes_data(axes)->ard);
}

const void *gf_EditEvent1(GObject *) { return nullptr; }
const void *gf_EditEvent2(GObject *) { return nullptr; }
void sf_PendingEditObject(double, double) {}

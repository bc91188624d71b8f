/* lines_pending.cpp — stand-ins for functions of the axes and the figure
 * that the line and the plot commands call, until those classes provide
 * them: data map straight to pixels, axes keep the factory colour and
 * style orders, and newplot takes the current axes. */
#include <cmath>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/root.h"
#include "figure/figure_services.h"
#include "axes/axes_camera.h"
#include "core/kd_property_api.h"
#include "plotobj/lines_pending.h"
#include "ut.h"
#include "vx.h"

int gs_project_clip_points(const double *x, const double *y, const double *z, GObject *axes, double **points,
                           int32_t **words, int n, double extent[4], const Rect *, bool) {
    *points = static_cast<double *>(utMalloc(static_cast<size_t>(n > 0 ? n : 1) * 3 * sizeof(double)));
    *words = static_cast<int32_t *>(utMalloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(int32_t)));
    gs_data3_to_pixel_array(x, y, z, axes, *points, n);
    extent[0] = extent[1] = 32767, extent[2] = extent[3] = -32768;
    for (int i = 0; i < n; ++i) {
        double *p = *points + 3 * i;
        (*words)[i] = p[0] == -32768.0 ? -1 : i;
        if (p[0] == -32768.0) continue;
        extent[0] = std::fmin(extent[0], p[0]), extent[1] = std::fmin(extent[1], p[1]);
        extent[2] = std::fmax(extent[2], p[0]), extent[3] = std::fmax(extent[3], p[1]);
    }
    return n;
}


namespace {
GObject *parentIs(GObject *parent) { return parent; }
}  // namespace

GObject *get_figure_CurrentAxis(GObject *figure) {
    if (GObject *axes = find_child_by_class(figure, AXES_object)) return axes;
    GObject *axes = asGObject(new_axes_object());
    goApplyCreateArgs(&axes, 1, 0, nullptr, parentIs, figure);
    return axes;
}

GObject *newplot_axes() {
    GObject *root = get_root_object();
    GObject *figure = get_root_CurrentFigureDontCreate(root);
    if (!figure) {
        figure = asGObject(new_figure_object());
        goApplyCreateArgs(&figure, 1, 0, nullptr, parentIs, root);
    }
    return get_figure_CurrentAxis(figure);
}

void call_newplot(GObject *) {}

/* Forwards to the axes' own setters (the names the plot commands call). */
void set_axis_view(GObject *axes, const View *view) {
    if (view) set_axis_view(axes, view->azimuth, view->elevation);
}
void set_axis_box(GObject *axes, int on) { goSetInt(axes, "Box", on); }

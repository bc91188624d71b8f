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
#include "plotobj/lines_pending.h"
#include "ut.h"
#include "vx.h"

void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *, double *out, int n) {
    for (int i = 0; i < n; ++i) {
        const double zz = z ? z[i] : 0.0;
        const bool ok = std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(zz);
        out[3 * i] = ok ? x[i] : -32768.0;
        out[3 * i + 1] = ok ? y[i] : -32768.0;
        out[3 * i + 2] = ok ? zz : 0.0;
    }
}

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

void NReals_to_DataLimits(const NReals *data, double range[2], double nearZero[2]) {
    const double big = utGetRealMax();
    range[0] = big, range[1] = -big, nearZero[0] = -big, nearZero[1] = big;
    for (int i = 0; data && i < data->count; ++i) {
        const double v = data->values[i];
        if (!std::isfinite(v)) continue;
        range[0] = std::fmin(range[0], v), range[1] = std::fmax(range[1], v);
        if (v < 0) nearZero[0] = std::fmax(nearZero[0], v);
        if (v > 0) nearZero[1] = std::fmin(nearZero[1], v);
    }
}

namespace {
NColorPtr *factoryColorOrder() {
    static ColorPtr colours[7];
    static NColorPtr order{7, colours};
    static const double rgb[7][3] = {{0, 0, 1}, {0, 0.5, 0}, {1, 0, 0}, {0, 0.75, 0.75},
                                     {0.75, 0, 0.75}, {0.75, 0.75, 0}, {0.25, 0.25, 0.25}};
    if (!colours[0])
        for (int i = 0; i < 7; ++i) colours[i] = make_ColorPtr(rgb[i][0], rgb[i][1], rgb[i][2]);
    return &order;
}
View g_view{0, 90};
}  // namespace

NColorPtr *get_axis_colorOrder(GObject *) { return factoryColorOrder(); }
LineStyles *get_axis_linestyleorder(GObject *) {
    static int32_t style = 0, marker = 13;
    static LineStyles solid{nullptr, &style, &marker};
    return &solid;
}
int get_axis_nextplot(GObject *) { return 2; }
void set_axis_box(GObject *, int) {}
View *get_axis_view(GObject *) { return &g_view; }
void set_axis_view(GObject *, const View *v) { g_view = *v; }
void set_axis_xscale(GObject *, int) {}
void set_axis_yscale(GObject *, int) {}
void set_axis_zscale(GObject *, int) {}
void set_axis_xminortick(GObject *, int) {}
void set_axis_yminortick(GObject *, int) {}
const double *get_default_3d_view() {
    static const double view[2] = {322.5, 30};
    return view;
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

GObject *lines_CurrentFigure() {
    GObject *root = get_root_object();
    GObject *figure = get_root_CurrentFigureDontCreate(root);
    if (!figure) {
        figure = asGObject(new_figure_object());
        goApplyCreateArgs(&figure, 1, 0, nullptr, parentIs, root);
    }
    return figure;
}

GObject *newplot_axes() { return get_figure_CurrentAxis(lines_CurrentFigure()); }

void call_newplot(GObject *) {}

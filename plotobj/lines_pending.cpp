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

/* plot_classes.cpp — the default parent of the plot objects. */
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "plotobj/plotobj_services.h"

GObject *defaultParentAxes(GObject *) {
    GObject *fig = get_root_CurrentFigure(get_root_object());
    return fig ? find_child_by_class(fig, AXES_object) : nullptr;
}

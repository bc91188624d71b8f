/* plot_classes.cpp — the default parent of the plot objects. */
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "figure/figure_services.h"
#include "plotobj/plotobj_services.h"

/* The current axes of the current figure, each made when there is none. */
GObject *defaultParentAxes(GObject *) { return get_figure_CurrentAxis(get_root_CurrentFigure(get_root_object())); }

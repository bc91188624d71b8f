/* redraw.cpp — invalidation and dirty marking.
 *
 * Both need a figure with a window; until an object hangs in one there is
 * nothing to add to an update region or to expose.
 */
#include "core/redraw.h"

#include "core/gobject_access.h"
#include "figure/figure_services.h"

void GO_InvalObject(GObject *o) {
    GObject *fig = get_parent_figure(o);
    if (!fig || !gf_window(fig)) return;
    o->invalidated = 1;
}

void GO_SetDirty(GObject *o, int flag) {
    if (flag)
        o->flags |= kFlagNeedsRedraw;
    else
        o->flags &= ~kFlagNeedsRedraw;
}

ColorPtr goGetBackgroundColor(GObject *) { return nullptr; }

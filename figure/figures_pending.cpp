/* figures_pending.cpp — temporary stand-ins for what other branches of the
 * figure, axes and user-interface work provide; each goes when the real
 * one is merged. */
#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "figure/figure_internal.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"

/* menus, controls and toolbars: their window layers */
void toolbar_Realize(GObject *) {}
void toolbar_Unrealize(GObject *) {}
void toolbar_Update(GObject *) {}
void tool_RefreshCData(GObject *) {}

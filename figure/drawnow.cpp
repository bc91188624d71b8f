/* drawnow.cpp — drawnow: the window events pending run now, so that the
 * figures show what the script made; "expose" runs only the redraws of
 * the first figure with a window, "discard" drops the pending redraws. */
#include <cstring>

#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/root.h"
#include "figure/child_walk.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "ws.h"

namespace {

/* Brings every dirty object up to date without drawing it. */
void figure_DiscardRenderCaches(GObject *o) {
    o->invalidated = 0;
    if (ggo_dirty(o)) {
        const int32_t cls = hoGetClass(o);
        GObject *parent = ggo_parent(o);
        if (parent && (cls == AXES_object || ((cls == UICONTROL_object || hoGetClass(parent) == AXES_object) &&
                                              GO_OkToRender(o, 0))))
            goFreeTransformResult(goCallTransform(o, nullptr, nullptr));
        GO_SetDirty(o, 0);
    }
    forEachChild(o, figure_DiscardRenderCaches);
}

}  // namespace

KD_GATEWAY(kdDrawnow) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 0, 1);
    GObject *root = get_root_object();
    if (nrhs == 0) {
        ws_ProcessPendingEvents(-1);
        return;
    }
    char *option = Matrix_to_string(prhs[0]);
    const bool expose = option && std::strcmp(option, "expose") == 0;
    const bool discard = option && std::strcmp(option, "discard") == 0;
    utFree(option);
    if (expose) {
        forEachChildUntil(root, [](GObject *c) {
            WindowPtr w = hoGetClass(c) == FIGURE_object ? gf_window(c) : nullptr;
            if (w) ws_ProcessExposeEvents(w);
            return w != nullptr;
        });
    } else if (discard) {
        forEachChild(root, [](GObject *c) {
            WindowPtr w = hoGetClass(c) == FIGURE_object ? gf_window(c) : nullptr;
            if (!w) return;
            figure_DiscardRenderCaches(c);
            wm_SetExposePending(w, 0);
            figure_ClearClipRegion(c);
        });
        ws_ProcessPendingEvents(-1);
    } else {
        vxErrMsg(15);
    }
}

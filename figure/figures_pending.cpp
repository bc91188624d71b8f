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

/* drawing: figure drawing methods */
void figure_Render(GObject *, int, void *, void *) {}
void figure_ZbufferRender(GObject *, void *, void *) {}
void figure_update_pointer(GObject *, WMEvent *) {}

/* drawing: window event handlers; the close request as the handlers will
 * run it */
void figure_Expose(WindowPtr w) { wm_SetExposePending(w, false); }
void figure_Resize(WindowPtr) {}
void figure_KeyPress(WindowPtr, WMEvent *) {}
void figure_ButtonDown(WindowPtr, WMEvent *) {}
void figure_ButtonMotion(WindowPtr, WMEvent *) {}
void figure_ButtonUp(WindowPtr, WMEvent *) {}
bool figure_CloseRequest(WindowPtr w) {
    GObject *figure = win_to_figure(w);
    if (!figure) return false;
    set_root_CurrentFigureNoRaise(get_root_object(), figure);
    if (win_InCloseRequestFcn(w)) return false;
    const double handle = hoGetHandle(figure);
    MCallback cb = GetMCallbackReference(get_figure_CloseRequestFcn(figure));
    win_SetInCloseRequestFcn(w, true);
    bool ok = false;
    try {
        ok = goCallInternalCallback(figure, cb, "CloseRequestFcn", nullptr, nullptr, nullptr);
    } catch (...) {
        DestroyMCallback(cb);
        if (handle2gobject(handle) == figure) win_SetInCloseRequestFcn(gf_window(figure), false);
        throw;
    }
    DestroyMCallback(cb);
    if (handle2gobject(handle) == figure) win_SetInCloseRequestFcn(gf_window(figure), false);
    return ok;
}

/* drawing: renderer choice */
void figwin_SetDoubleBuffer(ZOInterface *, void *, void *, void *) {}
void figwin_SetRenderer(ZOInterface *zoi, void *, void *, void *) {
    GObject *figure = zoi ? zodInterfaceToObject(zoi) : nullptr;
    if (!gf_window(figure)) return;
    const int wanted = get_figure_Renderer(figure);
    RenderEngineInstance *now = gf_RenderEngineData(figure);
    if (now && now->engine == wanted) return;
    RenderEngineInstance *next = RenderEngineCreate(wanted, figure);
    if (!next) return;
    RenderEngineDestroy(now);
    sf_RenderEngineData(figure, next);
    sf_RenderEngineState(figure, 1);
}
void figwin_SetRendererMode(ZOInterface *, void *, void *, void *) {}
void InitializeFigureRenderEngine(GObject *) {}

/* axes: the layout */
void recompute_axis_render_data(GObject *) {}

/* interaction: selection handles */
void destroySelectionHandleSet(SelectionHandleSet *) {}

/* menus, controls and toolbars: their window layers */
void menu_Realize(GObject *) {}
void menu_Unrealize(GObject *) {}
void contextmenu_Realize(GObject *) {}
void realize_control_wsd(GObject *) {}
void destroy_control_wsd(GObject *) {}
void control_RefreshCData(GObject *) {}
void toolbar_Realize(GObject *) {}
void toolbar_Unrealize(GObject *) {}
void toolbar_Update(GObject *) {}
void tool_RefreshCData(GObject *) {}

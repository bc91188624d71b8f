/* figure.cpp — the figure class: constructor, publication, default parent
 * and the figure's window. */
#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/objects.h"
#include "core/root.h"
#include "figure/figure_drawing.h"
#include "figure/figure_services.h"

namespace {

struct FigureData {
    WindowPtr window; /* the figure window, once it is made */
};

void figure_methods(ClassMethods *m) {
    setRenderMethod(m, figure_Render);
    setZbufferRenderMethod(m, figure_ZbufferRender);
}

GraphicsClass g_figureClass{&FIGURE_object, {0, nullptr}, sizeof(FigureData), figure_methods, nullptr};

}  // namespace

HObject *new_figure_object() { return asHObject(goNewClassObject(g_figureClass)); }
void register_figure_class() { goPublishClass(g_figureClass, figure_DefaultParent); }
GObject *figure_DefaultParent(GObject *) { return get_root_object(); }

WindowPtr gf_window(GObject *figure) {
    if (!figure || hoGetClass(figure) != FIGURE_object) return nullptr;
    auto *d = static_cast<FigureData *>(figure->privateRecord);
    return d ? d->window : nullptr;
}

GObject *win_to_figure(WindowPtr w) {
    if (!w || gwr_ObjectClass(w) != 3) return nullptr;
    return *static_cast<GObject **>(gwr_winClsData(w));
}

bool figure_IsFORMAFigure(GObject *figure) { return zodHasInstanceProperty(figure, "__FORMAFigure"); }

void destroySelectionHandleSet(SelectionHandleSet *) {}

bool figure_CloseRequest(WindowPtr w) {
    /* Without a figure window no close request can run. */
    return win_to_figure(w) != nullptr;
}

/* axes.cpp — the axes class: constructor, publication and default parent. */
#include "axes/axes_record.h"
#include "axes/axes_render.h"
#include "axes/axes_services.h"
#include "core/class_support.h"
#include "core/objects.h"
#include "core/root.h"

namespace {

void axes_destroy(GObject *o) {
    axes_free_labels(o);
    goFreePrivateRecord(o);
}

void axes_methods(ClassMethods *m) {
    setDestroyMethod(m, axes_destroy);
    setRenderMethod(m, axes_Render);
    setZbufferRenderMethod(m, axes_ZbufferRender);
}

GraphicsClass g_axesClass{&AXES_object, {0, nullptr}, sizeof(AxesData), axes_methods, nullptr};

}  // namespace

HObject *new_axes_object() {
    GObject *o = goNewClassObject(g_axesClass);
    try {
        axes_init_labels(o);
    } catch (...) {
        goAbandonObject(o);
        throw;
    }
    return asHObject(o);
}
void register_axes_class() { goPublishClass(g_axesClass, axes_default_parent); }
GObject *axes_default_parent(GObject *) { return get_root_CurrentFigure(get_root_object()); }

void axis_child_changed(GObject *o) {
    (void)o; /* the layout is computed on demand; nothing is cached yet */
}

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
    axes_free_fonts_and_lights(o);
    goFreePrivateRecord(o);
}

void axes_methods(ClassMethods *m) {
    setDestroyMethod(m, axes_destroy);
    setRenderMethod(m, axes_Render);
    setZbufferRenderMethod(m, axes_ZbufferRender);
}

GraphicsClass &axes_class() {
    static GraphicsClass cls{&AXES_object, *axes_label_font_records(), sizeof(AxesData), axes_methods, nullptr,
                             nullptr, axes_init_fonts};
    return cls;
}

}  // namespace

HObject *new_axes_object() {
    GObject *o = goNewClassObject(axes_class());
    try {
        axes_init_labels(o);
    } catch (...) {
        goAbandonObject(o);
        throw;
    }
    return asHObject(o);
}
void register_axes_class() { goPublishClass(axes_class(), axes_default_parent); }
GObject *axes_default_parent(GObject *) { return get_root_CurrentFigure(get_root_object()); }

void axis_child_changed(GObject *o) {
    (void)o; /* the layout is computed on demand; nothing is cached yet */
}

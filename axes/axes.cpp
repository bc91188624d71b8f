/* axes.cpp — the axes class: constructor, publication and default parent. */
#include "axes/axes_services.h"
#include "core/class_support.h"
#include "core/objects.h"
#include "core/root.h"

namespace {

struct AxesData {
    uint32_t layoutValid; /* the layout's valid word; 0 lays out again on next use */
};

GraphicsClass g_axesClass{&AXES_object, {0, nullptr}, sizeof(AxesData), nullptr, nullptr};

}  // namespace

HObject *new_axes_object() { return asHObject(goNewClassObject(g_axesClass)); }
void register_axes_class() { goPublishClass(g_axesClass, axes_default_parent); }
GObject *axes_default_parent(GObject *) { return get_root_CurrentFigure(get_root_object()); }

void axis_child_changed(GObject *o) {
    (void)o; /* the layout is computed on demand; nothing is cached yet */
}

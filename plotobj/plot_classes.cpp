/* plot_classes.cpp — the plot-object classes not yet in files of their
 * own (text), and the default parent of the plot objects. */
#include "core/class_support.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"

namespace {

struct TextData {
    char *string;
};

void free_text(GObject *o) {
    if (auto *d = static_cast<TextData *>(ggo_private(o))) utFree(d->string);
    goFreePrivateRecord(o);
}

void text_methods(ClassMethods *m) { setDestroyMethod(m, free_text); }

GraphicsClass g_textClass{&TEXT_object, {0, nullptr}, sizeof(TextData), text_methods, nullptr};

}  // namespace

HObject *new_text_object() { return asHObject(goNewClassObject(g_textClass)); }

void register_text_class() { goPublishClass(g_textClass, defaultParentAxes); }

GObject *defaultParentAxes(GObject *) {
    GObject *fig = get_root_CurrentFigure(get_root_object());
    return fig ? find_child_by_class(fig, AXES_object) : nullptr;
}

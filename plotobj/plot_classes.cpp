/* plot_classes.cpp — the plot-object classes: text, line, patch, surface,
 * rectangle, light and image (whose record begins with the GObject record
 * and carries a function table of its own). */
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
struct LineData {
    int32_t pixelMargin;
};

void free_text(GObject *o) {
    if (auto *d = static_cast<TextData *>(ggo_private(o))) utFree(d->string);
    goFreePrivateRecord(o);
}

void text_methods(ClassMethods *m) { setDestroyMethod(m, free_text); }

GraphicsClass g_textClass{&TEXT_object, {0, nullptr}, sizeof(TextData), text_methods, nullptr};
GraphicsClass g_lineClass{&LINE_object, {0, nullptr}, sizeof(LineData), nullptr, nullptr};

}  // namespace

HObject *new_text_object() { return asHObject(goNewClassObject(g_textClass)); }
HObject *new_line_object() { return asHObject(goNewClassObject(g_lineClass)); }

void register_text_class() { goPublishClass(g_textClass, defaultParentAxes); }
void register_line_class() { goPublishClass(g_lineClass, defaultParentAxes); }

GObject *defaultParentAxes(GObject *) {
    GObject *fig = get_root_CurrentFigure(get_root_object());
    return fig ? find_child_by_class(fig, AXES_object) : nullptr;
}

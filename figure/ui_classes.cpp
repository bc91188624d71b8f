/* ui_classes.cpp — the user-interface classes uimenu and uicontextmenu. */
#include "core/class_support.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "figure/figure_services.h"
#include "ut.h"

namespace {

bool never_hit(GObject *, const Rect *) { return false; }

void ui_methods(ClassMethods *m) {
    setObjectInRectMethod(m, never_hit);
    setOkToRenderMethod(m, goMethodFalse);
}

struct UimenuData {
    int32_t position;
};
struct UicontextmenuData {
    int32_t reserved;
};

GraphicsClass g_uimenuClass{&UIMENU_object, {0, nullptr}, sizeof(UimenuData), ui_methods, nullptr};
GraphicsClass g_uicontextmenuClass{&UICONTEXTMENU_object, {0, nullptr}, sizeof(UicontextmenuData), ui_methods,
                                   nullptr};

GObject *figure_or_current(GObject *arg) { return arg ? arg : get_root_CurrentFigure(get_root_object()); }

}  // namespace

HObject *new_uimenu_object() { return asHObject(goNewClassObject(g_uimenuClass)); }
HObject *new_uicontextmenu_object() { return asHObject(goNewClassObject(g_uicontextmenuClass)); }

void register_uimenu_class() { goPublishClass(g_uimenuClass, uimenu_DefaultParent); }
void register_uicontextmenu_class() { goPublishClass(g_uicontextmenuClass, uicontextmenu_DefaultParent); }

GObject *uimenu_DefaultParent(GObject *arg) { return figure_or_current(arg); }
GObject *uicontextmenu_DefaultParent(GObject *) { return get_root_CurrentFigure(get_root_object()); }


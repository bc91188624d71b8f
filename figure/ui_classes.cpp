/* ui_classes.cpp — the user-interface classes: uimenu, uicontrol,
 * uicontextmenu, and the toolbar classes whose records begin with the
 * GObject record and carry a function table of their own. */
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

/* Toolbar records: the GObject record first, then the tool's own fields. */
struct ToolObject {
    GObject base;
    char *tooltip;
};

HObjectFunctionTable g_toolFunctions;

void destroy_tool(GObject *o) {
    auto *tool = reinterpret_cast<ToolObject *>(o);
    utFree(tool->tooltip);
    goDestroyObject(o);
    utFree(tool);
}

GraphicsClass g_uitoolbarClass{&UITOOLBAR_object, {0, nullptr}, 0, ui_methods, nullptr};
GraphicsClass g_uipushtoolClass{&UIPUSHTOOL_object, {0, nullptr}, 0, ui_methods, nullptr};
GraphicsClass g_uitoggletoolClass{&UITOGGLETOOL_object, {0, nullptr}, 0, ui_methods, nullptr};

HObject *new_tool_object(GraphicsClass &cls) {
    auto *tool = static_cast<ToolObject *>(utCalloc(1, sizeof(ToolObject)));
    tool->base.functions = &g_toolFunctions;
    try {
        goInitObject(&tool->base);
    } catch (...) { /* out of memory part way: the record goes with what it holds */
        goAbandonObject(&tool->base);
        throw;
    }
    g_toolFunctions.destroy = destroy_tool;
    goFinishClassObject(&tool->base, cls);
    return asHObject(&tool->base);
}

GObject *figure_or_current(GObject *arg) { return arg ? arg : get_root_CurrentFigure(get_root_object()); }

}  // namespace

HObject *new_uitoolbar_object() { return new_tool_object(g_uitoolbarClass); }
HObject *new_uipushtool_object() { return new_tool_object(g_uipushtoolClass); }
HObject *new_uitoggletool_object() { return new_tool_object(g_uitoggletoolClass); }

void register_uitoolbar_class() { goPublishClass(g_uitoolbarClass, uitoolbar_DefaultParent); }
void register_uipushtool_class() { goPublishClass(g_uipushtoolClass, uitool_DefaultParent); }
void register_uitoggletool_class() { goPublishClass(g_uitoggletoolClass, uitool_DefaultParent); }

GObject *uitoolbar_DefaultParent(GObject *arg) { return figure_or_current(arg); }

GObject *uitool_DefaultParent(GObject *arg) {
    if (arg) return arg;
    GObject *fig = get_root_CurrentFigure(get_root_object());
    if (!fig) return nullptr;
    return find_child_by_class(fig, UITOOLBAR_object);
}

/* root.cpp — creation, teardown and the private record of the root. */
#include "core/root.h"

#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/core_messages.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/properties.h"
#include "ut.h"
#include "ws.h"
#include "zo.h"

namespace {

GObject *g_root = nullptr;
ClassMethods *g_rootMethods = nullptr; /* made once; also refuses a second root */
WMFontCache *g_fontCache = nullptr;
ClassPropertyList g_rootList = {0, nullptr};

RootData *root_data(GObject *root) { return static_cast<RootData *>(ggo_private(root)); }

bool root_ObjectInRect(GObject *, const Rect *) { return false; }
void root_Render(GObject *, int, void *, void *) {}

void root_Destroy(GObject *root) {
    RootData *d = root_data(root);
    if (!d) return;
    utFree(d->fixedWidthFontName);
    utFree(d->screenRect);
    if (d->callbackObject) vxDestroyArray(d->callbackObject);
    if (d->window) {
        utFree(gwr_winClsData(d->window));
        wr_Destroy(d->window);
    }
    utFree(d);
    sgo_private(root, nullptr);
    g_root = nullptr;
}

void root_RebuildFontCache(GObject *root) {
    root_DestroyFontCache();
    RootData *d = root_data(root);
    ws_SetScreenPixelsPerPoint(d->screenPixelsPerInch / 72.0);
    wm_SetFontCache(d->window, get_root_FontCache());
}

WindowPtr root_CreateWindow(GObject *root) {
    WindowPtr w = wr_Create();
    auto *classData = static_cast<GObject **>(utMalloc(sizeof(GObject *)));
    *classData = root;
    swr_ObjectClass(w, 2);
    swr_winClsData(w, classData);
    wm_SetFontCache(w, get_root_FontCache());
    return w;
}

}  // namespace

GObject *new_root_object() {
    if (g_rootMethods) kdError(CoreMsg::RootOnlyOne);
    GObject *root = goNewObject();
    ClassMethods *m = newMethodTable();
    setDestroyMethod(m, root_Destroy);
    setObjectInRectMethod(m, root_ObjectInRect);
    setPixelsPerInchMethod(m, root_RebuildFontCache);
    setRenderMethod(m, root_Render);
    g_rootMethods = m;

    goSetClassAndInterface(root, ROOT_object);
    auto *d = static_cast<RootData *>(utCalloc(1, sizeof(RootData)));
    sgo_private(root, d);
    sgo_proptable(root, g_rootList.records);
    sgo_nprops(root, g_rootList.count);

    double fractional = hoGetHandle(root);
    if (!bind_figure_handle(asHObject(root), 0)) kdError(CoreMsg::RootHandleAssignment);
    destroy_handle(fractional);
    hoSetHandle(asHObject(root), 0.0);

    d->screenRect = static_cast<Rect *>(utMalloc(sizeof(Rect)));
    d->units = 4;
    d->hideUndocumented = 1;
    d->showHiddenHandles = 0;
    guiSetRect(d->screenRect, 0, 0, ws_ScreenWidth(), ws_ScreenHeight());
    d->window = root_CreateWindow(root);
    set_current_Window(d->window);
    d->screenDepth = wm_GetScreenDepth(d->window);
    d->screenPixelsPerInch = ws_DefaultScreenPixelsPerInch();
    d->fixedWidthFontName = utStrdup("Courier");

    static ClassPropertyTable rootTable{};
    if (!rootTable.records) {
        goBuildPropertyTable(g_rootList.records, g_rootList.count, &rootTable);
        classMapCache_Set(ROOT_object, &rootTable);
    }
    goInstallPropertyTable(root, &rootTable);

    sgo_methods(root, m);
    g_root = root;
    return root;
}

HObject *new_root_object_for_registry() { return asHObject(new_root_object()); }

GObject *get_root_object() { return g_root; }

void register_root_class() { kdRegisterZOClass(GObject_class, ROOT_object, &g_rootList, nullptr, nullptr); }

WindowPtr get_root_window(GObject *root) { return root_data(root)->window; }
const Rect *get_root_ScreenRect(GObject *root) { return root_data(root)->screenRect; }

WMFontCache *get_root_FontCache() {
    if (!g_fontCache) g_fontCache = uiCreateDeviceFontCache();
    return g_fontCache;
}

void root_DestroyFontCache() {
    uiDestroyDeviceFontCache(g_fontCache);
    g_fontCache = nullptr;
}

GObject *get_root_CurrentFigureDontCreate(GObject *root) {
    ZOInterface *head = ggo_children(root);
    for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && hoGetClass(child) == FIGURE_object && ggo_HandleVisibility(child) == 0) return child;
    }
    return nullptr;
}

GObject *get_root_CurrentFigure(GObject *root) {
    if (GObject *fig = get_root_CurrentFigureDontCreate(root)) return fig;
    kdFigure(0, nullptr, 0, nullptr);
    ZOInterface *first = zoiGetNextSibling(ggo_children(root));
    return first ? static_cast<GObject *>(zoiGetObject(first)) : nullptr;
}

void set_root_CurrentFigureNoRaise(GObject *root, GObject *figure) {
    if (!figure || !root) return;
    zoiMoveInFrontOfSiblings(ggo_zoi(figure));
}

bool get_root_HideUndocumented() { return !g_root || root_data(g_root)->hideUndocumented; }

void markDatabaseUpdatePending() {
    if (g_root) root_data(g_root)->updatePending = 1;
}

bool isDatabaseUpdatePending() { return g_root && root_data(g_root)->updatePending; }

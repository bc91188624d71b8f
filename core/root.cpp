/* root.cpp — creation and teardown of the root, its window and font cache,
 * the current figure, the language, the callback object and the update
 * database.  The root's property records are in root_properties.cpp.
 *
 * Divisions: messages; the record and its lifetime; the current figure;
 * settings; the update database.
 */
#include "core/root.h"

#include <vector>

#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/core_messages.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_property_api.h"
#include "core/listeners.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/tree_rules.h"
#include "core/units.h"
#include "figure/figure_services.h"
#include "interp.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

/* ================================================================ messages */

namespace {

struct RootMessage {
    RootMsg msg;
    const char *identifier;
    const char *text;
};
// rootError uses the enum value as the row index, so rows must stay in RootMsg order. The
// assertion below checks only their number, not their order.
constexpr RootMessage kRootMessages[] = {
    {RootMsg::NotAFigure, "", "Object must be a figure"},
    {RootMsg::NotAFigureHandle, "", "Argument specifed must be a valid figure handle"},
    {RootMsg::WrongClassForFigure, "",
     "%s handle passed to 'CurrentFigure' property - valid figure handle required"},
};
static_assert(sizeof kRootMessages / sizeof kRootMessages[0] == static_cast<size_t>(RootMsg::Count),
              "kRootMessages must have one row per RootMsg");

}  // namespace

void rootError(RootMsg m, const char *arg) {
    const RootMessage &row = kRootMessages[static_cast<int>(m)];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The argument fills the %s of a row that has one; the other rows ignore it. A null becomes an
    // empty string, as %s must not receive null.
    vxErrMsgIdAndTxt(row.identifier, row.text, arg ? arg : "");
#pragma GCC diagnostic pop
}

/* ==================================================== record and lifetime */

namespace {

GObject *g_root = nullptr;
ClassMethods *g_rootMethods = nullptr; /* made once; also refuses a second root */
WMFontCache *g_fontCache = nullptr;
ClassPropertyTable g_rootTable{};

// The root never counts as hit by a point or rectangle test.
bool root_ObjectInRect(GObject *, const Rect *) { return false; }
void root_Render(GObject *, int, void *, void *) {}

// Also runs on a half-built root through root_Abandon. The record was zero-filled when allocated,
// so a window not yet made reads as null and is skipped.
void root_Destroy(GObject *root) {
    RootData *d = get_root_data(root);
    if (!d) return;
    utFree(d->fixedWidthFontName);
    utFree(d->language);
    utFree(d->screenRect);
    vxDestroyArray(d->callbackObject);
    deleteListenerList(d->updateListeners);
    if (d->window) {
        ws_RemoveWindow(d->window);
        // The class data is the block root_CreateWindow allocated; it must be freed while the
        // window still exists to give its address.
        utFree(gwr_winClsData(d->window));
        wr_Destroy(d->window);
    }
    utFree(d);
    // With the private pointer cleared a second call returns at once. Clearing g_root makes the
    // functions that start from it behave as if there were no root.
    sgo_private(root, nullptr);
    if (g_root == root) g_root = nullptr;
}

WindowPtr root_CreateWindow(GObject *root) {
    WindowPtr w = wr_Create();
    try {
        auto *classData = static_cast<GObject **>(utMalloc(sizeof(GObject *)));
        *classData = root;
        // The root's window is class 2, while figureUnderPointer accepts only class 3, so this
        // window is never taken for a figure.
        swr_ObjectClass(w, 2);
        swr_winClsData(w, classData);
        wm_SetFontCache(w, get_root_FontCache());
    } catch (...) {
        utFree(gwr_winClsData(w));
        wr_Destroy(w);
        throw;
    }
    return w;
}

/* Gives up a root that ran out of memory half-way: nothing of it may stay
 * bound to handle 0 or hold the one-root guard, so start-up can be tried
 * again. */
void root_Abandon(GObject *root, ClassMethods *methods) {
    // Called directly rather than through the method table, which new_root_object attaches only
    // after a successful build. It must come before the object itself is given up, because it
    // reads the record from it.
    root_Destroy(root);
    utFree(methods);
    g_rootMethods = nullptr;
    goAbandonObject(root);
}

void build_root(GObject *root, ClassMethods *m);

}  // namespace

RootData *get_root_data(GObject *root) { return root ? static_cast<RootData *>(ggo_private(root)) : nullptr; }

GObject *new_root_object() {
    // The guard is the method table pointer, which root_Destroy leaves set. A new root is
    // therefore refused even after a normal teardown; only root_Abandon lifts the guard.
    if (g_rootMethods) kdError(CoreMsg::RootOnlyOne);
    GObject *root = goNewObject();
    ClassMethods *m = nullptr;
    try {
        m = newMethodTable();
        build_root(root, m);
    } catch (...) {
        root_Abandon(root, m);
        throw;
    }
    // Methods and g_root are set only once the build has succeeded, so get_root_object never
    // returns a half-built root. During the build, code that goes through g_root finds none;
    // get_root_HideUndocumented, for one, answers true.
    sgo_methods(root, m);
    g_root = root;
    return root;
}

namespace {

void build_root(GObject *root, ClassMethods *m) {
    setDestroyMethod(m, root_Destroy);
    setObjectInRectMethod(m, root_ObjectInRect);
    setPixelsPerInchMethod(m, root_RebuildFontCache);
    setRenderMethod(m, root_Render);
    g_rootMethods = m;
    ClassPropertyList *list = get_root_PropertyList();
    // The table is static and survives an abandoned build, so a second attempt reuses it.
    if (!g_rootTable.records) goBuildPropertyTable(list->records, list->count, &g_rootTable);

    goSetClassAndInterface(root, ROOT_object);
    auto *d = static_cast<RootData *>(utCalloc(1, sizeof(RootData)));
    // Attached straight away, so that root_Destroy can find and free whatever the later steps have
    // added if one of them throws.
    sgo_private(root, d);
    sgo_proptable(root, list->records);
    sgo_nprops(root, list->count);

    // The object already has an ordinary handle. It is remembered, the object is bound to 0, and
    // only then is the old handle destroyed, so the object is never without a bound handle. The
    // stored handle changes last, once both steps are done.
    double fractional = hoGetHandle(root);
    if (!bind_figure_handle(asHObject(root), 0)) kdError(CoreMsg::RootHandleAssignment);
    destroy_handle(fractional);
    hoSetHandle(asHObject(root), 0.0);

    d->screenRect = static_cast<Rect *>(utMalloc(sizeof(Rect)));
    d->units = kUnitsPixels;
    d->hideUndocumented = 1;
    d->showHiddenHandles = 0;
    d->updateListeners = newUpdateListenerList();
    if (!d->updateListeners) vxErrMsg(vxERR_OUT_OF_MEMORY);
    d->updatePending = 0;
    guiSetRect(d->screenRect, 0, 0, ws_ScreenWidth(), ws_ScreenHeight());
    // The window must exist before the screen depth is read from it and before the property table
    // is installed.
    d->window = root_CreateWindow(root);
    set_current_Window(d->window);
    d->screenDepth = wm_GetScreenDepth(d->window);
    d->callbackObject = nullptr;
    // An owned empty string rather than null, so set_root_Language has a real string to compare
    // with and free.
    d->language = utStrdup("");

    /* The factory values of the records applied at creation: the host's
     * frame limit, the fixed-width font, HideUndocumented, the pixels per
     * inch (which tells the window system) and ShowHiddenHandles. */
    classMapCache_Set(ROOT_object, &g_rootTable);
    // Comes last because the setters work on the finished record: those for the font name and the
    // pixels per inch end in root_RebuildFontCache, which needs the window.
    goInstallPropertyTable(root, &g_rootTable);
}

}  // namespace

HObject *new_root_object_for_registry() { return asHObject(new_root_object()); }

GObject *get_root_object() { return g_root; }

void register_root_class() {
    kdRegisterZOClass(GObject_class, ROOT_object, get_root_PropertyList(), nullptr, nullptr);
}

WindowPtr get_root_window(GObject *root) {
    RootData *d = get_root_data(root);
    return d ? d->window : nullptr;
}

const Rect *get_root_ScreenRect(GObject *root) {
    RootData *d = get_root_data(root);
    return d ? d->screenRect : nullptr;
}

WMFontCache *get_root_FontCache() {
    if (!g_fontCache) g_fontCache = uiCreateDeviceFontCache();
    return g_fontCache;
}

void root_DestroyFontCache() {
    uiDestroyDeviceFontCache(g_fontCache);
    // Without this, get_root_FontCache would hand out the freed cache instead of making a new one.
    g_fontCache = nullptr;
}

void root_RebuildFontCache(GObject *root) {
    RootData *d = get_root_data(root);
    if (!d) return;
    root_DestroyFontCache();
    // A point is 1/72 inch, so 96 pixels per inch gives about 1.33 pixels per point and 144 gives
    // 2. The scale is set before the new cache is made in the next step.
    ws_SetScreenPixelsPerPoint(d->screenPixelsPerInch / 72.0);
    wm_SetFontCache(d->window, get_root_FontCache());
    /* The children's handles first: a method may change the tree. */
    ZOInterface *head = ggo_children(root);
    std::vector<double> children;
    for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c))
        if (auto *child = static_cast<GObject *>(zoiGetObject(c))) children.push_back(hoGetHandle(child));
    // Each handle is looked up again, so a child deleted by an earlier child's method is skipped.
    for (double h : children)
        if (GObject *child = handle2gobject(h)) GO_PixelsPerInchChanged(child);
}

/* ====================================================== the current figure */

GObject *get_root_CurrentFigureDontCreate(GObject *root) {
    return root ? find_child_by_class(root, FIGURE_object) : nullptr;
}

GObject *get_root_CurrentFigure(GObject *root) {
    if (!root) return nullptr;
    if (GObject *fig = get_root_CurrentFigureDontCreate(root)) return fig;
    // The figure command returns nothing here; the new figure is found by reading the root's first
    // child afterwards.
    kdFigure(0, nullptr, 0, nullptr);
    ZOInterface *first = zoiGetNextSibling(ggo_children(root));
    return first ? static_cast<GObject *>(zoiGetObject(first)) : nullptr;
}

void set_root_CurrentFigureNoRaise(GObject *root, GObject *figure) {
    if (!root || !figure) return;
    // Goes through the property, whose setter moves the figure to the front of the root's
    // children; that position is what makes it current.
    goSetDouble(root, "CurrentFigure", hoGetHandle(figure));
}

void set_root_CurrentFigure(GObject *root, GObject *figure) {
    // rootError does not return, so the figure is valid from here on. It becomes current even when
    // it has no window to show.
    if (!figure || hoGetClass(figure) != FIGURE_object) rootError(RootMsg::NotAFigure);
    set_root_CurrentFigureNoRaise(root, figure);
    WindowPtr w = gf_window(figure);
    if (!w) return;
    set_current_Window(w);
    /* The headless host always displays figures. */
    if (!ggo_visible(figure)) {
        // A hidden figure is shown by setting its property, so that Visible agrees with what is on
        // the screen.
        goSetInt(figure, "Visible", 1);
    } else {
        wm_ShowWindow(w);
        ws_RaiseWindow(w);
    }
}

GObject *figureUnderPointer(GObject *fallback) {
    int h = 0, v = 0;
    ws_GetPointerScreenPosition(&h, &v);
    WindowPtr w = ws_FindWindow(Point_from_ints(h, v));
    // No window, or one of another class, leads to the fallback.
    if (w && gwr_ObjectClass(w) == 3)
        if (GObject *fig = win_to_figure(w)) return fig;
    return fallback;
}

/* ================================================================ settings */

const char *get_root_Language(GObject *root) {
    RootData *d = get_root_data(root);
    return d && d->language ? d->language : "";
}

void set_root_Language(GObject *root, const char *value) {
    RootData *d = get_root_data(root);
    if (!d) return;
    const char *given = value ? value : "";
    // Setting "EN" while "en" is stored does nothing. If the caller passes the stored string
    // itself, it also stops here, so the given text is not freed before its last use below.
    if (utStrcmpi(given, d->language) == 0) return;
    char *copy = utStrdup(given);
    // Exactly "C" keeps its case; "De_DE" is stored as "de_de", while the host still receives the
    // spelling as given.
    if (utStrcmp(copy, "C") != 0) utLowerCase(copy);
    utFree(d->language);
    d->language = copy;
    ioLanguageSwitcher(given);
}

// Without a root the answer is true, so undocumented words stay out of listings.
bool get_root_HideUndocumented() { return !g_root || get_root_data(g_root)->hideUndocumented; }

const vxArray *root_GetCallbackObject() {
    RootData *d = get_root_data(g_root);
    return d ? d->callbackObject : nullptr;
}

void root_SetCallbackObject(const vxArray *value) {
    RootData *d = get_root_data(g_root);
    if (!d) return;
    /* The copy first: the value may be the one stored. */
    vxArray *copy = value ? vxCreateSharedCopyNotOnArrayList(value) : nullptr;
    vxDestroyArray(d->callbackObject);
    d->callbackObject = copy;
}

/* ===================================================== the update database */

void markDatabaseUpdatePending() {
    // A flag, not a count: three marks before one commit run the listeners once. Without a root
    // the mark is lost.
    if (RootData *d = get_root_data(g_root)) d->updatePending = 1;
}

bool isDatabaseUpdatePending() {
    RootData *d = get_root_data(g_root);
    return d && d->updatePending;
}

int addUpdateListener(UpdateListener *listener) {
    RootData *d = get_root_data(g_root);
    return d ? addListenerToList(d->updateListeners, listener) : kListenerNoList;
}

int removeUpdateListener(UpdateListener *listener) {
    RootData *d = get_root_data(g_root);
    return d ? removeListenerFromList(d->updateListeners, listener) : kListenerNoList;
}

/* Cleared before the listeners run, so their own sets are pending for the
 * next commit. */
void commitAllDatabaseUpdates() {
    RootData *d = get_root_data(g_root);
    if (!d || !d->updatePending) return;
    d->updatePending = 0;
    dispatchListenerList(d->updateListeners, 0, 0, 0, 0);
}

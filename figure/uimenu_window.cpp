/* uimenu_window.cpp — the window layer of menus: the display records of
 * uimenus and of context menus and their items, the native menu items the
 * window system makes for them, the listeners that keep those items in
 * step with the properties, and context menus shown at a point.
 *
 * Native items are made only while the figure rebuilds its children; at
 * any other time realising a menu only marks the figure's menus for
 * rebuilding.  Context menus keep records without native items: their
 * popup is built by the window system when one is shown.
 *
 * Divisions: the window system's callbacks; records; realising and
 * unrealising; property listeners; context menus.
 */
#include <cmath>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "figure/uimenu_internal.h"
#include "wm.h"
#include "ws.h"

/* ============================================ the window system's callbacks */

namespace {

GObject *object_of(ZOInterface *zoi) { return zoi ? zodInterfaceToObject(zoi) : nullptr; }

void describe(void *menu, WSMenuInfo *info) {
    auto *o = static_cast<GObject *>(menu);
    info->id = hoGetHandle(o);
    if (!is_uimenu(o)) {
        info->label = "";
        return;
    }
    const UimenuData *d = uimenu_data(o);
    info->label = d->label ? d->label : "";
    info->mnemonic = d->mnemonic;
    info->accelerator = d->accelerator;
    info->checked = d->checked != 0;
    info->enabled = d->enable != 0;
    info->separator = d->separator != 0;
    info->visible = ggo_visible(o);
    if (const double *rgb = ColorRGB(d->foreground))
        for (int i = 0; i < 3; ++i) info->color[i] = rgb[i];
}

void set_native(void *menu, WSMenu *item) { set_menu_wsd(static_cast<GObject *>(menu), item); }

WindowPtr bar_window(void *parent) {
    auto *o = static_cast<GObject *>(parent);
    return o && hoGetClass(o) == FIGURE_object ? gf_window(o) : nullptr;
}

void *first_item(void *menu) { return first_menu_child(static_cast<GObject *>(menu)); }
void *next_item(void *menu) { return get_next_menu(static_cast<GObject *>(menu)); }

void activate(double id) {
    if (GObject *o = handle2gobject(id); is_uimenu(o)) goMenuActivated(o);
}

void install_callbacks() {
    static const WSMenuCallbacks kCallbacks{describe, set_native, bar_window, first_item, next_item, activate};
    ws_SetMenuCallbacks(kCallbacks);
}

/* The uimenu children in menu order, by handle: realising one may reorder
 * the list being walked. */
std::vector<double> menu_children(GObject *parent) {
    std::vector<double> handles;
    for (GObject *child = first_menu_child(parent); child; child = get_next_menu(child))
        handles.push_back(hoGetHandle(child));
    return handles;
}

ColortablePtr colortable_of_figure(GObject *figure) {
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    return w ? win_ColortablePtr(w) : nullptr;
}
ColortablePtr colortable_of(GObject *menu) { return colortable_of_figure(get_parent_figure(menu)); }

}  // namespace

/* =================================================================== records */

namespace {

void menu_Destroyed(ZOInterface *zoi, void *record, void *, void *);
void unrealize_one(GObject *menu, ColortablePtr ct);
void menu_ChildAdded(ZOInterface *child, void *, void *, void *) { menu_Realize(object_of(child)); }
void menu_ChildRemoved(ZOInterface *child, void *, void *, void *) { menu_Unrealize(object_of(child)); }
extern WindowLayerClass g_menuLayer;

}  // namespace

MenuDisplayRecord *menu_CreateDisplay(GObject *menu) {
    return layer_CreateDisplay<MenuDisplayRecord>(g_menuLayer, ggo_zoi(menu), hoGetHandle(menu));
}

WSMenu *get_menu_wsd(GObject *menu) {
    auto *r = menu ? layer_Record<MenuDisplayRecord>(hoGetHandle(menu)) : nullptr;
    return r ? r->nativeMenu : nullptr;
}

void set_menu_wsd(GObject *menu, WSMenu *native) {
    if (!menu) return;
    auto *r = layer_Record<MenuDisplayRecord>(hoGetHandle(menu));
    if (!r && native) r = menu_CreateDisplay(menu);
    if (r) r->nativeMenu = native;
}

namespace {

void menu_Destroyed(ZOInterface *zoi, void *record, void *, void *) {
    GObject *menu = object_of(zoi);
    auto *r = static_cast<MenuDisplayRecord *>(record);
    if (!menu || !r) return;
    /* the children go next, each through its own being-destroyed event */
    ColorPtr fg = uimenu_data(menu)->foreground;
    unrealize_one(menu, fg && wm_ColorGotten(fg) ? colortable_of(menu) : nullptr);
    layer_FreeDisplay(g_menuLayer, zoi, hoGetHandle(menu), r);
}

}  // namespace

/* ===================================================== realising, unrealising */

namespace {

/* One menu's part of realising: its order, its record, and its native
 * item while its figure rebuilds its children. */
void realize_one(GObject *menu, GObject *figure) {
    menu_Reorder(menu, false);
    MenuDisplayRecord *r = menu_CreateDisplay(menu);
    if (!figure) return;
    const double figureHandle = hoGetHandle(figure);
    if (!figure_MarkMenusDirty(figureHandle) || !r) return;
    if (uimenu_data(menu)->position != -1) {
        figWarning(FigureMsg::MenuPositionInvalid);
        return;
    }
    /* nested realise requests while the item is made only mark the menus */
    struct Unmarked {
        double figure;
        explicit Unmarked(double h) : figure(h) { figure_SetRebuildingChildren(figure, false); }
        ~Unmarked() { figure_SetRebuildingChildren(figure, true); }
    } unmarked(figureHandle);
    ColorPtr fg = uimenu_data(menu)->foreground;
    if (ColortablePtr ct = colortable_of_figure(figure); ct && fg && !wm_ColorGotten(fg))
        wm_AllocateFixedColors(ct, &fg, 1);
    GObject *parent = ggo_parent(menu);
    if (!r->nativeMenu && (parent == figure || (is_uimenu(parent) && get_menu_wsd(parent)))) {
        install_callbacks();
        ws_AddMenu(menu, parent);
    }
}

void unrealize_one(GObject *menu, ColortablePtr ct) {
    ColorPtr fg = uimenu_data(menu)->foreground;
    if (ct && fg && wm_ColorGotten(fg)) wm_DeallocateFixedColors(ct, &fg, 1);
    if (get_menu_wsd(menu)) ws_RemoveMenu(menu);
    set_menu_wsd(menu, nullptr);
}

}  // namespace

/* Menus nest without limit, so the subtree is walked with a list of its
 * own rather than the stack: each menu, then its children in menu order.
 * The whole subtree is in one figure. */
void menu_Realize(GObject *menu) {
    if (!is_uimenu(menu)) return;
    const double figure = [&] {
        GObject *f = get_parent_figure(menu);
        return f ? hoGetHandle(f) : -1.0;
    }();
    std::vector<double> pending{hoGetHandle(menu)};
    while (!pending.empty()) {
        GObject *o = handle2gobject(pending.back());
        pending.pop_back();
        if (!is_uimenu(o)) continue;
        realize_one(o, figure == -1.0 ? nullptr : handle2gobject(figure));
        std::vector<double> children = menu_children(o);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

/* Every descendant before the menu above it. */
void menu_Unrealize(GObject *menu) {
    if (!is_uimenu(menu)) return;
    std::vector<GObject *> order;
    std::vector<GObject *> pending{menu};
    while (!pending.empty()) {
        GObject *o = pending.back();
        pending.pop_back();
        order.push_back(o);
        ZOInterface *head = ggo_children(o);
        for (ZOInterface *l = head ? zoiGetNextSibling(head) : nullptr; l && l != head; l = zoiGetNextSibling(l))
            if (auto *child = static_cast<GObject *>(zoiGetObject(l)); is_uimenu(child)) pending.push_back(child);
    }
    ColortablePtr ct = colortable_of(menu);
    for (auto it = order.rbegin(); it != order.rend(); ++it) unrealize_one(*it, ct);
}

/* ======================================================== property listeners */

namespace {

/* The menu of a listener call, when its record is a uimenu's (context
 * records are never attached, so their items do not get here). */
GObject *menu_target(ZOInterface *zoi, void *record) {
    auto *r = static_cast<MenuDisplayRecord *>(record);
    GObject *menu = object_of(zoi);
    return r && !r->context && is_uimenu(menu) ? menu : nullptr;
}
GObject *realised_target(ZOInterface *zoi, void *record) {
    GObject *menu = menu_target(zoi, record);
    return menu && static_cast<MenuDisplayRecord *>(record)->nativeMenu ? menu : nullptr;
}

void on_PreSetForeground(ZOInterface *zoi, void *record, void *, void *) {
    GObject *menu = menu_target(zoi, record);
    ColortablePtr ct = menu ? colortable_of(menu) : nullptr;
    if (ColorPtr fg = ct ? uimenu_data(menu)->foreground : nullptr; fg && wm_ColorGotten(fg))
        wm_DeallocateFixedColors(ct, &fg, 1);
}
void on_Foreground(ZOInterface *zoi, void *record, void *, void *) {
    GObject *menu = menu_target(zoi, record);
    ColortablePtr ct = menu ? colortable_of(menu) : nullptr;
    if (!ct) return;
    ColorPtr fg = uimenu_data(menu)->foreground;
    if (fg && !wm_ColorGotten(fg)) wm_AllocateFixedColors(ct, &fg, 1);
    if (realised_target(zoi, record)) ws_ChangeMenuColor(menu);
}
void on_Enable(ZOInterface *zoi, void *record, void *, void *) {
    if (GObject *menu = realised_target(zoi, record)) ws_SetMenuSensitive(menu, uimenu_data(menu)->enable);
}
void on_Accelerator(ZOInterface *zoi, void *record, void *, void *) {
    if (GObject *menu = realised_target(zoi, record)) ws_SetMenuAccelerator(menu, uimenu_data(menu)->accelerator);
}
void on_Position(ZOInterface *zoi, void *, void *, void *) {
    GObject *menu = object_of(zoi);
    if (!is_uimenu(menu) || !ggo_parent(menu)) return;
    if (get_menu_wsd(menu)) menu_Unrealize(menu);
    menu_Reorder(menu, false);
    /* a menu left without its item is made, or its pending request
     * reported, at the next rebuild */
    if (!get_menu_wsd(menu))
        if (GObject *figure = get_parent_figure(menu)) figure_MarkMenusDirty(hoGetHandle(figure));
}
void on_Separator(ZOInterface *zoi, void *record, void *, void *) {
    if (GObject *menu = realised_target(zoi, record)) ws_SetMenuSeparator(menu, uimenu_data(menu)->separator);
}
void on_Label(ZOInterface *zoi, void *record, void *, void *) {
    if (GObject *menu = realised_target(zoi, record)) ws_SetMenuLabel(menu, uimenu_data(menu)->label);
}
void on_Checked(ZOInterface *zoi, void *record, void *, void *) {
    if (GObject *menu = realised_target(zoi, record)) ws_SetMenuChecked(menu, uimenu_data(menu)->checked);
}
void on_Visible(ZOInterface *zoi, void *record, void *, void *) {
    if (GObject *menu = realised_target(zoi, record)) ws_SetMenuVisible(menu, ggo_visible(menu));
}

const char *const kMenuMap[] = {"ForegroundColor", "Enable",   "Accelerator", "Separator", "Label",
                                "Checked",         "Visible",  "Children",    "Parent",    "Type"};

const LayerListener kMenuListeners[] = {
    {LayerHook::PreSet, "ForegroundColor", on_PreSetForeground},
    {LayerHook::PostSet, "ForegroundColor", on_Foreground},
    {LayerHook::PostSet, "Enable", on_Enable},
    {LayerHook::PostSet, "Accelerator", on_Accelerator},
    {LayerHook::PostSet, "Position", on_Position},
    {LayerHook::PostSet, "Separator", on_Separator},
    {LayerHook::PostSet, "Label", on_Label},
    {LayerHook::PostSet, "Checked", on_Checked},
    {LayerHook::PostSet, "Visible", on_Visible},
};

WindowLayerClass g_menuLayer{.mapClass = "Uimenu",
                             .mapProperties = kMenuMap,
                             .properties = kMenuListeners,
                             .destroyed = menu_Destroyed,
                             .childAdded = menu_ChildAdded,
                             .childRemoved = menu_ChildRemoved};

}  // namespace

/* ============================================================ context menus */

namespace {

void contextmenu_Destroyed(ZOInterface *zoi, void *record, void *, void *);
void contextmenu_ChildAdded(ZOInterface *child, void *, void *, void *) { contextmenu_Realize(object_of(child)); }

WindowLayerClass g_contextLayer{.destroyed = contextmenu_Destroyed,
                                .childAdded = contextmenu_ChildAdded,
                                .attach = false};

void contextmenu_CreateDisplay(GObject *o) {
    bool made = false;
    auto *r = static_cast<MenuDisplayRecord *>(layer_Bind(hoGetHandle(o), sizeof(MenuDisplayRecord), &made));
    if (made) r->context = 1;
    layer_Install(g_contextLayer, ggo_zoi(o), r, r->listeners);
}

void contextmenu_Destroyed(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = object_of(zoi);
    auto *r = static_cast<MenuDisplayRecord *>(record);
    if (o && r) layer_FreeDisplay(g_contextLayer, zoi, hoGetHandle(o), r);
}

/* A 16-bit pixel of a coordinate, held at the ends of the range; NaN is 0. */
int16_t pixel16(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, std::trunc(v))));
}

}  // namespace

void contextmenu_Realize(GObject *menu) {
    if (!menu) return;
    std::vector<double> pending{hoGetHandle(menu)};
    while (!pending.empty()) {
        GObject *o = handle2gobject(pending.back());
        pending.pop_back();
        if (!o || (hoGetClass(o) != UICONTEXTMENU_object && !is_uimenu(o))) continue;
        contextmenu_CreateDisplay(o);
        if (is_uimenu(o)) menu_Reorder(o, true);
        std::vector<double> children = menu_children(o);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void uicontextmenu_Show(GObject *menu) {
    GObject *figure = get_parent_figure(menu);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w) return;
    const double *xy = get_uicontextmenu_Position(menu);
    const Rect pixels = gf_PixelPosition(figure);
    const double height = static_cast<double>(pixels.bottom) - pixels.top;
    Point p{pixel16(height - pixel16(xy[1])), pixel16(xy[0])};
    ws_LocalToGlobal(w, &p);
    install_callbacks();
    ws_ShowContextMenu(menu, p.h, p.v);
    sgo_visible(menu, 0);
}

void figure_ShowContextMenu(GObject *menu, Point screen) {
    install_callbacks();
    ws_ShowContextMenu(menu, screen.h, screen.v);
}

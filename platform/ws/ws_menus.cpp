/* ws_menus.cpp — the window system's native menus, headless: the items of
 * each window's menu bar and the popup of the context menu shown last, as
 * records a test can read, and clicks on them through posted events. */
#include <algorithm>
#include <map>

#include "ws.h"

namespace {

// Bar items are reached in two ways that must agree: g_items finds an item by its menu pointer,
// while g_bars and the item lists keep the menu order. ws_AddMenu enters an item in both and
// ws_RemoveMenu takes it out of both. The popup is a separate tree under g_popup that g_items does
// not know, so the ws_SetMenu functions change bar items only. Clicks go through the event queue
// and are looked up again when they run.
WSMenuCallbacks g_cb{};
std::map<void *, WSMenu *> g_items; /* menu-bar items by their menu */
std::map<WindowPtr, std::vector<WSMenu *>> g_bars;
WSMenu *g_popup = nullptr;
Point g_popupPoint{0, 0};
int g_popupCount = 0;

void fill(WSMenu *item, void *menu) {
    WSMenuInfo info{};
    // These defaults go in before the callback runs, so an item is enabled, visible and has a
    // blank mnemonic unless describe says otherwise.
    info.mnemonic = ' ';
    info.enabled = info.visible = true;
    if (g_cb.describe) g_cb.describe(menu, &info);
    item->id = info.id;
    item->label = info.label ? info.label : "";
    item->mnemonic = info.mnemonic;
    item->accelerator = info.accelerator;
    item->checked = info.checked;
    item->enabled = info.enabled;
    item->separator = info.separator;
    item->visible = info.visible;
    std::copy(info.color, info.color + 3, item->color);
}

void free_tree(WSMenu *item) {
    for (WSMenu *child : item->items) free_tree(child);
    delete item;
}

/* The list the item stands in. */
std::vector<WSMenu *> *siblings_of(WSMenu *item) {
    // Only a top-level bar item carries its window; in a nested one the window is null, so the
    // parent has to be asked first.
    if (item->parent) return &item->parent->items;
    auto bar = g_bars.find(item->window);
    return bar == g_bars.end() ? nullptr : &bar->second;
}

/* Forgets a bar item and its subtree; the library is told of each item
 * that goes with it. */
void forget(WSMenu *item) {
    for (WSMenu *child : item->items) forget(child);
    item->items.clear();
    g_items.erase(item->object);
    if (g_cb.setNative) g_cb.setNative(item->object, nullptr);
}

template <class F>
void with_item(void *menu, F change) {
    auto it = g_items.find(menu);
    if (it != g_items.end()) change(*it->second);
}

// Walks the library's menu through firstItem and nextItem and fills each item once. The result is
// a snapshot: a label or check mark changed later does not reach a popup already built.
WSMenu *build_popup(void *menu, WSMenu *parent) {
    auto *item = new WSMenu;
    item->object = menu;
    item->parent = parent;
    fill(item, menu);
    if (g_cb.firstItem)
        for (void *child = g_cb.firstItem(menu); child; child = g_cb.nextItem ? g_cb.nextItem(child) : nullptr)
            item->items.push_back(build_popup(child, item));
    return item;
}

/* The item of handle id in a tree, or null. */
WSMenu *find_in(WSMenu *item, double id) {
    if (item->id == id) return item;
    for (WSMenu *child : item->items)
        if (WSMenu *found = find_in(child, id)) return found;
    return nullptr;
}

WSMenu *find_clickable(double id, bool *inPopup) {
    WSMenu *item = nullptr;
    *inPopup = false;
    // Bar items are searched before the popup, so an id found in both counts as a bar item and
    // leaves the popup open.
    for (auto &entry : g_items)
        if (entry.second->id == id) item = entry.second;
    if (!item && g_popup) {
        for (WSMenu *child : g_popup->items)
            if ((item = find_in(child, id))) break;
        *inPopup = item != nullptr;
    }
    // One disabled or hidden ancestor blocks the whole branch. For a popup item the climb ends at
    // the popup's root, which must be enabled and visible too.
    for (WSMenu *up = item; up; up = up->parent)
        if (!up->enabled || !up->visible) return nullptr;
    return item;
}

void run_click(void *data) {
    auto *id = static_cast<double *>(data);
    // Copied out so that the posted allocation is freed on every path below.
    const double handle = *id;
    delete id;
    bool inPopup = false;
    // The menu may have changed since the click was posted, so the item is looked up again, and a
    // click on one now gone or disabled does nothing.
    if (!find_clickable(handle, &inPopup)) return;
    if (inPopup) { /* the popup closes as its item is chosen */
        free_tree(g_popup);
        g_popup = nullptr;
    }
    if (g_cb.activate) g_cb.activate(handle);
}

const std::vector<WSMenu *> kNoItems;

}  // namespace

void ws_SetMenuCallbacks(const WSMenuCallbacks &callbacks) { g_cb = callbacks; }

void ws_AddMenu(void *menu, void *parent) {
    // A menu has at most one bar item; adding it again changes nothing.
    if (!menu || g_items.count(menu)) return;
    std::vector<WSMenu *> *list = nullptr;
    WSMenu *parentItem = nullptr;
    WindowPtr window = nullptr;
    if (auto it = g_items.find(parent); it != g_items.end()) {
        parentItem = it->second;
        list = &parentItem->items;
    } else if ((window = g_cb.barWindow ? g_cb.barWindow(parent) : nullptr)) {
        // The window's first menu creates its bar entry here.
        list = &g_bars[window];
    }
    if (!list) return;
    auto *item = new WSMenu;
    item->object = menu;
    item->parent = parentItem;
    item->window = parentItem ? nullptr : window;
    fill(item, menu);
    /* before the next menu in menu order that is already made */
    auto at = list->end();
    // With File and Help in the bar, adding Edit whose successors are View (not made yet) and Help
    // passes over View, finds Help and inserts Edit before it. If no successor is in the list, the
    // item goes last.
    for (void *next = g_cb.nextItem ? g_cb.nextItem(menu) : nullptr; next && at == list->end();
         next = g_cb.nextItem(next))
        if (auto it = g_items.find(next); it != g_items.end()) at = std::find(list->begin(), list->end(), it->second);
    list->insert(at, item);
    g_items[menu] = item;
    if (g_cb.setNative) g_cb.setNative(menu, item);
}

void ws_RemoveMenu(void *menu) {
    auto it = g_items.find(menu);
    if (it == g_items.end()) return;
    WSMenu *item = it->second;
    if (std::vector<WSMenu *> *list = siblings_of(item)) list->erase(std::remove(list->begin(), list->end(), item), list->end());
    // A bar that has lost its last item is erased, and ws_GetMenuBar then answers with the shared
    // empty list.
    if (!item->parent) {
        auto bar = g_bars.find(item->window);
        if (bar != g_bars.end() && bar->second.empty()) g_bars.erase(bar);
    }
    for (WSMenu *child : item->items) forget(child);
    for (WSMenu *child : item->items) free_tree(child);
    // Still valid after the children were erased, since a std::map erase only invalidates
    // iterators to the erased entry.
    g_items.erase(it);
    delete item;
}

void ws_ChangeMenuColor(void *menu) {
    with_item(menu, [&](WSMenu &m) {
        // Filled as a scratch item so that only the color is taken over and the state set by the
        // other calls stays.
        WSMenu fresh;
        fill(&fresh, menu);
        std::copy(fresh.color, fresh.color + 3, m.color);
    });
}
void ws_SetMenuSensitive(void *menu, int on) { with_item(menu, [&](WSMenu &m) { m.enabled = on != 0; }); }
void ws_SetMenuAccelerator(void *menu, char accelerator) { with_item(menu, [&](WSMenu &m) { m.accelerator = accelerator; }); }
void ws_SetMenuSeparator(void *menu, int on) { with_item(menu, [&](WSMenu &m) { m.separator = on != 0; }); }
/* The mnemonic goes with the label. */
void ws_SetMenuLabel(void *menu, const char *label) {
    with_item(menu, [&](WSMenu &m) {
        WSMenu fresh;
        fill(&fresh, menu);
        m.label = label ? label : "";
        m.mnemonic = fresh.mnemonic;
    });
}
void ws_SetMenuChecked(void *menu, int on) { with_item(menu, [&](WSMenu &m) { m.checked = on != 0; }); }
void ws_SetMenuVisible(void *menu, int on) { with_item(menu, [&](WSMenu &m) { m.visible = on != 0; }); }

const WSMenu *ws_GetMenuItem(void *menu) {
    auto it = g_items.find(menu);
    return it == g_items.end() ? nullptr : it->second;
}

// The reference is to the live list, so it follows later additions and must not be kept past the
// removal of the bar's last item.
const std::vector<WSMenu *> &ws_GetMenuBar(WindowPtr w) {
    auto bar = g_bars.find(w);
    return bar == g_bars.end() ? kNoItems : bar->second;
}

// A null menu takes the popup down, yet still records the point and raises the count.
void ws_ShowContextMenu(void *menu, int16_t h, int16_t v) {
    if (g_popup) free_tree(g_popup);
    g_popup = menu ? build_popup(menu, nullptr) : nullptr;
    // Point takes the vertical coordinate first, the reverse of the arguments here.
    g_popupPoint = Point{v, h};
    ++g_popupCount;
}

const WSMenu *ws_GetContextMenu(Point *where) {
    if (where) *where = g_popupPoint;
    return g_popup;
}

int ws_ContextMenuCount() { return g_popupCount; }

bool ws_PostMenuClick(double id) {
    bool inPopup = false;
    // The answer describes the menus at posting time. The event is posted either way, and
    // run_click decides for itself.
    const bool there = find_clickable(id, &inPopup) != nullptr;
    ws_PostEvent(run_click, new double(id));
    return there;
}

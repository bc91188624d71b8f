/* ws_menus_test.cpp — the native menus: items keep menu order whatever
 * order they are made in, a removed item takes its subtree along and says
 * so, and clicks run only on items a user could reach. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wm.h"
#include "ws.h"

namespace {

/* A stand-in for the library's menus: parent, children in menu order. */
struct Menu {
    explicit Menu(const char *l) : label(l) {}
    std::string label;
    Menu *parent = nullptr;
    std::vector<Menu *> children;
    double id = 0;
    bool enabled = true;
    // Written only through set_native(): the item while there is one, null once it is removed.
    WSMenu *native = nullptr;
    // Marks the menu that stands for a window; its children go on the menu bar.
    bool isFigure = false;
};

WindowPtr g_window = nullptr;
// Ids in the order their clicks ran, emptied before each test.
std::vector<double> g_clicks;

void describe(void *m, WSMenuInfo *info) {
    auto *menu = static_cast<Menu *>(m);
    info->id = menu->id;
    // Lends the menu's own characters, so the pointer holds only until the label changes or the
    // menu goes.
    info->label = menu->label.c_str();
    info->enabled = menu->enabled;
}
void set_native(void *m, WSMenu *item) { static_cast<Menu *>(m)->native = item; }
// Null tells the caller that the parent is a menu rather than a window, so the item belongs below
// the parent's item.
WindowPtr bar_window(void *parent) { return static_cast<Menu *>(parent)->isFigure ? g_window : nullptr; }
void *first_item(void *m) {
    auto *menu = static_cast<Menu *>(m);
    return menu->children.empty() ? nullptr : menu->children.front();
}
// Finds the menu in its parent's list and gives the one after it: for a, b, c, asking for b gives
// c. The last child and a menu without a parent give null.
void *next_item(void *m) {
    auto *menu = static_cast<Menu *>(m);
    if (!menu->parent) return nullptr;
    auto &list = menu->parent->children;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // list.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i] == menu) return list[i + 1];
    return nullptr;
}
void activate(double id) { g_clicks.push_back(id); }

// Builds a figure with menus a, b, c under ids 1, 2, 3, and sub under a with id 9. Only the
// library's side is set up here; a native item exists once a test adds it.
struct NativeMenus : ::testing::Test {
    Menu figure{"figure"};
    Menu a{"a"}, b{"b"}, c{"c"}, sub{"sub"};
    void SetUp() override {
        g_window = wr_Create();
        g_clicks.clear();
        // The callbacks are given by position, so their order has to match the structure's
        // members.
        ws_SetMenuCallbacks({describe, set_native, bar_window, first_item, next_item, activate});
        figure.isFigure = true;
        double id = 1;
        for (Menu *m : {&a, &b, &c}) {
            m->parent = &figure;
            m->id = id++;
            figure.children.push_back(m);
        }
        sub.parent = &a;
        sub.id = 9;
        a.children.push_back(&sub);
    }
    void TearDown() override {
        // Items go before the window whose bar holds them. Menus that never got an item are
        // removed too, which must do no harm.
        for (Menu *m : {&a, &b, &c}) ws_RemoveMenu(m);
        // A null menu closes a popup that a test left open.
        ws_ShowContextMenu(nullptr, 0, 0);
        wr_Destroy(g_window);
    }
    // Joins the labels from left to right, so one string comparison checks both which items exist
    // and their order.
    std::string bar() {
        std::string s;
        for (const WSMenu *item : ws_GetMenuBar(g_window)) s += item->label;
        return s;
    }
};

TEST_F(NativeMenus, ItemsKeepMenuOrderWhateverOrderTheyAreMadeIn) {
    ws_AddMenu(&c, &figure);
    // Made after c but placed before it: the position comes from the figure's list of children,
    // not from the time of the call.
    ws_AddMenu(&a, &figure);
    EXPECT_EQ(bar(), "ac");
    ws_AddMenu(&b, &figure);
    EXPECT_EQ(bar(), "abc");
    EXPECT_EQ(a.native, ws_GetMenuItem(&a)) << "the library is told of each item";
    ws_AddMenu(&b, &figure);
    EXPECT_EQ(bar(), "abc") << "a menu has one item";
    // Neither a figure nor a menu with an item, so sub has nowhere to go.
    Menu unmade{"unmade"};
    ws_AddMenu(&sub, &unmade);
    EXPECT_EQ(ws_GetMenuItem(&sub), nullptr) << "a parent without an item has no place for one";
}

TEST_F(NativeMenus, ARemovedItemTakesItsSubtreeAlong) {
    ws_AddMenu(&a, &figure);
    ws_AddMenu(&sub, &a);
    ASSERT_NE(sub.native, nullptr);
    ASSERT_EQ(ws_GetMenuItem(&a)->items.size(), 1u);
    ws_RemoveMenu(&a);
    EXPECT_EQ(sub.native, nullptr) << "the library is told the child went";
    EXPECT_EQ(ws_GetMenuItem(&sub), nullptr);
    EXPECT_EQ(bar(), "");
    ws_SetMenuLabel(&sub, "gone"); /* a change for an item no longer made does nothing */
}

TEST_F(NativeMenus, ClicksRunWhenPostedEventsRunAndOnlyOnReachableItems) {
    ws_AddMenu(&a, &figure);
    ws_AddMenu(&sub, &a);
    // Clicks name a menu by id; 9 is sub, one level below a.
    EXPECT_TRUE(ws_PostMenuClick(9));
    EXPECT_TRUE(g_clicks.empty()) << "posted, not run";
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(g_clicks, std::vector<double>{9});
    // Only the parent is disabled here. Sub itself stays enabled, so the refusal must come from
    // looking at the items above it.
    ws_SetMenuSensitive(&a, 0);
    EXPECT_FALSE(ws_PostMenuClick(9)) << "under a disabled item";
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(g_clicks.size(), 1u);
    // Id 2 belongs to b, which exists as a menu but has no item in this test.
    EXPECT_FALSE(ws_PostMenuClick(2)) << "never made";
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(g_clicks.size(), 1u);
}

TEST_F(NativeMenus, APopupIsBuiltWhenShownAndClosesWhenAnItemIsChosen) {
    Menu context{"context"};
    context.id = 20;
    // The popup's items come from this list, so b and c get the context menu as parent for
    // next_item() to walk the right one.
    for (Menu *m : {&b, &c}) {
        m->parent = &context;
        context.children.push_back(m);
    }
    ws_ShowContextMenu(&context, 5, 7);
    Point where;
    const WSMenu *popup = ws_GetContextMenu(&where);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->id, 20);
    EXPECT_EQ(where.h, 5);
    EXPECT_EQ(where.v, 7);
    ASSERT_EQ(popup->items.size(), 2u);
    EXPECT_EQ(popup->items[1]->label, "c");
    EXPECT_EQ(b.native, nullptr) << "popup items are not the library's to keep";
    // Id 3 is c, reached through the open popup and not the menu bar. Running the click closes the
    // popup.
    EXPECT_TRUE(ws_PostMenuClick(3));
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(g_clicks, std::vector<double>{3});
    EXPECT_EQ(ws_GetContextMenu(nullptr), nullptr);
    EXPECT_FALSE(ws_PostMenuClick(3)) << "closed";
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(g_clicks.size(), 1u);
}

}  // namespace

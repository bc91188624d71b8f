/* tree_rules.cpp — parent rules, defaults scope, visible handles, class ids
 * by name, reparenting, restacking and the tree-wide class methods.
 *
 * Divisions: class rules; handles and names; reparenting; stacking;
 * tree-wide methods.
 */
#include "core/tree_rules.h"

#include <vector>

#include "axes/axes_services.h"
#include "core/callbacks.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/value_records.h"
#include "figure/figure_services.h"
#include "bridge/zo_bridge.h"
#include "ut.h"
#include "zo.h"

// Decides which class may lie below which, and carries out changes to the object tree: moving an
// object to another parent, reordering children and passing a change of figure or resolution down
// a subtree. Reparenting works on the interface links and keeps the defaults chain, the figure
// membership and the redraw marks in step with them. Reordering restacks window-system objects
// first and relinks siblings afterwards. The proxy class id below starts negative, and until it is
// set no class counts as a proxy.
int32_t ZOProxy_class = -1;

/* ============================================================ class rules */

namespace {

bool is_proxy_class(int32_t classId) { return ZOProxy_class >= 0 && utInstanceOf(classId, ZOProxy_class); }

// Negative ids in the list are skipped, so a class id that has not been set can't match a classId
// of -1.
bool is_one_of(int32_t classId, std::initializer_list<int32_t> classes) {
    for (int32_t c : classes)
        if (c >= 0 && c == classId) return true;
    return false;
}

/* The classes whose window-system layer follows detach and re-attach. */
bool is_restacked_ui_class(int32_t c) {
    return is_one_of(c, {UICONTROL_object, UIMENU_object, UITOOLBAR_object, UIPUSHTOOL_object, UITOGGLETOOL_object});
}

// The restacked classes plus the context menu. GO_SetParent uses this set to decide what is not
// marked dirty after a move.
bool is_ui_class(int32_t c) {
    return is_one_of(c, {UICONTROL_object, UIMENU_object, UICONTEXTMENU_object, UITOOLBAR_object, UIPUSHTOOL_object,
                         UITOGGLETOOL_object});
}

}  // namespace

bool IsBuiltinGraphicsClass(int32_t c) {
    return is_one_of(c, {ROOT_object, FIGURE_object, UIMENU_object, UICONTROL_object, AXES_object,
                         UICONTEXTMENU_object, UITOOLBAR_object, UIPUSHTOOL_object, UITOGGLETOOL_object, TEXT_object,
                         LINE_object, PATCH_object, SURFACE_object, RECTANGLE_object, LIGHT_object, IMAGE_object});
}

// The built-in parents are tested first, so a proxy object is refused directly below the root but
// accepted below a figure or axes. A push tool fits a toolbar, not a figure. The last line lets a
// proxy parent take any class with a valid id and refuses every other parent.
bool IsValidParentClass(int32_t c, int32_t p) {
    if (p < 0 || c < 0) return false;
    if (p == ROOT_object) return c == FIGURE_object;
    if (p == FIGURE_object)
        return is_one_of(c, {UIMENU_object, UICONTROL_object, AXES_object, UICONTEXTMENU_object, UITOOLBAR_object}) ||
               is_proxy_class(c);
    if (p == UIMENU_object || p == UICONTEXTMENU_object) return c == UIMENU_object;
    if (p == AXES_object) return IsClassGraphicalComponent(c) || is_proxy_class(c);
    if (p == UITOOLBAR_object) return is_one_of(c, {UIPUSHTOOL_object, UITOGGLETOOL_object});
    return is_proxy_class(p);
}

bool goIsSelfOrAncestor(const GObject *a, const GObject *o) {
    // A childless a can only match o itself, which saves the climb to the top of the tree. A null
    // a finds no match and gives false.
    if (a && !ggo_has_children(a)) return a == o; /* nothing below it: no walk */
    for (const GObject *p = o; p; p = ggo_parent(p))
        if (p == a) return true;
    return false;
}

// The class rule alone would let a menu go below its own submenu, since menus accept menus; the
// ancestor test refuses that loop.
bool IsValidParent(GObject *child, GObject *parent) {
    return child && parent && IsValidParentClass(hoGetClass(child), hoGetClass(parent)) &&
           !goIsSelfOrAncestor(child, parent);
}

// Here b is the ancestor and a lies somewhere below it: a line with axes as b gives true, the
// reverse false. Equal classes are settled first, so only menus nest in their own class and the
// root is not its own ancestor.
bool IsValidAncestorClass(int32_t a, int32_t b) {
    if (a == b) return a == UIMENU_object;
    if (b == UIMENU_object) return a == UIMENU_object;
    if (b == ROOT_object) return true;
    if (a == ROOT_object) return false;
    if (is_one_of(b, {UICONTROL_object, TEXT_object, LINE_object, PATCH_object, SURFACE_object, RECTANGLE_object,
                      LIGHT_object, IMAGE_object}))
        return false;
    if (b == AXES_object) return !is_one_of(a, {FIGURE_object, UICONTROL_object, UIMENU_object});
    return true;
}

/* ===================================================== handles and names */

bool IsHandleVisible(const GObject *o) {
    if (!o) return false;
    if (hoGetClass(o) == FIGURE_object && figure_IsFORMAFigure(const_cast<GObject *>(o))) return false;
    // Value 0 is always visible and 1 only while a callback runs. Anything else, and 1 outside
    // callbacks, depends on the root's showHiddenHandles. FORMA figures were turned away above, so
    // that switch doesn't reveal them.
    switch (ggo_HandleVisibility(o)) {
    case 0: return true;
    case 1:
        if (goCallbackDepth() >= 1) return true;
        break;
    default: break;
    }
    GObject *root = get_root_object();
    auto *d = root ? static_cast<const RootData *>(ggo_private(root)) : nullptr;
    return d && d->showHiddenHandles;
}

int32_t ClassIdFromName(const char *name) {
    size_t len = utStrlen(name);
    if (len == 0) return -1;
    const EnumStrs *classes = utGetQNTClassesEnumStrs();
    for (int i = 0; i < utEnumStrs_Count(classes); ++i) {
        const EnumStrsItem *item = utEnumStrs_Item(classes, i);
        // Only the shorter length is compared, ignoring case: against an item named line, both li
        // and linestyle match. The first match in table order wins. Empty items are skipped
        // because comparing zero characters would match any name.
        size_t n = utStrlen(item->name);
        if (n == 0) continue;
        if (utStrncmpi(name, item->name, len < n ? len : n) == 0) return item->value;
    }
    return -1;
}

/* ============================================================ reparenting */

bool GO_SetParent(GObject *o, GObject *newParent) {
    // The steps that need the old place, leaving the figure and invalidating, come before the
    // relinking; marking dirty and entering the new figure come after it.
    GObject *oldParent = ggo_parent(o);
    if (oldParent == newParent) return true;
    /* An object may never end up below itself. */
    if (newParent && goIsSelfOrAncestor(o, newParent)) return false;
    if (newParent && !ggo_zoi(newParent)) return false;

    int32_t cls = hoGetClass(o);
    // Figures and the root have no enclosing figure to leave or enter, so both figure pointers
    // stay null for them.
    bool treeTop = cls == FIGURE_object || cls == ROOT_object;
    GObject *oldFigure = treeTop ? nullptr : get_parent_figure(o);
    GObject *newFigure = treeTop || !newParent ? nullptr : get_parent_figure(newParent);
    if (oldFigure && oldFigure != newFigure) GO_LeaveFigure(o);
    if (oldParent) GO_InvalObject(o);

    if (!zoiSetParent(ggo_zoi(o), newParent ? ggo_zoi(newParent) : nullptr)) return false;
    if (ggo_has_children(o))
        defaults_SetParent(ggo_defaults(o), newParent ? ggo_defaults(newParent) : nullptr);
    else
        defaults_SetParentOfLeaf(ggo_defaults(o), newParent ? ggo_defaults(newParent) : nullptr);
    // A null parent only detaches the object; there is no new place to draw it in or figure to
    // enter.
    if (!newParent) return true;

    bool markDirty = !is_ui_class(cls);
    if (hoGetClass(newParent) == AXES_object && ggo_visible(o)) {
        axis_child_changed(o);
        const RedrawServices &sv = goRedrawServices();
        // Text with erase mode 0 and no string has nothing to draw, so it isn't marked. Without
        // the textHasString service it is marked like other objects.
        if (cls == TEXT_object && ggo_EraseMode(o) == 0 && sv.textHasString && !sv.textHasString(o))
            markDirty = false;
    }
    if (markDirty && newFigure && gf_window(newFigure)) GO_SetDirty(o, 1);
    if (!newFigure) return true;
    // Matches the leave step above: a move within one figure does neither.
    if (newFigure != oldFigure) GO_EnterFigure(o);
    return true;
}

bool sgo_parent_handle(GObject *o, double handle) {
    GObject *parent = handle2gobject(handle);
    return parent && GO_SetParent(o, parent);
}

/* =============================================================== stacking */

void GO_Restack(GObject *o) {
    int32_t cls = hoGetClass(o);
    if (cls == FIGURE_object) {
        WindowPtr w = gf_window(o);
        if (w && ggo_visible(o)) wm_ShowWindow(w);
    } else if (is_restacked_ui_class(cls)) {
        ZOInterface *zoi = ggo_zoi(o);
        if (!zoi) return;
        // The parent is read first because the detach on the next line drops the link that leads
        // to it.
        ZOInterface *parent = zoiGetParent(zoi);
        zoiSetParent(zoi, nullptr);
        zoiSetParent(zoi, parent);
    } else if (cls == AXES_object || get_parent_axes(o)) {
        GO_InvalObject(o);
    }
}

void GO_MoveToFront(GObject *o) {
    if (ZOInterface *zoi = ggo_zoi(o)) zoiMoveInFrontOfSiblings(zoi);
}

void sgo_children(GObject *o, const NReals *list) {
    std::vector<GObject *> kids;
    kids.reserve(list->count);
    for (int i = 0; i < list->count; ++i) {
        GObject *c = handle2gobject(list->values[i]);
        // Handles that are dead or belong to another parent are dropped silently, so the list may
        // name only some of the children.
        if (c && ggo_parent(c) == o) kids.push_back(c);
    }
    WindowPtr w = hoGetClass(o) == FIGURE_object ? gf_window(o) : nullptr;
    const RedrawServices &sv = goRedrawServices();
    if (w && sv.skipResize) sv.skipResize(w, 1);

    /* Restack what moves (and every ui object listed) before relinking. */
    int n = static_cast<int>(kids.size());
    std::vector<GObject *> restack;
    for (int i = n - 1; i >= 0; --i) {
        ZOInterface *prev = zoiGetPreviousSibling(ggo_zoi(kids[i]));
        // A child is unmoved when its present predecessor is the one listed before it, or when it
        // is listed first and has none. Going from A B C to B A C, all three predecessors differ,
        // so all three are restacked.
        bool unmoved = i > 0 ? prev == ggo_zoi(kids[i - 1]) : prev == nullptr;
        if (!unmoved || is_restacked_ui_class(hoGetClass(kids[i]))) restack.push_back(kids[i]);
    }
    for (GObject *c : restack)
        if (ggo_parent(c) == o) GO_Restack(c);

    ZOInterface *head = ggo_children(o);
    // Works from the last child to the first, putting each directly before its follower, which is
    // already in place; the last goes before the head, which is the end of the list. From A B C to
    // B A C, C stays, A is inserted before C, and B then already precedes A. Children not listed
    // end up ahead of the listed ones.
    for (int i = n - 1; i >= 0; --i) {
        ZOInterface *node = ggo_zoi(kids[i]);
        if (zoiGetParent(node) != ggo_zoi(o)) continue;
        ZOInterface *follower = i + 1 < n ? ggo_zoi(kids[i + 1]) : nullptr;
        ZOInterface *next = zoiGetNextSibling(node);
        if (next == follower || (!follower && next == head)) continue;
        zoiInsertBeforeSibling(node, follower ? follower : head);
    }
    // Pairs with the call before the restacking; an early return in between would leave the window
    // skipping resizes.
    if (w && sv.skipResize) sv.skipResize(w, 0);

    const double *unused;
    ggo_childhandles(o, &unused);
}

/* ================================================= tree-wide class methods */

namespace {

void enter_figure_visit(GObject *o, void *, void *) {
    o->flags &= ~kFlagLeftFigure;
    o->methods->enterFigure(o);
}
void pixels_per_inch_visit(GObject *o, void *, void *) { o->methods->pixelsPerInch(o); }

}  // namespace

void GO_EnterFigure(GObject *o) {
    // The mark of having left a figure is cleared before the class method runs, here for the
    // object itself and in the visit function for its family tree.
    o->flags &= ~kFlagLeftFigure;
    o->methods->enterFigure(o);
    to_all_in_family_tree(o, enter_figure_visit, nullptr, nullptr);
}

void GO_PixelsPerInchChanged(GObject *o) {
    o->methods->pixelsPerInch(o);
    to_all_in_family_tree(o, pixels_per_inch_visit, nullptr, nullptr);
}

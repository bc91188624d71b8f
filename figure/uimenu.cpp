/* uimenu.cpp — the uimenu and uicontextmenu classes: their records and
 * properties, the commands uimenu, uimenufcn and uicontextmenu, the label
 * rules (mnemonic markers) and the menu order that Position keeps.
 *
 * Menu order runs from the bottom of the parent's child list up: the
 * oldest menu comes first.  A Position set is a request that the next
 * reorder applies; a request that cannot be met stays pending and keeps
 * the menu from being made (uimenu_window.cpp).
 *
 * Divisions: records and menu order; labels; uimenu properties;
 * uicontextmenu properties; classes; exports; commands.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "core/value_messages.h"
#include "core/value_records.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "figure/uimenu_internal.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"

/* ========================================================== records, order */

UimenuData *uimenu_data(GObject *menu) { return static_cast<UimenuData *>(ggo_private(menu)); }
UicontextmenuData *uicontextmenu_data(GObject *menu) { return static_cast<UicontextmenuData *>(ggo_private(menu)); }
// Null counts as no menu, so results of object_at and handle2gobject can be passed in unchecked.
bool is_uimenu(const GObject *o) { return o && hoGetClass(o) == UIMENU_object; }

namespace {

// A null link gives a null object, which is_uimenu then rejects; the walks below rely on this
// instead of testing each link's object themselves.
GObject *object_at(ZOInterface *link) { return link ? static_cast<GObject *>(zoiGetObject(link)) : nullptr; }

/* Uimenu siblings below the link (towards the bottom: earlier in menu order). */
template <class F>
void each_menu_below(ZOInterface *link, F visit) {
    // The walk starts at the sibling after the link, so the menu itself is not visited, and a null
    // link visits nothing. Children of other classes are stepped over and do not count in menu
    // order.
    for (ZOInterface *l = link ? zoiGetNextSibling(link) : nullptr; l; l = zoiGetNextSibling(l))
        if (GObject *o = object_at(l); is_uimenu(o)) visit(o);
}

// True when an earlier menu of the same parent still holds this very request. The -1 that means
// "no request" would match every settled sibling, so menu_Reorder rules it out before it calls
// here.
bool request_below(GObject *menu, int32_t request) {
    bool found = false;
    each_menu_below(ggo_zoi(menu), [&](GObject *o) { found = found || uimenu_data(o)->position == request; });
    return found;
}

}  // namespace

// Steps one menu later in menu order, which is towards the top of the child list, passing over
// children that are not uimenus. Null means the menu was the last one, or was null itself.
GObject *get_next_menu(GObject *menu) {
    for (ZOInterface *l = menu ? zoiGetPreviousSibling(ggo_zoi(menu)) : nullptr; l; l = zoiGetPreviousSibling(l))
        if (GObject *o = object_at(l); is_uimenu(o)) return o;
    return nullptr;
}

// The link before the head is the bottom of the list, so the search begins with the oldest child
// and climbs. It ends on coming back to the head; a parent without menus, or a null parent, gives
// null.
GObject *first_menu_child(GObject *parent) {
    ZOInterface *head = parent ? ggo_children(parent) : nullptr;
    for (ZOInterface *l = head ? zoiGetPreviousSibling(head) : nullptr; l && l != head; l = zoiGetPreviousSibling(l))
        if (GObject *o = object_at(l); is_uimenu(o)) return o;
    return nullptr;
}

// Positions count from 1: with two uimenu siblings below it a menu is at 3, whatever other
// children lie between them. A menu without a parent has no position and gives -1.
int menu_CountPosition(GObject *menu) {
    if (!ggo_parent(menu)) return -1;
    int n = 1;
    each_menu_below(ggo_zoi(menu), [&](GObject *) { ++n; });
    return n;
}

// Applies the menu's pending Position by relinking it among its siblings. With keepNative only the
// child list and the requests change; without it, menus whose place shifts are unrealized, and
// once the request is met the parent's menus are realized again in their new order. Nothing
// happens without a request or a parent.
void menu_Reorder(GObject *menu, bool keepNative) {
    UimenuData *d = uimenu_data(menu);
    GObject *parent = ggo_parent(menu);
    if (!d || d->position == -1 || !parent) return;
    const int32_t request = d->position;
    // If an earlier sibling asks for the same place, current becomes -1, which cannot equal the
    // request here. The menu is then relinked even if its count already fits, so that the two
    // rival requests are settled by the walk below.
    const int current = request_below(menu, request) ? -1 : menu_CountPosition(menu);
    if (current == request) {
        d->position = -1;
        return;
    }
    ZOInterface *link = ggo_zoi(menu);
    ZOInterface *head = ggo_children(parent);
    // Unlinking first means the walk counts the siblings alone, so k is the place the menu would
    // get if it were put just below the sibling being looked at. Every path from here must link it
    // in again: in the loop, or on top when the loop places nothing.
    zoiRemoveSibling(link);
    int k = 0;
    bool placed = false;
    for (GObject *sibling = first_menu_child(parent); sibling; sibling = get_next_menu(sibling)) {
        ++k;
        // Siblings above the insertion point have moved up by one, so their native menus go too.
        // The walk runs on past the insertion for this purpose.
        if (placed) {
            if (!keepNative) menu_Unrealize(sibling);
            continue;
        }
        UimenuData *s = uimenu_data(sibling);
        // A sibling with a pending request is compared by what it asks for, not by where it
        // stands, so waiting menus line up by request. Example: A, B, C stand at 1, 2, 3 and the
        // menu asks for 2. A gives 1 and is passed, B gives 2, and the order becomes A, menu, B,
        // C.
        const int32_t at = s->position != -1 ? s->position : k;
        if (at < request) continue;
        zoiInsertAfterSibling(link, ggo_zoi(sibling)); /* just below it: it takes the sibling's place */
        placed = true;
        // The sibling held or wanted this same place and now loses it to the menu, so its own
        // request is dropped rather than left to compete again.
        if (at == request) s->position = -1;
        // The request is met only if the place reached is the one asked for. If the first sibling
        // waits for 7 and the menu asks for 3, the menu goes in at 1 and its request stays
        // pending.
        if (request == k) d->position = -1;
        if (!keepNative) {
            menu_Unrealize(menu);
            menu_Unrealize(sibling);
        }
    }
    if (!placed) {
        zoiInsertAfterSibling(link, head); /* on top: last in menu order */
        // k is now the number of siblings, so the top place is k + 1. With two siblings a request
        // for 3 is met, while a request for 5 leaves the menu third and still pending.
        if (request == k + 1) d->position = -1;
    }
    // A request still pending keeps the menu from being made, so nothing is realized yet; a later
    // reorder, when enough siblings exist, can meet it.
    if (d->position != -1 || keepNative) return;
    /* by handle: realising one may reorder another */
    std::vector<double> siblings;
    for (GObject *sibling = first_menu_child(parent); sibling; sibling = get_next_menu(sibling))
        siblings.push_back(hoGetHandle(sibling));
    // Each handle is looked up again just before use. A sibling that has gone, or has moved to
    // another parent in the meantime, is skipped. The list includes the menu itself, which is
    // linked in by now.
    for (double h : siblings)
        if (GObject *sibling = handle2gobject(h); is_uimenu(sibling) && ggo_parent(sibling) == parent)
            menu_Realize(sibling);
}

/* ================================================================== labels */

namespace {

/* "&&" stands for a literal "&"; of the other ampersands the last one marks
 * the character after it as the mnemonic, and all of them go.  The pairs
 * are kept apart from the text while it is parsed, so no character of the
 * Label is mistaken for one. */
void menu_ParseLabel(UimenuData *d) {
    // A blank is the value for "no mnemonic". It is set before the early return, so a null Label
    // does not keep the mnemonic of the previous one.
    d->mnemonic = ' ';
    if (!d->realLabel || !d->label) return;
    std::string chars;
    std::string literal; /* '1' where chars holds a literal "&" */
    for (const char *p = d->realLabel; *p; ++p) {
        // Pairs are taken from the left, so "&&&X" is a literal ampersand followed by a marker: it
        // shows as "&X" with mnemonic X.
        if (p[0] == '&' && p[1] == '&') {
            chars += '&';
            literal += '1';
            ++p;
        } else {
            chars += *p;
            literal += '0';
        }
    }
    size_t marker = std::string::npos;
    // Searches backwards for the last unpaired ampersand. "Save && &Exit" becomes "Save & &Exit"
    // in chars, with the marker at index 7; the mnemonic is E and the shown text is "Save & Exit".
    for (size_t i = chars.size(); i-- > 0;)
        if (chars[i] == '&' && literal[i] == '0') {
            marker = i;
            break;
        }
    // A marker at the very end has no character to mark, so "File&" keeps the blank mnemonic; its
    // ampersand is removed by the loop below. Both strings are erased at the same index, since
    // that loop reads them side by side.
    if (marker != std::string::npos && marker + 1 < chars.size()) {
        d->mnemonic = chars[marker + 1];
        chars.erase(marker, 1);
        literal.erase(marker, 1);
    }
    std::string shown;
    // A Label of one lone ampersand would leave nothing to show, so a single blank stands in. It
    // still fits the buffer, which has room for one character and the terminator.
    if (chars == "&" && literal == "0") {
        shown = " ";
    } else {
        for (size_t i = 0; i < chars.size(); ++i)
            if (chars[i] != '&' || literal[i] == '1') shown += chars[i];
    }
    std::memcpy(d->label, shown.c_str(), shown.size() + 1); /* never longer than the Label */
}

/* An owned copy; out of memory is the host's error 18. */
char *copy_text(const char *s) {
    // Null stays null, so a Label without text is stored as two null pointers, and menu_ParseLabel
    // returns early on them.
    if (!s) return nullptr;
    const size_t n = std::strlen(s) + 1;
    auto *copy = static_cast<char *>(utTryMalloc(n));
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    std::memcpy(copy, s, n);
    return copy;
}

/* ===================================================== uimenu properties */

UimenuData *md(GObject *o) { return uimenu_data(o); }

// One buffer shared by all menus: the pointer that get_Accelerator returns holds its text only
// until the next read of any menu's Accelerator, so it must be converted or copied before then.
char g_acceleratorText[2];

ValueCell get_Accelerator(GObject *o, const PropertyRecord *) {
    g_acceleratorText[0] = md(o)->accelerator;
    g_acceleratorText[1] = 0;
    return pointer_cell(g_acceleratorText);
}
void set_Accelerator(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *s = static_cast<const char *>(v.p);
    // Just the first character is kept. Null and the empty string both store 0, which reads back
    // as an empty string.
    md(o)->accelerator = s ? s[0] : 0;
}

ValueCell get_BackgroundColor(GObject *o, const PropertyRecord *) { return pointer_cell(md(o)->background); }
void set_BackgroundColor(GObject *o, ValueCell v, const PropertyRecord *) { replace_color(md(o)->background, v); }
ValueCell get_ForegroundColor(GObject *o, const PropertyRecord *) { return pointer_cell(md(o)->foreground); }
void set_ForegroundColor(GObject *o, ValueCell v, const PropertyRecord *) { replace_color(md(o)->foreground, v); }

ValueCell get_Callback(GObject *o, const PropertyRecord *) { return pointer_cell(md(o)->callback); }
void set_Callback(GObject *o, ValueCell v, const PropertyRecord *) { replace_callback(md(o)->callback, v); }

ValueCell get_Checked(GObject *o, const PropertyRecord *) { return int_cell(md(o)->checked); }
void set_Checked(GObject *o, ValueCell v, const PropertyRecord *) { md(o)->checked = v.i; }
ValueCell get_Separator(GObject *o, const PropertyRecord *) { return int_cell(md(o)->separator); }
void set_Separator(GObject *o, ValueCell v, const PropertyRecord *) { md(o)->separator = v.i; }
ValueCell get_Enable(GObject *o, const PropertyRecord *) { return int_cell(md(o)->enable); }
void set_Enable(GObject *o, ValueCell v, const PropertyRecord *) {
    if (md(o)->enable != v.i) md(o)->enable = v.i;
}

ValueCell get_Label(GObject *o, const PropertyRecord *) { return pointer_cell(md(o)->realLabel); }
// Keeps two copies: realLabel as it was set, and label, which menu_ParseLabel overwrites with the
// text to show. Both are made before the old ones are freed, so running out of memory leaves the
// menu with its previous label intact.
void set_Label(GObject *o, ValueCell v, const PropertyRecord *) {
    UimenuData *d = md(o);
    const auto *s = static_cast<const char *>(v.p);
    char *real = copy_text(s);
    char *shown = nullptr;
    try {
        shown = copy_text(s);
    } catch (...) {
        utFree(real);
        throw;
    }
    utFree(d->realLabel);
    utFree(d->label);
    d->realLabel = real;
    d->label = shown;
    menu_ParseLabel(d);
}

ValueCell get_Position(GObject *o, const PropertyRecord *) {
    // A pending request is reported in place of the actual position, so a value just set reads
    // back at once, even before the menu has moved. Once menu_Reorder clears it, the position is
    // counted from the child list.
    const int32_t request = md(o)->position;
    return int_cell(request != -1 ? request : menu_CountPosition(o));
}
// Only records the request; the move itself waits for menu_Reorder. The value -1 is reserved for
// "no request".
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) { md(o)->position = v.i; }

ValueCell get_Visible(GObject *o, const PropertyRecord *) { return int_cell(ggo_visible(o)); }
void set_Visible(GObject *o, ValueCell v, const PropertyRecord *) {
    if (ggo_visible(o) != (v.i != 0)) sgo_visible(o, v.i);
}

void set_Parent(GObject *o, ValueCell v, const PropertyRecord *) {
    GObject *parent = handle2gobject(v.d);
    // A handle that leads to no object, or to the parent the menu already has, changes nothing, so
    // the menu keeps its place among its siblings.
    if (parent && parent != ggo_parent(o)) GO_SetParent(o, parent);
}

void init_MenuBackground(PropertyRecord *rec) {
    const double grey = 179.0 / 255.0;
    rec->defaultPointer = make_ColorPtr(grey, grey, grey);
}

// These values index both g_menuRecords and g_menuPointers. A new entry also needs its record
// filled in build_menu_records, and the count asserted below raised.
enum UimenuProp : int {
    kMenuAccelerator,
    kMenuBackgroundColor,
    kMenuCallback,
    kMenuChecked,
    kMenuEnable,
    kMenuForegroundColor,
    kMenuLabel,
    kMenuParent,
    kMenuPosition,
    kMenuSeparator,
    kMenuVisible,
    kMenuPropCount
};
static_assert(kMenuPropCount == 11, "a uimenu has 11 properties of its own");

constexpr uint32_t kStd = 0x3ff;

PropertyRecord g_menuRecords[kMenuPropCount];
PropertyRecord *g_menuPointers[kMenuPropCount];

ClassPropertyList build_menu_records() {
    PropertyRecord *r = g_menuRecords;
    r[kMenuAccelerator] = prop_WithConverters(
        prop_Record("Accelerator", get_Accelerator, set_Accelerator, kStd, kVisPublic, kTypeString),
        get_String_as_Matrix, conv_Char);
    r[kMenuBackgroundColor] = prop_WithConverters(
        prop_Record("BackgroundColor", get_BackgroundColor, set_BackgroundColor, 0x3cf, kVisObsolete, kTypeColor),
        get_Color_as_Matrix, conv_Color);
    r[kMenuBackgroundColor].initDefault = init_MenuBackground;
    r[kMenuBackgroundColor].warningId = kMenuBackgroundColorId;
    r[kMenuBackgroundColor].warningFormat = kMenuBackgroundColorText;
    r[kMenuCallback] = prop_Record("Callback", get_Callback, set_Callback, kStd, kVisPublic, kTypeCallback);
    r[kMenuChecked] = prop_Record("Checked", get_Checked, set_Checked, kStd, kVisPublic, kTypeEnum, &g_onOff, 0);
    r[kMenuEnable] = prop_Record("Enable", get_Enable, set_Enable, kStd, kVisPublic, kTypeEnum, &g_onOff, 1);
    r[kMenuForegroundColor] = prop_WithConverters(
        prop_Record("ForegroundColor", get_ForegroundColor, set_ForegroundColor, kStd, kVisPublic, kTypeColor),
        get_Color_as_Matrix, conv_Color);
    r[kMenuForegroundColor].initDefault = initDefault_Black;
    r[kMenuLabel] = prop_WithConverters(prop_Record("Label", get_Label, set_Label, kStd, kVisPublic, kTypeString),
                                        get_String_as_Matrix, conv_String);
    // Parent starts as a copy of the general GObject record, so it keeps whatever is not replaced
    // here. The setter, both converters, visibility and flags are then changed in the copy, which
    // leaves the shared record untouched for other classes.
    r[kMenuParent] = *get_GObject_PropertyList()->records[kGOParent];
    r[kMenuParent].set = set_Parent;
    r[kMenuParent].getConvert = get_Handle_as_Matrix;
    r[kMenuParent].setConvert = set_Parent_from_Matrix;
    r[kMenuParent].visibility = kVisOverride;
    r[kMenuParent].flags = 0x3c1;
    r[kMenuPosition] = prop_WithConverters(
        prop_Record("Position", get_Position, set_Position, 0x3c1, kVisPublic, kTypeInt), get_Int_as_Matrix,
        conv_NonNegativeInt);
    r[kMenuSeparator] = prop_Record("Separator", get_Separator, set_Separator, kStd, kVisPublic, kTypeEnum, &g_onOff, 0);
    r[kMenuVisible] = prop_Record("Visible", get_Visible, set_Visible, kStd, kVisOverride, kTypeEnum, &g_onOff, 1);
    // The returned list refers to these static arrays, so records and pointers must stay where
    // they are for as long as the class is used.
    for (int i = 0; i < kMenuPropCount; ++i) g_menuPointers[i] = &g_menuRecords[i];
    return {kMenuPropCount, g_menuPointers};
}

/* ============================================== uicontextmenu properties */

UicontextmenuData *cd(GObject *o) { return uicontextmenu_data(o); }

ValueCell get_ContextCallback(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->callback); }
void set_ContextCallback(GObject *o, ValueCell v, const PropertyRecord *) { replace_callback(cd(o)->callback, v); }

ValueCell get_ContextPosition(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->position); }
void set_ContextPosition(GObject *o, ValueCell v, const PropertyRecord *) {
    // The two coordinates are copied into the record, so the caller's point is not kept. A null
    // pointer leaves the position as it was.
    if (const auto *p = static_cast<const RealPoint *>(v.p)) {
        cd(o)->position[0] = p->x;
        cd(o)->position[1] = p->y;
    }
}

ValueCell get_ContextVisible(GObject *o, const PropertyRecord *) { return int_cell(ggo_visible(o)); }
// Unlike the uimenu setter this does not compare with the old value: setting Visible to on shows
// the menu again even if it is already marked visible. The flag is set before uicontextmenu_Show
// is called.
void set_ContextVisible(GObject *o, ValueCell v, const PropertyRecord *) {
    sgo_visible(o, v.i);
    if (v.i) uicontextmenu_Show(o);
}

void init_ContextPosition(PropertyRecord *rec) {
    auto *p = static_cast<RealPoint *>(utMalloc(sizeof(RealPoint)));
    *p = RealPoint{0, 0};
    rec->defaultPointer = p;
}

PropertyRecord g_contextRecords[3];
PropertyRecord *g_contextPointers[3];

// The count 3 stands in both array sizes, in the loop and in the returned list; a new property has
// to raise all of them together.
ClassPropertyList build_context_records() {
    PropertyRecord *r = g_contextRecords;
    r[0] = prop_Record("Callback", get_ContextCallback, set_ContextCallback, kStd, kVisPublic, kTypeCallback);
    r[1] = prop_WithConverters(
        prop_Record("Position", get_ContextPosition, set_ContextPosition, kStd, kVisPublic, kTypeRealPoint),
        get_RealPoint_as_Matrix, conv_RealPoint);
    r[1].initDefault = init_ContextPosition;
    r[2] = prop_Record("Visible", get_ContextVisible, set_ContextVisible, kStd, kVisOverride, kTypeEnum, &g_onOff, 0);
    for (int i = 0; i < 3; ++i) g_contextPointers[i] = &g_contextRecords[i];
    return {3, g_contextPointers};
}

/* ================================================================= classes */

TransformResult *no_transform(GObject *, void *, void *) { return nullptr; }
bool never_in_rect(GObject *, const Rect *) { return false; }
bool always_ok(GObject *, int) { return true; }
void no_render(GObject *, int, void *, void *) {}
void no_zbuffer_render(GObject *, void *, void *) {}
void no_leave(GObject *) {}

void uimenu_Destroy(GObject *o) {
    // The record owns its colours, label copies and callback, so they are released first;
    // goFreePrivateRecord comes last because the pointers to them live in that record.
    if (UimenuData *d = md(o)) {
        destroy_ColorPtr(d->foreground);
        destroy_ColorPtr(d->background);
        utFree(d->label);
        utFree(d->realLabel);
        DestroyMCallback(d->callback);
    }
    goFreePrivateRecord(o);
}

void uicontextmenu_Destroy(GObject *o) {
    if (UicontextmenuData *d = cd(o)) DestroyMCallback(d->callback);
    goFreePrivateRecord(o);
}

void uimenu_methods(ClassMethods *m) {
    setTransformMethod(m, no_transform);           /* 0 */
    setDestroyMethod(m, uimenu_Destroy);           /* 1 */
    setObjectInRectMethod(m, never_in_rect);       /* 2 */
    setRenderMethod(m, no_render);                 /* 7 */
    setZbufferRenderMethod(m, no_zbuffer_render);  /* 8 */
}

void uicontextmenu_methods(ClassMethods *m) {
    setTransformMethod(m, no_transform);           /* 0 */
    setDestroyMethod(m, uicontextmenu_Destroy);    /* 1 */
    setObjectInRectMethod(m, never_in_rect);       /* 2 */
    setLeaveFigureMethod(m, no_leave);             /* 4 */
    setRenderMethod(m, no_render);                 /* 7 */
    setZbufferRenderMethod(m, no_zbuffer_render);  /* 8 */
    setOkToRenderMethod(m, always_ok);             /* 9 */
}

void uimenu_InitRecord(GObject *, void *record) {
    auto *d = static_cast<UimenuData *>(record);
    // Zero would count as a pending request, because only -1 means none. Without this line a new
    // menu would report 0 as its Position and menu_Reorder would try to move it.
    d->position = -1;
    d->mnemonic = ' ';
}

GraphicsClass &uimenu_class() {
    static GraphicsClass cls{&UIMENU_object, {0, nullptr}, sizeof(UimenuData), uimenu_methods, nullptr,
                             nullptr, nullptr, uimenu_InitRecord};
    // The property list is built on the first call and then kept. Building it here rather than in
    // the static initializer means get_GObject_PropertyList, whose Parent record is copied, is not
    // called until the class is first needed.
    if (!cls.list.records) cls.list = build_menu_records();
    return cls;
}

GraphicsClass &uicontextmenu_class() {
    static GraphicsClass cls{&UICONTEXTMENU_object, {0, nullptr}, sizeof(UicontextmenuData), uicontextmenu_methods,
                             nullptr};
    if (!cls.list.records) cls.list = build_context_records();
    return cls;
}

}  // namespace

HObject *new_uimenu_object() { return asHObject(goNewClassObject(uimenu_class())); }

HObject *new_uicontextmenu_object() {
    GObject *o = goNewClassObject(uicontextmenu_class());
    sgo_nprims(o, 1);
    sgo_flat2d(o, true);
    return asHObject(o);
}

void register_uimenu_class() { goPublishClass(uimenu_class(), uimenu_DefaultParent); }
void register_uicontextmenu_class() { goPublishClass(uicontextmenu_class(), uicontextmenu_DefaultParent); }

// A parent given by the caller wins; otherwise the menu goes to the root's current figure. The
// uicontextmenu version ignores its argument and answers with the current figure in every case.
GObject *uimenu_DefaultParent(GObject *arg) { return arg ? arg : get_root_CurrentFigure(get_root_object()); }
GObject *uicontextmenu_DefaultParent(GObject *) { return get_root_CurrentFigure(get_root_object()); }

/* ================================================================= exports */

const char *get_menu_label(GObject *menu) { return md(menu)->label; }
// Returns the Label as it was set, ampersands included, whereas get_menu_label gives the parsed
// text. Both pointers belong to the menu's record and end with the next Label set or with the
// menu, so copy the text to keep it.
const char *get_real_menu_label(GObject *menu) { return md(menu)->realLabel; }
char get_menu_mnemonic(GObject *menu) { return md(menu)->mnemonic; }
MCallback get_uicontextmenu_Callback(GObject *menu) { return cd(menu)->callback; }
const double *get_uicontextmenu_Position(GObject *menu) { return cd(menu)->position; }

namespace {

// Setup step handed to object_ExecuteCallback: makes the menu's figure current without raising it
// and records the menu as that figure's CurrentMenu. A menu outside any figure changes neither.
void menu_ActivatedSetup(GObject *menu, void *) {
    GObject *figure = get_parent_figure(menu);
    if (!figure) return;
    set_root_CurrentFigureNoRaise(get_root_object(), figure);
    set_figure_CurrentMenu(figure, hoGetHandle(menu));
}

}  // namespace

// Runs the menu's Callback through a reference of its own, so the callback may replace the
// property or delete the menu while it is running. The destructor gives the reference back on an
// exception as well.
void goMenuActivated(GObject *menu) {
    struct Reference {
        MCallback cb;
        ~Reference() { DestroyMCallback(cb); }
    } ref{GetMCallbackReference(md(menu)->callback)};
    object_ExecuteCallback(menu, ref.cb, "Callback", menu_ActivatedSetup, nullptr, nullptr);
    // The menu pointer is not used after the callback, which may have destroyed it.
    commitAllDatabaseUpdates();
}

/* ================================================================ commands */

namespace {

/* A failed creation takes its object away, unless a callback already did. */
void destroy_unless_gone(double handle) {
    // The object is looked up by handle because a callback may have freed it, leaving the caller's
    // pointer stale. One already being deleted is left to the deletion under way.
    if (GObject *o = handle2gobject(handle); o && !ggo_BeingDeleted(o)) zodDestroyObject(o);
}

}  // namespace

KD_GATEWAY(kdUimenu) {
    CommandInterrupts interrupts;
    // The leading arguments are those before the property settings: none, or one parent handle.
    // The remaining nrhs - n arguments, from prhs + n on, go to goApplyCreateArgs.
    const int n = goCountLeadingArgs(nrhs, prhs, nullptr, nullptr);
    vxCheckNumArgs(nlhs, 1, n, 0, 1);
    GObject *parent = nullptr;
    if (n == 1) {
        parent = Matrix_to_GObject(prhs[0]);
        const int32_t cls = hoGetClass(parent);
        // The parent's class is checked before the menu is created, so a wrong parent raises the
        // error with no object to clean up.
        if (cls != UIMENU_object && cls != FIGURE_object && cls != UICONTEXTMENU_object)
            valueError(ValueMsg::InvalidObjectHandle);
    }
    GObject *menu = asGObject(new_uimenu_object());
    // Taken while the object surely exists; after a failure the handle is what destroy_unless_gone
    // works from.
    const double handle = hoGetHandle(menu);
    try {
        goApplyCreateArgs(&menu, 1, nrhs - n, prhs + n, uimenu_DefaultParent, parent);
        // The result is made before the CreateFcn runs, since that callback may delete the menu.
        // If anything fails afterwards, the output is reset to null before the exception goes on.
        if (nlhs > 0) plhs[0] = zodObjectToVxArray(menu);
        goCallCreateFcn(menu);
    } catch (...) {
        destroy_unless_gone(handle);
        if (nlhs > 0) plhs[0] = nullptr;
        throw;
    }
    interrupts.finish();
}

KD_GATEWAY(kdUimenufcn) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 1, 2);
    GObject *figure = nullptr;
    // Anything but a numeric scalar leaves figure null, so it ends in the same error as a handle
    // that is dead or belongs to another class.
    if (vxIsNumeric(prhs[0]) && vxGetNumberOfElements(prhs[0]) == 1) figure = handle2gobject(vxGetScalar(prhs[0]));
    if (!figure || hoGetClass(figure) != FIGURE_object) figError(FigureMsg::UimenufcnNotFigure);
    // A missing or non-text second argument passes an empty command on. The text is copied into a
    // std::string so that the converted buffer can be freed before the window call.
    std::string command;
    if (nrhs > 1 && vxIsChar(prhs[1])) {
        char *s = Matrix_to_string(prhs[1]);
        command = s ? s : "";
        utFree(s);
    }
    wm_UIMenuFcn(gf_window(figure), command.c_str());
}

KD_GATEWAY(kdUicontextmenu) {
    CommandInterrupts interrupts;
    // No leading argument is accepted, so a parent cannot be given by position as with uimenu; all
    // arguments go to goApplyCreateArgs with a null parent.
    vxCheckNumArgs(nlhs, 1, goCountLeadingArgs(nrhs, prhs, nullptr, nullptr), 0, 0);
    GObject *menu = asGObject(new_uicontextmenu_object());
    const double handle = hoGetHandle(menu);
    try {
        goApplyCreateArgs(&menu, 1, nrhs, prhs, uicontextmenu_DefaultParent, nullptr);
        if (nlhs > 0) plhs[0] = zodObjectToVxArray(menu);
        goCallCreateFcn(menu);
    } catch (...) {
        destroy_unless_gone(handle);
        if (nlhs > 0) plhs[0] = nullptr;
        throw;
    }
    interrupts.finish();
}

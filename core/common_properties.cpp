/* common_properties.cpp — the 26 properties every graphics object has: their
 * records, the record-shaped get and set functions over the ggo_* / sgo_*
 * accessors, and the converters of Parent, Children, UIContextMenu and the
 * host-array values.
 *
 * Divisions: enumerations; get and set functions; converters; the list.
 */
#include "core/common_properties.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/common_messages.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/tree_rules.h"
#include "core/value_records.h"
#include "bridge/zo_bridge.h"
#include "ut.h"
#include "vx.h"

/* ============================================================ enumerations */

namespace {

// Both obsolete words in g_onOffYesNoItems carry this id and the text below, so a warning about
// yes and one about no share a single identifier.
constexpr const char *kObsoleteYesNoId = "VORMEL:Kodavine:ObsoleteYesNoValue";
constexpr const char *kObsoleteYesNoText =
    "the use of 'yes' and 'no' as property values is being phased\n"
    "out and replaced with 'on' and 'off'.  This property accepts both\n"
    "forms in this VORMEL version, but will issue an error if set to 'yes'\n"
    "or 'no' in a future version.  Please change any occurrences of 'yes'\n"
    "and 'no' in your code to 'on' and 'off' at your earliest convenience";

// The stored value is the number, not the position: on is listed first but stands for 1. The order
// matters for printing, where a default of 1 gives "[ {on} | off ]".
EnumStrsItem g_onOffItems[] = {{"on", 1, utENUM_SHOWN, nullptr, nullptr}, {"off", 0, utENUM_SHOWN, nullptr, nullptr}};

// Two words share each number, so the stored value does not tell which was given: a property set
// to yes holds 1 just like one set to on. printEnumItems drops the utENUM_OBSOLETE pair while
// HideUndocumented is on; when they are listed, a marked default of 1 braces both on and yes.
EnumStrsItem g_onOffYesNoItems[] = {
    {"on", 1, utENUM_SHOWN, nullptr, nullptr},
    {"off", 0, utENUM_SHOWN, nullptr, nullptr},
    {"no", 0, utENUM_OBSOLETE, kObsoleteYesNoId, kObsoleteYesNoText},
    {"yes", 1, utENUM_OBSOLETE, kObsoleteYesNoId, kObsoleteYesNoText},
};

}  // namespace

// The count is written by hand and must equal the length of the item array; a word added above has
// to be counted here as well. The same holds for the other tables in this file.
EnumStrs g_onOff = {2, g_onOffItems};
EnumStrs g_onOffYesNo = {4, g_onOffYesNoItems};

namespace {
EnumStrsItem g_fontAngleItems[] = {{"normal", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"italic", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"oblique", 2, utENUM_SHOWN, nullptr, nullptr}};
EnumStrsItem g_fontUnitsItems[] = {{"inches", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"centimeters", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"normalized", 2, utENUM_SHOWN, nullptr, nullptr},
                                   {"points", 3, utENUM_SHOWN, nullptr, nullptr},
                                   {"pixels", 4, utENUM_SHOWN, nullptr, nullptr}};
// The numbers rise with the weight, from light at 0 to bold at 3, and equal the positions in the
// array.
EnumStrsItem g_fontWeightItems[] = {{"light", 0, utENUM_SHOWN, nullptr, nullptr},
                                    {"normal", 1, utENUM_SHOWN, nullptr, nullptr},
                                    {"demi", 2, utENUM_SHOWN, nullptr, nullptr},
                                    {"bold", 3, utENUM_SHOWN, nullptr, nullptr}};
}  // namespace

EnumStrs g_fontAngle = {3, g_fontAngleItems};
EnumStrs g_fontUnits = {5, g_fontUnitsItems};
EnumStrs g_fontWeight = {4, g_fontWeightItems};

namespace {

EnumStrsItem g_busyActionItems[] = {{"queue", 0, utENUM_SHOWN, nullptr, nullptr},
                                    {"cancel", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_busyAction = {2, g_busyActionItems};

// Here on is 0, the reverse of g_onOffItems where on is 1. set_Children_from_Matrix counts visible
// children by comparing with 0, so renumbering these words would change which children it counts.
EnumStrsItem g_handleVisibilityItems[] = {{"on", 0, utENUM_SHOWN, nullptr, nullptr},
                                          {"callback", 1, utENUM_SHOWN, nullptr, nullptr},
                                          {"off", 2, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_handleVisibility = {3, g_handleVisibilityItems};

/* ================================================== get and set functions */


/* A record-shaped getter and setter over a plain accessor pair. */
#define KD_INT_GET(name, expr) \
    ValueCell name(GObject *o, const PropertyRecord *) { return int_cell(static_cast<int32_t>(expr)); }
// The setter reads v.i without looking at the cell's kind, so the functions made here belong to
// records whose values travel as int cells, such as those of kTypeEnum.
#define KD_INT_SET(name, call) \
    void name(GObject *o, ValueCell v, const PropertyRecord *) { call(o, v.i); }
// The getter hands out the object's own callback pointer, not a copy, while the setter goes
// through the sgo_ function. The cast holds as long as the record is of kTypeCallback and its
// converter delivers an MCallback.
#define KD_CALLBACK_PAIR(getName, setName, field, setter)                                  \
    ValueCell getName(GObject *o, const PropertyRecord *) { return pointer_cell(o->field); } \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { setter(o, static_cast<MCallback>(v.p)); }

// The expressions name o, the parameter of the function the macro creates. BeingDeleted and Type
// get a getter here but no setter, and their records pass nullptr in its place.
KD_INT_GET(get_BeingDeleted, ggo_BeingDeleted(o))
KD_INT_GET(get_Clipping, ggo_clipping(o))
KD_INT_GET(get_BusyAction, ggo_BusyAction(o))
KD_INT_GET(get_HandleVisibility, ggo_HandleVisibility(o))
KD_INT_GET(get_HitTest, ggo_HitTest(o))
KD_INT_GET(get_Interruptible, ggo_interruptible(o))
KD_INT_GET(get_Selected, ggo_selected(o))
KD_INT_GET(get_SelectionHighlight, ggo_selectionhighlight(o))
KD_INT_GET(get_Serializable, ggo_Serializable(o))
KD_INT_GET(get_Type, hoGetClass(o))
KD_INT_GET(get_Visible, ggo_visible(o))
KD_INT_GET(get_XLimInclude, ggo_xliminclude(o))
KD_INT_GET(get_YLimInclude, ggo_yliminclude(o))
KD_INT_GET(get_ZLimInclude, ggo_zliminclude(o))
KD_INT_GET(get_CLimInclude, ggo_climinclude(o))
KD_INT_GET(get_ALimInclude, ggo_aliminclude(o))

KD_INT_SET(set_Clipping, sgo_Clipping)
KD_INT_SET(set_BusyAction, sgo_BusyAction)
KD_INT_SET(set_HandleVisibility, sgo_HandleVisibility)
KD_INT_SET(set_HitTest, sgo_HitTest)
KD_INT_SET(set_Interruptible, sgo_Interruptible)
KD_INT_SET(set_Selected, sgo_Selected)
KD_INT_SET(set_SelectionHighlight, sgo_SelectionHighlight)
KD_INT_SET(set_Serializable, sgo_Serializable)
KD_INT_SET(set_Visible, sgo_visible)
KD_INT_SET(set_XLimInclude, sgo_xliminclude)
KD_INT_SET(set_YLimInclude, sgo_yliminclude)
KD_INT_SET(set_ZLimInclude, sgo_zliminclude)
KD_INT_SET(set_CLimInclude, sgo_climinclude)
KD_INT_SET(set_ALimInclude, sgo_aliminclude)

KD_CALLBACK_PAIR(get_ButtonDownFcn, set_ButtonDownFcn, buttonDownFcn, sgo_ButtonDownFcn)
KD_CALLBACK_PAIR(get_CreateFcn, set_CreateFcn, createFcn, sgo_CreateFcn)
KD_CALLBACK_PAIR(get_DeleteFcn, set_DeleteFcn, deleteFcn, sgo_DeleteFcn)

#undef KD_INT_GET
#undef KD_INT_SET
#undef KD_CALLBACK_PAIR

ValueCell get_Tag(GObject *o, const PropertyRecord *) { return pointer_cell(ggo_Tag(o)); }
// The cell carries an untyped pointer, so the cast relies on conv_String, the set-converter of the
// Tag record, having made a character string.
void set_Tag(GObject *o, ValueCell v, const PropertyRecord *) { sgo_Tag(o, static_cast<const char *>(v.p)); }
ValueCell get_HelpTopicKey(GObject *o, const PropertyRecord *) { return pointer_cell(ggo_HelpTopicKey(o)); }
void set_HelpTopicKey(GObject *o, ValueCell v, const PropertyRecord *) {
    sgo_HelpTopicKey(o, static_cast<const char *>(v.p));
}

// The array pointer travels in the cell as ggo_UserData gives it. The copy a caller may keep is
// made later, in get_ZOValue_as_Matrix.
ValueCell get_UserData(GObject *o, const PropertyRecord *) { return pointer_cell(ggo_UserData(o)); }
// With an object, conv_SharedArray passes its input on unchanged, so the pointer arriving here is
// the caller's own array.
void set_UserData(GObject *o, ValueCell v, const PropertyRecord *) {
    sgo_UserData(o, static_cast<const vxArray *>(v.p));
}
ValueCell get_ApplicationData(GObject *o, const PropertyRecord *) { return pointer_cell(ggo_ApplicationData(o)); }
void set_ApplicationData(GObject *o, ValueCell v, const PropertyRecord *) {
    sgo_ApplicationData(o, static_cast<const vxArray *>(v.p));
}

// Parent and UIContextMenu travel as numeric handles in double cells, not as object pointers. The
// set-converters store hoGetHandle of the object they found, and get_Handle_as_Matrix turns the
// number back into an object.
ValueCell get_Parent(GObject *o, const PropertyRecord *) { return double_cell(ggo_parent_handle(o)); }
void set_Parent(GObject *o, ValueCell v, const PropertyRecord *) { sgo_parent_handle(o, v.d); }
ValueCell get_UIContextMenu(GObject *o, const PropertyRecord *) { return double_cell(ggo_uicontextmenu(o)); }
// An empty value arrives here as -1, the number set_UIContextMenu_from_Matrix stores for no menu.
void set_UIContextMenu(GObject *o, ValueCell v, const PropertyRecord *) { sgo_uicontextmenu(o, v.d); }

/* The Children value is read through a list over the object's cached
 * handle array; it stays valid until the next read. */
NReals g_childList = {0, nullptr};
// One list serves all objects, so reading the children of a second object overwrites the count and
// pointer obtained for the first. Code that needs two lists at once must copy the handles in
// between.
ValueCell get_Children(GObject *o, const PropertyRecord *) {
    const double *handles;
    // This call returns the count and also fills in handles, which is uninitialised until then, so
    // it has to come before the pointer is used.
    g_childList.count = ggo_childhandles(o, &handles);
    // The const is dropped because NReals holds a plain pointer. The values are still the object's
    // cached array, so readers must not write through it.
    g_childList.values = const_cast<double *>(handles);
    return pointer_cell(&g_childList);
}
// When the call comes from set_Children_from_Matrix, the list is a local variable there and its
// values lie in a local vector, so both are valid just for the duration of this call.
void set_Children(GObject *o, ValueCell v, const PropertyRecord *) { sgo_children(o, static_cast<NReals *>(v.p)); }

/* ============================================================= converters */

/* The graphics object a value names, without raising: a real numeric
 * scalar, or a "handle" object, that is the handle of a live graphics
 * object. */
GObject *value_to_gobject(const vxArray *value) {
    // The null test must come first, since the calls after it read the array. Empty values,
    // vectors and complex scalars give null, which callers treat as no object.
    if (!value || vxGetNumberOfElements(value) != 1 ||
        !(vxIsNumeric(value) || vxIsLogical(value) || vxIsA(value, "handle")) || vxIsComplex(value))
        return nullptr;
    // The conversion returns the input itself when it is already a double, so the result is
    // destroyed only if it is a different array; otherwise the caller's value would be freed.
    vxArray *d = vxMustBe(value, vxDOUBLE_CLASS);
    double h = vxGetScalar(d);
    if (d != value) vxDestroyArray(d);
    // NaN is sorted out before the lookup, so handle2gobject sees a number that can be compared.
    return std::isnan(h) ? nullptr : handle2gobject(h);
}

}  // namespace

// Without an object the value is refused, so Parent takes no default. A value that names no
// object, or a parent that IsValidParent turns down, is reported by the return code and not raised
// here; the object is then unchanged.
int set_Parent_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *,
                           const char *, const EnumStrs *) {
    if (!o) return kConvertRejected;
    GObject *parent = value_to_gobject(value);
    if (!parent || !IsValidParent(o, parent)) return kConvertRejected;
    // The handle is read back from the object found, so a number and a "handle" object naming the
    // same parent store the same value.
    prop_SetDouble(rec, o, hoGetHandle(parent));
    return kConvertDone;
}

// A null menu passes, so clearing the menu is not an error. The figures are compared as pointers,
// hence an object and a menu that both lack a figure count as matching.
void check_uicontextmenu_figure(GObject *o, GObject *menu) {
    if (menu && get_parent_figure(o) != get_parent_figure(menu)) cmError(CommonMsg::UicontextmenuFigure);
}

// An empty value stores -1, which get_Handle_as_Matrix later reads as no object and returns as an
// empty array. A value of the wrong kind raises an error here, where set_Parent_from_Matrix
// returns kConvertRejected.
int set_UIContextMenu_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *,
                                  const char *, const EnumStrs *) {
    if (!o) return kConvertRejected;
    if (!value || vxIsEmpty(value)) {
        prop_SetDouble(rec, o, -1.0);
        return kConvertDone;
    }
    GObject *menu = value_to_gobject(value);
    // A null menu is caught by the first test, so hoGetClass is not called on it and the code
    // below can rely on a real menu.
    if (!menu || hoGetClass(menu) != UICONTEXTMENU_object) cmError(CommonMsg::NotAUicontextmenu);
    // An object that is not yet inside a figure skips the comparison and can take a menu from
    // another place in the tree.
    if (get_parent_figure(o)) check_uicontextmenu_figure(o, menu);
    prop_SetDouble(rec, o, hoGetHandle(menu));
    return kConvertDone;
}

// Checks the handles in stages before storing anything: kind of value, number of handles against
// visible children, parentage of the objects named, and duplicates. A failure raises
// ChildrenPermutation and leaves the child order as it was.
int set_Children_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *,
                             const char *, const EnumStrs *) {
    if (!o || !value) return kConvertRejected;
    if (!(vxIsNumeric(value) || vxIsLogical(value) || vxIsChar(value) || vxIsA(value, "handle")) ||
        vxIsComplex(value))
        cmError(CommonMsg::ChildrenPermutation);
    vxArray *d = vxMustBeFullDouble(value);
    size_t n = vxGetNumberOfElements(d);
    // The numbers are copied out so that a converted array can be destroyed at once; the error
    // calls further down would otherwise leave it behind.
    std::vector<double> handles(vxGetPr(d), vxGetPr(d) + n);
    if (d != value) vxDestroyArray(d);

    size_t visible = 0;
    ZOInterface *head = ggo_children(o);
    // ggo_children gives the head of a ring of siblings, not the first child. The walk therefore
    // starts at the head's next sibling and ends when the head comes round again, which for an
    // object without children is at once.
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead(); c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        // Zero is on in g_handleVisibilityItems; children set to callback (1) or off (2) are not
        // counted.
        if (child && ggo_HandleVisibility(child) == 0) ++visible;
    }
    // With three visible children and one hidden, two handles fail here, while three or four go on
    // to the next tests. Five cannot succeed, as one would have to be a repeat or not a child.
    if (n < visible) cmError(CommonMsg::ChildrenPermutation);
    std::vector<GObject *> seen;
    seen.reserve(n);
    for (double h : handles) {
        GObject *child = std::isnan(h) ? nullptr : handle2gobject(h);
        // The parent is compared directly, so a grandchild is refused. The null test guards
        // ggo_parent.
        if (!child || ggo_parent(child) != o) cmError(CommonMsg::ChildrenPermutation);
        seen.push_back(child);
    }
    /* A child named twice is no permutation either. */
    std::sort(seen.begin(), seen.end());
    // Equal pointers are neighbours only because of the sort above. The sort touches seen alone;
    // handles keeps the caller's order, and that order is what gets stored.
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) cmError(CommonMsg::ChildrenPermutation);
    // The list borrows the vector's memory, so the vector must live until prop_SetPointer has
    // returned. No handles gives a count of 0 and a null pointer.
    NReals list = {static_cast<int>(n), n ? handles.data() : nullptr};
    prop_SetPointer(rec, o, &list);
    return kConvertDone;
}

// With an object the handle is read through the record; without one it comes from the given cell,
// and a missing cell counts as -1.
vxArray *get_Handle_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value, const EnumStrs *) {
    double h = o ? prop_GetDouble(rec, o) : value ? value->d : -1.0;
    // Negative numbers mean no object and skip the lookup. Zero is not excluded and is looked up
    // like other handles.
    GObject *target = std::isnan(h) || h < 0 ? nullptr : handle2gobject(h);
    return zodObjectToVxArray(target);
}

vxArray *get_childhandles_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value,
                                    const EnumStrs *) {
    auto *list = static_cast<NReals *>(o ? prop_GetPointer(rec, o) : value ? value->p : nullptr);
    // The destructor runs after the return value has been built, so the list is still held during
    // the conversion, and it is given back even if the conversion throws. A list taken from a cell
    // was not fetched from an object and is not released.
    struct Release {
        const PropertyRecord *rec;
        GObject *o;
        NReals *list;
        ~Release() {
            if (o) prop_ReleasePointer(rec, o, list);
        }
    } release{rec, o, list};
    return zodObjectListToVxArray(list);
}

vxArray *get_ZOValue_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value,
                               const EnumStrs *) {
    auto *stored = static_cast<vxArray *>(o ? prop_GetPointer(rec, o) : value ? value->p : nullptr);
    // The copy shares the data but is a separate array. It must be made before the release below,
    // after which stored may no longer be used. A null value reads as a 0-by-0 double.
    vxArray *out = stored ? vxCreateSharedDataCopy(stored) : vxCreateDoubleMatrix(0, 0, vxREAL);
    if (o) prop_ReleasePointer(rec, o, stored);
    return out;
}

// Called through the record's initDefault pointer, which get_GObject_PropertyList sets.
void init_ApplicationData(PropertyRecord *rec) { rec->defaultPointer = new_empty_struct(); }

/* =============================================================== the list */

namespace {

// The entries must stand in the order of GObjectProp, because other code here reaches them by
// index, as in g_records[kGOTag]; a swapped pair would put a default on the wrong property. Where
// an enumeration record ends in a number, that number is read in the record's own table: 1 is on
// for Visible, but 0 is on for HandleVisibility. Records wrapped in prop_WithConverters name their
// own get- and set-converters.
PropertyRecord g_records[kGOPropCount] = {
    /* kGOBeingDeleted */ prop_Record("BeingDeleted", get_BeingDeleted, nullptr, 0x380, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kGOButtonDownFcn */ prop_Record("ButtonDownFcn", get_ButtonDownFcn, set_ButtonDownFcn, 0x3ff, kVisPublic, kTypeCallback, nullptr),
    /* kGOChildren */
    prop_WithConverters(prop_Record("Children", get_Children, set_Children, 0x001, kVisPublic, kTypeNReals, nullptr),
                    get_childhandles_as_Matrix, set_Children_from_Matrix),
    /* kGOClipping */ prop_Record("Clipping", get_Clipping, set_Clipping, 0x3ff, kVisPublic, kTypeEnum, &g_onOff, 1),
    /* kGOCreateFcn */ prop_Record("CreateFcn", get_CreateFcn, set_CreateFcn, 0x3ff, kVisPublic, kTypeCallback, nullptr),
    /* kGODeleteFcn */ prop_Record("DeleteFcn", get_DeleteFcn, set_DeleteFcn, 0x3ff, kVisPublic, kTypeCallback, nullptr),
    /* kGOBusyAction */ prop_Record("BusyAction", get_BusyAction, set_BusyAction, 0x3ff, kVisPublic, kTypeEnum, &g_busyAction, 0),
    /* kGOHandleVisibility */
    prop_Record("HandleVisibility", get_HandleVisibility, set_HandleVisibility, 0x3ff, kVisPublic, kTypeEnum,
           &g_handleVisibility, 0),
    /* kGOHelpTopicKey */
    prop_WithConverters(prop_Record("HelpTopicKey", get_HelpTopicKey, set_HelpTopicKey, 0x3ff, kVisHidden, kTypeString, nullptr),
                    get_String_as_Matrix, conv_String),
    /* kGOHitTest */ prop_Record("HitTest", get_HitTest, set_HitTest, 0x3ff, kVisPublic, kTypeEnum, &g_onOff, 1),
    /* kGOInterruptible */
    prop_Record("Interruptible", get_Interruptible, set_Interruptible, 0x3ff, kVisPublic, kTypeEnum, &g_onOffYesNo, 1),
    /* kGOParent */
    prop_WithConverters(prop_Record("Parent", get_Parent, set_Parent, 0x3c1, kVisPublic, kTypeHandle, nullptr),
                    get_Handle_as_Matrix, set_Parent_from_Matrix),
    /* kGOSelected */ prop_Record("Selected", get_Selected, set_Selected, 0x1e1, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kGOSelectionHighlight */
    prop_Record("SelectionHighlight", get_SelectionHighlight, set_SelectionHighlight, 0x3ff, kVisPublic, kTypeEnum,
           &g_onOffYesNo, 1),
    /* kGOSerializable */
    prop_Record("Serializable", get_Serializable, set_Serializable, 0x3ff, kVisHidden, kTypeEnum, &g_onOff, 1),
    /* kGOTag */
    prop_WithConverters(prop_Record("Tag", get_Tag, set_Tag, 0x3ff, kVisPublic, kTypeString, nullptr), get_String_as_Matrix,
                    conv_String),
    /* kGOType: its words are the class names, stored at object initialisation */
    prop_Record("Type", get_Type, nullptr, 0x1e0, kVisPublic, kTypeEnum, nullptr),
    /* kGOUIContextMenu */
    prop_WithConverters(prop_Record("UIContextMenu", get_UIContextMenu, set_UIContextMenu, 0x3e1, kVisPublic, kTypeHandle,
                           nullptr),
                    get_Handle_as_Matrix, set_UIContextMenu_from_Matrix),
    /* kGOUserData */
    prop_WithConverters(prop_Record("UserData", get_UserData, set_UserData, 0x3ff, kVisPublic, kTypeMatrix, nullptr),
                    get_ZOValue_as_Matrix, conv_SharedArray),
    /* kGOApplicationData */
    prop_WithConverters(prop_Record("ApplicationData", get_ApplicationData, set_ApplicationData, 0x3f4, kVisHidden,
                           kTypeMatrix, nullptr),
                    get_ZOValue_as_Matrix, conv_SharedArray),
    /* kGOVisible */ prop_Record("Visible", get_Visible, set_Visible, 0x3ff, kVisPublic, kTypeEnum, &g_onOff, 1),
    /* kGOXLimInclude */ prop_Record("XLimInclude", get_XLimInclude, set_XLimInclude, 0x3ff, kVisHidden, kTypeEnum, &g_onOff, 1),
    /* kGOYLimInclude */ prop_Record("YLimInclude", get_YLimInclude, set_YLimInclude, 0x3ff, kVisHidden, kTypeEnum, &g_onOff, 1),
    /* kGOZLimInclude */ prop_Record("ZLimInclude", get_ZLimInclude, set_ZLimInclude, 0x3ff, kVisHidden, kTypeEnum, &g_onOff, 1),
    /* kGOCLimInclude */ prop_Record("CLimInclude", get_CLimInclude, set_CLimInclude, 0x3ff, kVisHidden, kTypeEnum, &g_onOff, 1),
    /* kGOALimInclude */ prop_Record("ALimInclude", get_ALimInclude, set_ALimInclude, 0x3ff, kVisHidden, kTypeEnum, &g_onOff, 1),
};

// These point into g_records, so a later change to a record, such as the words of Type, is seen
// through the list as well.
PropertyRecord *g_recordPointers[kGOPropCount];
// Null records mean the list has not been built yet.
ClassPropertyList g_gobjectList = {0, nullptr};

}  // namespace

// The first call builds the list and completes the records; later calls return the same list and
// leave the defaults alone.
ClassPropertyList *get_GObject_PropertyList() {
    if (!g_gobjectList.records) {
        for (int i = 0; i < kGOPropCount; ++i) g_recordPointers[i] = &g_records[i];
        // -1 is the number for no menu. A default of 0 would be looked up as a handle by
        // get_Handle_as_Matrix.
        g_records[kGOUIContextMenu].defaultDouble = -1.0;
        g_records[kGOTag].defaultString = "";
        g_records[kGOHelpTopicKey].defaultString = "";
        g_records[kGOApplicationData].initDefault = init_ApplicationData;
        // Setting the records pointer is what stops the next call from building again, so it comes
        // after the records are complete.
        g_gobjectList = {kGOPropCount, g_recordPointers};
    }
    return &g_gobjectList;
}

// Type starts with a null table because its words are the class names; get_Type returns the class
// number that is looked up in them. The call writes to the record itself, so it works before or
// after the list is built. The table is kept by pointer and must outlive the record's use.
void goSetTypeEnumeration(EnumStrs *classNames) { g_records[kGOType].enums = classNames; }

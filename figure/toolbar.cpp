/* toolbar.cpp — the uitoolbar, uipushtool and uitoggletool classes: their
 * records and operation tables, properties, commands and the callbacks a
 * click or a change of State runs.  The native toolbar and its buttons
 * are toolbar_window.cpp's.
 *
 * Divisions: records and operation tables; properties; classes; default
 * parents; commands; activation.
 */
#include "figure/toolbar.h"

#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/value_messages.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ====================================== records and operation tables */

namespace {

// Defines the toolbar, push tool and toggle tool objects as the property system sees them; no
// native widget is touched here. For each class a property list, filled on first use, and a set of
// methods form its GraphicsClass, and new_object builds zeroed records carrying the class's
// operation table. The three commands share create_ui_object, which checks the parent, makes the
// object, applies the remaining arguments and runs CreateFcn. The activation functions at the end
// run the callbacks stored in a tool. ToggleToolObject begins with a ToolObject, which begins with
// a GObject, so one pointer can be cast to each view its class has.
ToolObject *tool_of(GObject *o) { return reinterpret_cast<ToolObject *>(o); }
ToggleToolObject *toggle_of(GObject *o) { return reinterpret_cast<ToggleToolObject *>(o); }

/* Each class keeps its own copy of the generic operations, so that its
 * destroy operation can free what its record holds. */
HObjectFunctionTable g_uitoolbarFunctions;
HObjectFunctionTable g_uipushtoolFunctions;
HObjectFunctionTable g_uitoggletoolFunctions;

// Releases what push and toggle tools both own. The fields are nulled because the record itself
// outlives this call until utFree in the destroy operation.
void free_tool_fields(ToolObject *t) {
    if (t->cdata) vxDestroyArray(t->cdata);
    utFree(t->tooltip);
    DestroyMCallback(t->clickedCallback);
    t->cdata = nullptr;
    t->tooltip = nullptr;
    t->clickedCallback = nullptr;
}

// The generic teardown runs while the tool's fields are still intact; they are freed after it, and
// the record's memory goes last.
void uipushtool_destroy(GObject *o) {
    goDestroyObject(o);
    free_tool_fields(tool_of(o));
    utFree(o);
}

// Frees only the toggle's two extra callbacks, then hands over to uipushtool_destroy for the
// shared fields and the record. That call must stay last, since it frees the memory t points to.
void uitoggletool_destroy(GObject *o) {
    ToggleToolObject *t = toggle_of(o);
    DestroyMCallback(t->onCallback);
    DestroyMCallback(t->offCallback);
    t->onCallback = t->offCallback = nullptr;
    uipushtool_destroy(o);
}

/* Visible goes off through the property path first, so that the native
 * toolbar is hidden by its listener before the object goes. */
void uitoolbar_destroy(GObject *o) {
    const bool visible = ggo_visible(o);
    if (ggo_zoi(o)) goSetInt(o, "Visible", 0);
    // Puts the flag back directly, without the property path, so that goDestroyObject sees the
    // Visible value the object had before it was hidden.
    sgo_visible_raw(o, visible);
    goDestroyObject(o);
    utFree(o);
}

/* ========================================================== properties */

ValueCell get_Visible(GObject *o, const PropertyRecord *) { return int_cell(ggo_visible(o)); }
// Stores the flag only; the native toolbar or button follows through the PostSet listeners of the
// window layer.
void set_Visible(GObject *o, ValueCell v, const PropertyRecord *) { sgo_visible_raw(o, v.i != 0); }

ValueCell get_Enable(GObject *o, const PropertyRecord *) { return int_cell(tool_of(o)->enable); }
void set_Enable(GObject *o, ValueCell v, const PropertyRecord *) { tool_of(o)->enable = v.i; }

ValueCell get_Separator(GObject *o, const PropertyRecord *) { return int_cell(tool_of(o)->separator); }
// Only a positive value turns the separator on, so -1 is stored as 0, whereas set_Visible and
// set_State take any nonzero value as on.
void set_Separator(GObject *o, ValueCell v, const PropertyRecord *) { tool_of(o)->separator = v.i > 0 ? 1 : 0; }

ValueCell get_TooltipString(GObject *o, const PropertyRecord *) { return pointer_cell(tool_of(o)->tooltip); }
void set_TooltipString(GObject *o, ValueCell v, const PropertyRecord *) {
    const char *s = static_cast<const char *>(v.p);
    char *&held = tool_of(o)->tooltip;
    // The getter hands out the held pointer itself, so setting a tool's own value back must stop
    // here; otherwise the text would be copied and freed for nothing.
    if (s == held) return;
    // Copied before the old text is freed, so that an s pointing into that text can still be read.
    // A null s clears the tooltip.
    char *copy = s ? utStrdup(s) : nullptr;
    utFree(held);
    held = copy;
}


ValueCell get_ClickedCallback(GObject *o, const PropertyRecord *) { return pointer_cell(tool_of(o)->clickedCallback); }
void set_ClickedCallback(GObject *o, ValueCell v, const PropertyRecord *) { replace_callback(tool_of(o)->clickedCallback, v); }
ValueCell get_OnCallback(GObject *o, const PropertyRecord *) { return pointer_cell(toggle_of(o)->onCallback); }
void set_OnCallback(GObject *o, ValueCell v, const PropertyRecord *) { replace_callback(toggle_of(o)->onCallback, v); }
ValueCell get_OffCallback(GObject *o, const PropertyRecord *) { return pointer_cell(toggle_of(o)->offCallback); }
void set_OffCallback(GObject *o, ValueCell v, const PropertyRecord *) { replace_callback(toggle_of(o)->offCallback, v); }

ValueCell get_CData(GObject *o, const PropertyRecord *) { return pointer_cell(tool_of(o)->cdata); }
void set_CData(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *a = static_cast<const vxArray *>(v.p);
    vxArray *&held = tool_of(o)->cdata;
    if (a == held) return;
    // The record owns this shared copy: it is destroyed when another value replaces it, or in
    // free_tool_fields.
    vxArray *copy = a ? vxCreateSharedCopyNotOnArrayList(a) : nullptr;
    if (held) vxDestroyArray(held);
    held = copy;
    // Without CData there is no image for the flag to describe. For a new image the flag is set in
    // the window layer, by tool_ApplyCData.
    if (!a) sgo_TrueColor(o, 0);
}

ValueCell get_State(GObject *o, const PropertyRecord *) { return int_cell(toggle_of(o)->state); }
// OnCallback and OffCallback are not run from here: the State listener, toggletool_SetState, runs
// them once the value is stored.
void set_State(GObject *o, ValueCell v, const PropertyRecord *) { toggle_of(o)->state = v.i != 0; }

constexpr uint32_t kToolAccess = 0x3ff;

// Builds the record of a property that takes an on or off value; factory is its default, 1 for on
// and 0 for off.
PropertyRecord on_off(const char *name, PropGetFcn get, PropSetFcn set, int32_t factory, int visibility = kVisPublic) {
    return prop_Record(name, get, set, kToolAccess, visibility, kTypeEnum, &g_onOff, factory);
}
PropertyRecord callback(const char *name, PropGetFcn get, PropSetFcn set) {
    return prop_Record(name, get, set, kToolAccess, kVisPublic, kTypeCallback);
}
PropertyRecord visible_record() { return on_off("Visible", get_Visible, set_Visible, 1, kVisOverride); }
PropertyRecord cdata_record() {
    return prop_WithConverters(prop_Record("CData", get_CData, set_CData, kToolAccess, kVisPublic, kTypeMatrix),
                               get_Matrix_as_Matrix, conv_ControlCData);
}
PropertyRecord tooltip_record() {
    return prop_WithConverters(
        prop_Record("TooltipString", get_TooltipString, set_TooltipString, kToolAccess, kVisPublic, kTypeString),
        get_String_as_Matrix, conv_String);
}

/* One class's records, made once. */
template <int N>
struct RecordList {
    PropertyRecord records[N];
    PropertyRecord *pointers[N];
    ClassPropertyList list() {
        // The pointers lead into this same object, so the returned list is valid only while the
        // object stays where it is. The static g_ lists below meet that.
        for (int k = 0; k < N; ++k) pointers[k] = &records[k];
        return {N, pointers};
    }
};

RecordList<1> g_toolbarRecords;
// The size has to equal the number of records push_records fills, since list() passes on all N
// entries, filled or not. The same holds for the other two lists.
RecordList<6> g_pushRecords;
RecordList<9> g_toggleRecords;

ClassPropertyList toolbar_records() {
    g_toolbarRecords.records[0] = visible_record();
    return g_toolbarRecords.list();
}

ClassPropertyList push_records() {
    PropertyRecord *r = g_pushRecords.records;
    r[0] = callback("ClickedCallback", get_ClickedCallback, set_ClickedCallback);
    r[1] = cdata_record();
    r[2] = on_off("Enable", get_Enable, set_Enable, 1);
    r[3] = on_off("Separator", get_Separator, set_Separator, 0);
    r[4] = tooltip_record();
    r[5] = visible_record();
    return g_pushRecords.list();
}

ClassPropertyList toggle_records() {
    PropertyRecord *r = g_toggleRecords.records;
    r[0] = callback("ClickedCallback", get_ClickedCallback, set_ClickedCallback);
    r[1] = cdata_record();
    r[2] = on_off("Enable", get_Enable, set_Enable, 1);
    r[3] = callback("OnCallback", get_OnCallback, set_OnCallback);
    r[4] = callback("OffCallback", get_OffCallback, set_OffCallback);
    r[5] = on_off("Separator", get_Separator, set_Separator, 0);
    r[6] = on_off("State", get_State, set_State, 0);
    r[7] = tooltip_record();
    r[8] = visible_record();
    return g_toggleRecords.list();
}

/* ============================================================= classes */

bool never_in_rect(GObject *, const Rect *) { return false; }
TransformResult *no_transform(GObject *, void *, void *) { return nullptr; }
void no_render(GObject *, int, void *, void *) {}
void no_zbuffer_render(GObject *, void *, void *) {}

// Takes the toolbar out of the figure's own drawing: the render and transform methods do nothing,
// and it is never reported as lying in a rectangle. What the user sees is the native toolbar.
void toolbar_methods(ClassMethods *m) {
    setTransformMethod(m, no_transform);
    setRenderMethod(m, no_render);
    setZbufferRenderMethod(m, no_zbuffer_render);
    setOkToRenderMethod(m, goMethodFalse);
    setObjectInRectMethod(m, never_in_rect);
}

void tool_methods(ClassMethods *m) { setObjectInRectMethod(m, never_in_rect); }

// The class description is a static built at the first call. The test on its records makes later
// calls reuse the filled list, so the records already handed out are not written again.
GraphicsClass &uitoolbar_class() {
    static GraphicsClass cls{&UITOOLBAR_object, {0, nullptr}, 0, toolbar_methods, nullptr};
    if (!cls.list.records) cls.list = toolbar_records();
    return cls;
}
GraphicsClass &uipushtool_class() {
    static GraphicsClass cls{&UIPUSHTOOL_object, {0, nullptr}, 0, tool_methods, nullptr};
    if (!cls.list.records) cls.list = push_records();
    return cls;
}
GraphicsClass &uitoggletool_class() {
    static GraphicsClass cls{&UITOGGLETOOL_object, {0, nullptr}, 0, tool_methods, nullptr};
    if (!cls.list.records) cls.list = toggle_records();
    return cls;
}

/* The record is zero-filled and pointed at the class's operation table
 * before the GObject initialiser fills it; the class's destroy operation
 * then takes the last slot again, also when the initialiser fails, since
 * the table serves every object of the class. */
HObject *new_object(size_t size, HObjectFunctionTable &functions, void (*destroy)(GObject *), GraphicsClass &cls) {
    // Zeroed memory gives null callbacks, tooltip and CData, so that a destroy after a failed
    // start finds nothing false to free. It also leaves Separator and State off, matching their
    // factory values of 0.
    auto *o = static_cast<GObject *>(utCalloc(1, size));
    o->functions = &functions;
    try {
        goInitObject(o);
    } catch (...) {
        functions.destroy = destroy;
        goAbandonObject(o);
        throw;
    }
    functions.destroy = destroy;
    goFinishClassObject(o, cls);
    sgo_nprims(o, 1);
    return asHObject(o);
}

}  // namespace

HObject *new_uitoolbar_object() {
    return new_object(sizeof(GObject), g_uitoolbarFunctions, uitoolbar_destroy, uitoolbar_class());
}

HObject *new_uipushtool_object() {
    HObject *o = new_object(sizeof(ToolObject), g_uipushtoolFunctions, uipushtool_destroy, uipushtool_class());
    // The zeroed record would leave the tool disabled, while the factory value of Enable is 1.
    tool_of(asGObject(o))->enable = 1;
    return o;
}

HObject *new_uitoggletool_object() {
    HObject *o = new_object(sizeof(ToggleToolObject), g_uitoggletoolFunctions, uitoggletool_destroy,
                            uitoggletool_class());
    tool_of(asGObject(o))->enable = 1;
    return o;
}

void register_uitoolbar_class() { goPublishClass(uitoolbar_class(), uitoolbar_DefaultParent); }
void register_uipushtool_class() { goPublishClass(uipushtool_class(), uitool_DefaultParent); }
void register_uitoggletool_class() { goPublishClass(uitoggletool_class(), uitool_DefaultParent); }

/* ===================================================== default parents */

GObject *uitoolbar_DefaultParent(GObject *arg) { return arg ? arg : get_root_CurrentFigure(get_root_object()); }

namespace {
// The lookup for a toolbar made by uitool_DefaultParent, whose figure is already known and is
// passed in as the argument.
GObject *parent_is_arg(GObject *arg) { return arg; }
}  // namespace

// Picks the parent of a tool in steps: the one given, else a toolbar found in the current figure,
// else a new toolbar made there. Returns null when there is no current figure, or when the new
// toolbar did not survive its CreateFcn.
GObject *uitool_DefaultParent(GObject *arg) {
    if (arg) return arg;
    GObject *figure = get_root_CurrentFigure(get_root_object());
    if (!figure) return nullptr;
    if (GObject *toolbar = find_child_by_class(figure, UITOOLBAR_object)) return toolbar;
    GObject *toolbar = asGObject(new_uitoolbar_object());
    try {
        GObject *objects[1] = {toolbar};
        goApplyCreateArgs(objects, 1, 0, nullptr, parent_is_arg, figure);
    } catch (...) {
        // The toolbar is not in use by any tool yet, so a failure while it is being attached
        // destroys it here before the error goes on.
        zodDestroyObject(toolbar);
        throw;
    }
    // Taken before CreateFcn runs, because afterwards the object may be gone and could not be
    // asked for its handle.
    const double h = hoGetHandle(toolbar);
    goCallCreateFcn(toolbar);
    /* CreateFcn may have deleted it */
    return handle2gobject(h) == toolbar ? toolbar : nullptr;
}

/* ============================================================ commands */

namespace {

/* A hold and a reference on the new object's interface for the command's
 * life: whatever CreateFcn or a listener does to the object, the
 * interface stays readable, so the error trap can ask whether the object
 * still exists before it destroys it. */
class CreationHold {
public:
    explicit CreationHold(GObject *o) : zoi_(ggo_zoi(o)) {
        zoiGetReference(zoi_);
        zoiHold(zoi_);
    }
    ~CreationHold() {
        zoiUnhold(zoi_);
        zoiReleaseReference(zoi_);
    }
    CreationHold(const CreationHold &) = delete;
    CreationHold &operator=(const CreationHold &) = delete;
    /* The object while it exists and is not being deleted. */
    GObject *live() const {
        // The state is read from the interface, which the hold keeps readable, so the object's own
        // memory is not touched until it is known to exist.
        if (zoi_->getState() >= ZO_STATE_BEING_DELETED) return nullptr;
        return static_cast<GObject *>(zoiGetObject(zoi_));
    }

private:
    ZOInterface *zoi_;
};

/* The object a leading argument names, of the class wanted; null otherwise. */
GObject *leading_object(const vxArray *a, int32_t cls) {
    // Only a single number can be a handle; an array of two, a string or an empty array gives
    // null, and the caller turns that into an error.
    if (!a || !(vxIsNumeric(a) || vxIsLogical(a)) || vxGetNumberOfElements(a) != 1) return nullptr;
    GObject *o = handle2gobject(vxGetScalar(a));
    return o && hoGetClass(o) == cls && !ggo_BeingDeleted(o) ? o : nullptr;
}

// When the command builds its return value. InTrap makes the handle before CreateFcn, so it is
// returned even if CreateFcn deletes the object; AfterTrap makes it afterwards and can return an
// empty matrix instead.
enum class ReturnHandle { InTrap, AfterTrap };

// The common body of the three commands. The parent argument is checked before make runs, so a bad
// handle leaves no half-made object behind; from there on, the trap cleans up after an error.
void create_ui_object(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[], HObject *(*make)(),
                      GObject *(*defaultParent)(GObject *), int32_t parentClass, bool parentMessage,
                      ReturnHandle when) {
    CommandInterrupts interrupts;
    const int leading = goCountLeadingArgs(nrhs, prhs, nullptr, nullptr);
    vxCheckNumArgs(nlhs, 1, leading, 0, 1);
    GObject *parent = nullptr;
    if (leading == 1) {
        parent = leading_object(prhs[0], parentClass);
        if (!parent) {
            if (parentMessage) figError(FigureMsg::InvalidParentHandle);
            valueError(ValueMsg::InvalidObjectHandle);
        }
    }
    GObject *o = asGObject(make());
    CreationHold hold(o);
    try {
        GObject *objects[1] = {o};
        // The arguments after the leading one are the property settings: with nrhs 3 and leading
        // 1, two are passed on. With no leading argument parent is null, the value for which the
        // default-parent functions choose one themselves.
        goApplyCreateArgs(objects, 1, nrhs - leading, prhs + leading, defaultParent, parent);
        if (when == ReturnHandle::InTrap && nlhs > 0) plhs[0] = zodObjectToVxArray(o);
        goCallCreateFcn(o);
    } catch (...) {
        // CreateFcn or a listener may already have deleted the object, so it is destroyed only if
        // the hold still finds it alive.
        if (GObject *live = hold.live()) zodDestroyObject(live);
        // Withdraws a handle that InTrap may have stored before CreateFcn failed.
        if (nlhs > 0) plhs[0] = nullptr;
        throw;
    }
    if (when == ReturnHandle::AfterTrap && nlhs > 0) {
        GObject *live = hold.live();
        plhs[0] = live ? zodObjectToVxArray(live) : vxCreateDoubleMatrix(0, 0, vxREAL);
    }
    interrupts.finish();
}

}  // namespace

KD_GATEWAY(kdUitoolbar) {
    create_ui_object(nlhs, plhs, nrhs, prhs, new_uitoolbar_object, uitoolbar_DefaultParent, FIGURE_object, false,
                     ReturnHandle::InTrap);
}

// Unlike the other two commands, this one reports a bad parent with the figure's own message and
// returns an empty matrix when CreateFcn deletes the tool.
KD_GATEWAY(kdUipushtool) {
    create_ui_object(nlhs, plhs, nrhs, prhs, new_uipushtool_object, uitool_DefaultParent, UITOOLBAR_object, true,
                     ReturnHandle::AfterTrap);
}

KD_GATEWAY(kdUitoggletool) {
    create_ui_object(nlhs, plhs, nrhs, prhs, new_uitoggletool_object, uitool_DefaultParent, UITOOLBAR_object, false,
                     ReturnHandle::InTrap);
}

/* ========================================================== activation */

void pushtool_activated(GObject *tool) {
    object_ExecuteCallback(tool, tool_of(tool)->clickedCallback, "ClickedCallback", nullptr, nullptr, nullptr);
}

// A toggle tool's record starts with the push tool's fields, so ClickedCallback is found in the
// same place. The change of State is handled separately.
void toggletool_activated(GObject *tool) { pushtool_activated(tool); }

// Reads the State already stored, so it has to be called after the property is set, as the window
// layer's listener does.
void toggletool_state_callback(GObject *tool) {
    ToggleToolObject *t = toggle_of(tool);
    if (t->state) object_ExecuteCallback(tool, t->onCallback, "OnCallback", nullptr, nullptr, nullptr);
    else object_ExecuteCallback(tool, t->offCallback, "OffCallback", nullptr, nullptr, nullptr);
}

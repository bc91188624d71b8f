/* generic_ops.cpp — the generic property operations of objects: calls
 * through the function table, the GObject slot functions, reset, and the
 * property-errors switch.
 *
 * Divisions: calls through the slots; the function table; set, listings
 * and settable values; trapped get, convert and compare; reset; redraw
 * batches and the extension entry.
 */
#include "core/generic_ops.h"

#include <exception>
#include <unordered_map>

#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/kd_assert.h"
#include "core/kd_exception.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/set_get.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

/* =================================================== calls through the slots */

namespace {

/* A bare "Default"/"Factory" class name keeps its reference without a
 * record; a name that found nothing leaves none. */
bool leaves_reference(const PropertyReference &ref) { return ref.record || ref.kind != kRefValue; }

}  // namespace

// The outcome is in *out, not only in the return value: a bare "Default" or "Factory" class name
// leaves a reference without a record, and it is handed over whatever the lookup returned. When
// *out is set, the caller holds the block and gives it back with hoReleasePropRef.
bool hoLookupProperty(GObject *o, const char *name, PropertyReference **out) {
    *out = nullptr;
    auto *ref = static_cast<PropertyReference *>(vxMalloc(sizeof(PropertyReference)));
    bool found;
    try {
        found = o->functions->lookup(o, name, ref);
    } catch (...) {
        // The lookup may raise an error for a bad name. Nobody else knows the block yet, so it has
        // to be freed here before the error goes on.
        vxFree(ref);
        throw;
    }
    if (!leaves_reference(*ref)) {
        vxFree(ref);
        return false;
    }
    *out = ref;
    return found;
}

// The form without an allocation: the reference lives in the caller's storage and is valid only as
// long as that storage.
bool hoLookupPropertyIn(GObject *o, const char *name, PropertyReference *storage, PropertyReference **out) {
    const bool found = o->functions->lookup(o, name, storage);
    // Set after the lookup, so nothing the slot wrote there survives. With ops null,
    // hoReleasePropRef and hoKeepPropRef do nothing on this reference, which keeps them from
    // treating the caller's storage as a block of their own.
    storage->onList = 0;
    storage->ops = nullptr;
    *out = leaves_reference(*storage) ? storage : nullptr;
    // True guarantees that *out is not null. False may still come with a reference, so callers
    // that accept bare class names must look at *out.
    return *out && found;
}

vxArray *hoGetProperty(GObject *o, PropertyReference *ref) { return o->functions->get(o, ref); }
void hoSetProperty(GObject *o, PropertyReference *ref, const vxArray *value) { o->functions->set(o, ref, value); }
void hoSetProperties(GObject *o, PropertyReference **refs, const vxArray **values, int count) {
    o->functions->setMany(o, refs, values, count);
}
void hoGetAll(GObject *o) { o->functions->printAll(o); }
vxArray *hoSetInfo(GObject *o, PropertyReference *ref) { return o->functions->setInfo(o, ref); }
void hoReset(GObject *o) { o->functions->reset(o); }

// Accepts null, which RefScope relies on when a lookup left no reference.
void hoReleasePropRef(PropertyReference *ref) {
    if (ref && ref->ops) ref->ops->release(ref);
}
void hoKeepPropRef(PropertyReference *ref) {
    if (ref && ref->ops) ref->ops->keep(ref);
}

bool goPropertyErrorsEnabled() { return g_kdFlags.propertyErrors != 0; }

// Returns the earlier setting so that a caller can switch errors off for a while and then put it
// back.
bool goSetPropertyErrorsEnabled(bool on) {
    bool previous = g_kdFlags.propertyErrors != 0;
    g_kdFlags.propertyErrors = on ? 1 : 0;
    return previous;
}

/* ====================================================== the function table */

void goFillFunctionTable(HObjectFunctionTable *table) {
    *table = HObjectFunctionTable{
        GO_LookupProperty,       /* 0 look up */
        object_GetPropertyValue, /* 1 get */
        GO_SetValue,             /* 2 set */
        GO_SetValues,            /* 3 set many */
        GO_PrintAll,             /* 4 print all */
        GO_SetInfo,              /* 5 settable values */
        GO_Reset,                /* 6 reset */
        GO_GetTrapped,           /* 7 get in a trap */
        GO_ConvertTrapped,       /* 8 convert in a trap */
        GO_CompareValue,         /* 9 compare */
        GO_Delete,               /* 10 destroy */
    };
}

/* ============================================ set, listings, settable values */

namespace {

// Leaves the current window as it is when the object has no parent figure or the figure has no
// window.
void make_figure_window_current(GObject *o) {
    if (GObject *fig = get_parent_figure(o))
        if (WindowPtr w = gf_window(fig)) set_current_Window(w);
}

void print_settable_listing(GObject *o) {
    prop_PrintAll(o->ownRecords, o->ownRecordCount, 1, o);
    ClassPropertyTable *common = goGObjectPropertyTable();
    prop_PrintAll(common->records, common->count, 1, o);
}

// Gives the reference back on every way out of the scope, including an exception raised while the
// listing is printed.
struct RefScope {
    PropertyReference *ref = nullptr;
    ~RefScope() { hoReleasePropRef(ref); }
};

}  // namespace

// A null reference is ignored without an error. A default lands in this object's own list, so it
// reaches objects whose parent chain passes through here and leaves the object's own property
// alone.
void GO_SetValue(GObject *o, PropertyReference *ref, const vxArray *value) {
    if (!ref) return;
    switch (ref->kind) {
    case kRefValue:
        prop_SetFromMatrix(o, ref, value);
        break;
    case kRefDefault:
        /* A bare class name names no property to take the value. */
        if (!ref->record)
            prop_ErrorForClass(proplead::Invalid, ref->classId, "");
        else
            prop_SetDefaultFromMatrix(ref->classId, ref->record, value, ggo_defaults(o), nullptr);
        break;
    default:
        vxErrMsgTxt("%s", propMessageText(PropMsg::FactoryNotSettable));
    }
}

void GO_SetValues(GObject *o, PropertyReference **refs, const vxArray **values, int count) {
    // Read before the set because a callback may delete the object. Afterwards the pointer may
    // only be compared, not followed, until the handle is seen to lead back to it.
    const double handle = hoGetHandle(o);
    make_figure_window_current(o);
    // The flag goes up to mean that an erase is still due, and drawing is held back. Outside a set
    // neither flag is touched and no closing redraw is made here.
    if (g_kdFlags.inSet) {
        g_kdFlags.erasePending = 1;
        g_kdFlags.drawNow = 0;
    }
    goSetPropertiesOnObject(o, refs, values, count);
    /* An erase happened (the flag went down): draw the object once, unless
     * a callback of the set deleted it. */
    if (g_kdFlags.inSet && !g_kdFlags.erasePending && handle2gobject(handle) == o) {
        // drawNow is up only around this one call, so the changes just made give a single draw
        // instead of one for each property.
        g_kdFlags.drawNow = 1;
        GO_SetDirty(o, 1);
        g_kdFlags.drawNow = 0;
    }
}

void GO_PrintAll(GObject *o) {
    prop_PrintAll(o->ownRecords, o->ownRecordCount, 0, o);
    ClassPropertyTable *common = goGObjectPropertyTable();
    prop_PrintAll(common->records, common->count, 0, o);
}

vxArray *GO_SetInfo(GObject *o, PropertyReference *ref) {
    if (!ref) return object_GetAllProperties(o, true);
    PropertyRecord *rec = ref->record;
    // Checked before the kind is looked at, so it covers defaults and factory names too. The error
    // names the object's class for a plain property and the class in the reference otherwise.
    if (rec && !(rec->flags & kPropSettable))
        prop_ErrorForClass(proplead::ReadOnly, ref->kind == kRefValue ? hoGetClass(o) : ref->classId, rec->name);
    switch (ref->kind) {
    case kRefValue:
        return EnumValuesCell(rec);
    case kRefDefault: {
        // The null value passed below turns the set into a query whose answer is stored here. If
        // nothing is stored, the caller gets an empty 0-by-0 cell instead of null.
        vxArray *out = nullptr;
        if (rec)
            prop_SetDefaultFromMatrix(ref->classId, rec, nullptr, ggo_defaults(o), &out);
        else
            listDefaultValues(ggo_defaults(o), ref->classId, &out, true);
        return out ? out : vxCreateCellMatrix(0, 0);
    }
    default:
        vxErrMsgTxt("%s", propMessageText(PropMsg::FactoryNotSettable));
    }
}

void goPrintSetInfo(GObject *o, const char *name) {
    RefScope scope;
    if (name) hoLookupProperty(o, name, &scope.ref);
    PropertyReference *ref = scope.ref;
    // Tests the reference and not the lookup's result, since a bare default class name has a
    // reference but no record. No name at all, or a name that left no reference, gives the full
    // listing.
    if (!ref) {
        print_settable_listing(o);
        return;
    }
    switch (ref->kind) {
    case kRefValue:
        prop_SetFromMatrix(o, ref, nullptr);
        break;
    case kRefDefault:
        listDefaultValues(ggo_defaults(o), ref->classId, nullptr, true);
        break;
    default:
        vxErrMsgTxt("%s", propMessageText(PropMsg::FactoryNotSettable));
    }
}

/* ============================================ trapped get, convert, compare */

namespace {

/* Pointer values handed out by the trapped get and convert remember whose
 * they are, so the one-argument release can give them back properly. */
struct TrappedOwner {
    const PropertyRecord *rec;
    // A handle and not a pointer, so that a release after the object's deletion can notice that it
    // is gone.
    double handle;
};
std::unordered_map<void *, TrappedOwner> &read_values() {
    static std::unordered_map<void *, TrappedOwner> values;
    return values;
}
// Kept apart from read_values because a converted value belongs to no object: its record is enough
// to free it.
std::unordered_map<void *, const PropertyRecord *> &converted_values() {
    static std::unordered_map<void *, const PropertyRecord *> values;
    return values;
}

void release_array(ValueCell *v) {
    if (v && v->kind == ValueCell::Pointer) {
        vxDestroyArray(static_cast<vxArray *>(v->p));
        v->p = nullptr;
    }
}

// Acts only on pointers entered by GO_ConvertTrapped; others are left untouched. The record is
// copied out before the entry is erased, as erasing ends the iterator.
void release_converted(ValueCell *v) {
    if (!v || v->kind != ValueCell::Pointer || !v->p) return;
    auto it = converted_values().find(v->p);
    if (it == converted_values().end()) return;
    const PropertyRecord *rec = it->second;
    converted_values().erase(it);
    prop_FreeValue(rec, v->p);
    v->p = nullptr;
}

// Decides whether a property is handled as a native value or as a host array. Get, convert and
// compare all ask this same question, so the two cells being compared have the same form; a change
// made in only one of them would mix the forms.
bool compares_values(const PropertyRecord *rec) {
    return rec && (rec->flags & kPropCompareValues) && prop_MatrixToValueFcn(rec);
}

/* The error trap of the trapped operations: fresh temporary lists, and the
 * error is recorded, never let out. */
template <typename F>
bool trapped(F &&body) {
    // True means failure. The temporary scope sits inside the try, so its lists are already gone
    // when a handler runs; a result that must outlive it has to be detached within the body.
    try {
        vxTemporaryScope scope;
        body();
        return false;
    } catch (const HostError &) {
        return true;
    } catch (const kd::CKDException &) {
        return true;
    } catch (const std::exception &) {
        return true;
    }
}

}  // namespace

void GO_ReleaseTrappedValue(ValueCell *v) {
    if (!v || v->kind != ValueCell::Pointer || !v->p) return;
    auto it = read_values().find(v->p);
    if (it == read_values().end()) return;
    TrappedOwner owner = it->second;
    read_values().erase(it);
    // Giving the value back needs its object. When the handle no longer finds one, the entry and
    // the pointer are simply dropped.
    if (GObject *o = handle2gobject(owner.handle)) prop_ReleasePointer(owner.rec, o, v->p);
    v->p = nullptr;
}

// For a property compared by value the cell holds the native int, double or pointer; otherwise it
// holds a host array. *release stays null for ints, doubles and null native pointers, so the
// caller must test it before calling.
ValueCell GO_GetTrapped(GObject *o, PropertyReference *ref, ValueReleaseFcn *release, bool *err) {
    ValueCell result{};
    result.kind = ValueCell::Pointer;
    result.p = nullptr;
    *err = false;
    *release = nullptr;
    const PropertyRecord *rec = ref ? ref->record : nullptr;
    *err = trapped([&] {
        if (compares_values(rec)) {
            switch (prop_StorageKind(rec)) {
            case kStoreInt:
                result.kind = ValueCell::Int;
                result.i = prop_GetInt(rec, o);
                break;
            case kStoreDouble:
                result.kind = ValueCell::Double;
                result.d = prop_GetDouble(rec, o);
                break;
            case kStorePointer:
                result.p = prop_GetPointer(rec, o);
                if (result.p) {
                    read_values()[result.p] = TrappedOwner{rec, hoGetHandle(o)};
                    *release = GO_ReleaseTrappedValue;
                }
                break;
            }
        } else {
            vxArray *value = object_GetPropertyValue(o, ref);
            if (value) vxSetArrayScope(value, 0); /* outlives the trap's lists */
            result.p = value;
            *release = release_array;
        }
    });
    return result;
}

ValueCell GO_ConvertTrapped(GObject *o, PropertyReference *ref, const vxArray *value, ValueReleaseFcn *release,
                            bool *err) {
    (void)o;
    ValueCell result{};
    result.kind = ValueCell::Pointer;
    // Without a native form the cell borrows the caller's array and *release stays null. If the
    // conversion below throws, the assignment never happens and the cell still holds this array,
    // so *err must be checked before comparing.
    result.p = const_cast<vxArray *>(value);
    *err = false;
    *release = nullptr;
    const PropertyRecord *rec = ref ? ref->record : nullptr;
    if (!compares_values(rec)) return result;
    // Declared outside the trap, so the earlier error mode comes back after the trap has finished,
    // whether or not the conversion failed.
    struct ErrorMode {
        int previous = vxSetErrorMode(0);
        ~ErrorMode() { vxSetErrorMode(previous); }
    } mode;
    *err = trapped([&] {
        result = prop_MatrixToValue(rec, value);
        if (result.kind == ValueCell::Pointer && result.p) {
            converted_values()[result.p] = rec;
            *release = release_converted;
        }
    });
    return result;
}

bool GO_CompareValue(GObject *, PropertyReference *ref, const ValueCell *a, const ValueCell *b) {
    const PropertyRecord *rec = ref ? ref->record : nullptr;
    if (compares_values(rec)) {
        PropEqualFcn equal = prop_EqualFcn(rec);
        // Without an equality function the values count as different.
        return equal && equal(a, b, rec);
    }
    if (!a || !b || a->kind != ValueCell::Pointer || b->kind != ValueCell::Pointer) return false;
    const auto *x = static_cast<const vxArray *>(a->p);
    const auto *y = static_cast<const vxArray *>(b->p);
    // Two null arrays are equal; a null and a real array are not.
    if (!x || !y) return x == y;
    /* A change from or to NaN is a change; NaN to NaN is not. */
    return vxAreMatricesEqualNanOptional(x, y, 1);
}

/* =================================================================== reset */

/* A property ends at the nearest inherited default, else at its factory
 * value; the object's own defaults go. */
void GO_Reset(GObject *o) {
    {
        utInterruptGuard interrupts;
        g_kdFlags.erasePending = 1;
        GO_InvalObject(o);
        g_kdFlags.erasePending = 0;
        {
            // Factory values go in first and inherited defaults over them. With a factory value of
            // 1 and a parent default of 2, the property becomes 1 here and 2 in the next pass; the
            // other order would end at 1.
            PropMarksScope marks(o, 1);
            defaults_FreeOwn(ggo_defaults(o));
            goApplyInitialValues(o, 1);
        }
        {
            // defaults_ApplyToObject skips marked properties, so this pass has a mark scope of its
            // own instead of sharing the one above.
            PropMarksScope marks(o, 1);
            // The search starts at the parent's header, which defaults_FreeOwn linked directly
            // behind this object's. An object without a parent keeps its factory values.
            if (ggo_parent(o)) defaults_ApplyToObject(o, defaults_ParentList(ggo_defaults(o)));
        }
        g_kdFlags.drawNow = 1;
        GO_SetDirty(o, 1);
        g_kdFlags.drawNow = 0;
    }
    // Has to stay outside the block: a jump from inside would skip the destructors of the
    // interrupt guard and the mark scopes.
    utLongjmpIfInterruptPending();
}

/* ========================================= redraw batches, extension entry */

vxArray *gsDoVexGet(double handle, const char *name) {
    GObject *o = handle2gobject(handle);
    return o ? GO_Get(o, name) : nullptr;
}

// Must be paired with goEndRedrawBatch, which reads erasePending to learn whether an erase took
// place in between.
void goBeginRedrawBatch() {
    g_kdFlags.erasePending = 1;
    g_kdFlags.drawNow = 0;
}

// A flag still up means that nothing was erased, so no redraw is made. The object must still exist
// here, since only the pointer is given and no handle is checked.
void goEndRedrawBatch(GObject *o) {
    if (!g_kdFlags.erasePending) {
        g_kdFlags.drawNow = 1;
        GO_SetDirty(o, 1);
        g_kdFlags.drawNow = 0;
    }
    // Lowered in both cases, so that a batch without an erase does not leave one pending for later
    // operations.
    g_kdFlags.erasePending = 0;
}

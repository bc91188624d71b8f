/* set_get.cpp — the commands set, get, reset, delete and ishandle, the
 * property/value argument parsing shared with the creation commands, the
 * trapped multi-object set, and GO_Set / GO_Get.
 *
 * Every command runs inside the host's per-command temporary lists, so the
 * references and pair arrays made here die with the command on every way
 * out; what must be given back by hand (holds on interfaces, the in-set and
 * redraw flags, the interrupt state) is given back by guards.
 *
 * Divisions: argument parsing; trapped sets; GO_Set and GO_Get; set; get;
 * ishandle, reset, delete.
 */
#include "core/set_get.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/kd_trap.h"
#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/common_messages.h"
#include "core/core_messages.h"
#include "core/generic_ops.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ======================================================= argument parsing */

namespace {

// Tolerates a null pointer, so callers can test an argument slot without checking it first.
bool is_string(const vxArray *a) { return a && vxIsChar(a); }

/* The name as a NUL-terminated string on the temporary list; out of memory
 * raises the host's error. */
char *name_of(const vxArray *a) {
    // The caller owns the returned string and frees it with vxFree; when an error ends the command
    // first, the temporary list reclaims it.
    char *s = vxArrayToString(a);
    if (!s) vxErrMsg(vxERR_OUT_OF_MEMORY);
    return s;
}

/* Where one pair's reference and value go for object o. */
struct PairSlots {
    // Both arrays hold pairs entries per object, with the pair index running fastest. With 3
    // pairs, pair 1 of object 2 sits at 1 + 2 * 3 = 7, so one object's pairs lie side by side and
    // can be passed on as a plain pointer and a length.
    PropertyReference **refs;
    const vxArray **values;
    int pairs;
    void store(int p, int o, PropertyReference *ref, const vxArray *value) {
        refs[p + o * pairs] = ref;
        values[p + o * pairs] = value;
    }
};

/* Looks name up on every object; rowValues, when given, holds one value per
 * object (a values cell of several rows). */
void add_pair(GObject **objects, int count, PairSlots &slots, int p, const char *name, const vxArray *value,
              const vxArray *const *rowValues) {
    for (int o = 0; o < count; ++o) {
        PropertyReference *ref = nullptr;
        if (hoLookupProperty(objects[o], name, &ref)) {
            slots.store(p, o, ref, rowValues ? rowValues[o] : value);
            continue;
        }
        // The lookup failed, so anything it left in ref is given back before the error is
        // reported. If prop_Error returns, the slot keeps the null it got from vxCalloc and the
        // loop goes on to the next object.
        hoReleasePropRef(ref);
        prop_Error("Invalid", goClassName(objects[o]), name);
    }
}

}  // namespace

// Walks backwards from the last argument, taking off one pair, cell couple or struct at a time,
// and stops at the first argument that cannot end such a group. The pair count returned sizes the
// arrays that goParsePropValueArgs fills walking forwards, so both must accept the same forms and
// count them alike.
int goFindPropValueArgs(int nargs, const vxArray **args, int *propArgCount, int *firstPropArg) {
    int pairs = 0;
    int i = nargs - 1;
    while (i >= 0) {
        const vxArray *a = args[i];
        if (vxIsCell(a) && i >= 1 && vxIsCell(args[i - 1])) {
            size_t names = vxGetNumberOfElements(args[i - 1]);
            size_t values = vxGetNumberOfElements(a);
            // The counts differ when the values cell has one row per object: 2 names with a 3x2
            // values cell compare 2 with 6, and the 2 columns then give 2 pairs. Either branch
            // adds one pair per name.
            if (names != values) {
                if (vxGetN(a) != names) cmError(CommonMsg::CellSizeMismatch);
                pairs += static_cast<int>(vxGetN(a));
            } else {
                pairs += static_cast<int>(values);
            }
            i -= 2;
            continue;
        }
        if (vxIsStruct(a)) {
            // A struct may be a group of its own or the value of the string before it, and the run
            // of k strings in front decides. With 'A', 'B', s, k is 2: one string pair, then every
            // field of every element of s. With 'A', s, k is 1: s is the value of 'A', giving one
            // pair.
            int k = 0;
            while (i - 1 - k >= 0 && is_string(args[i - 1 - k])) ++k;
            if (k % 2 == 0)
                pairs += k / 2 + static_cast<int>(vxGetNumberOfElements(a)) * vxGetNumberOfFields(a);
            else
                pairs += (k + 1) / 2;
            // Skips the struct and the whole run of strings, which both branches above have
            // already counted.
            i -= k + 1;
            continue;
        }
        // A value needs a name string before it; without one, this argument and those before it
        // are left to the caller. For 5, 'Color', 'r' the walk takes one pair, stops at index 0,
        // and reports first as 1 with 2 property arguments.
        if (i == 0 || !is_string(args[i - 1])) break;
        ++pairs;
        i -= 2;
    }
    int first = i + 1;
    if (firstPropArg) *firstPropArg = first;
    if (propArgCount) *propArgCount = nargs - first;
    return pairs;
}

int goParsePropValueArgs(GObject **objects, int count, const vxArray **args, int nargs, PropertyReference ***refs,
                         const vxArray ***values) {
    int propArgs = 0;
    int pairs = goFindPropValueArgs(nargs, args, &propArgs, nullptr);
    // Here the whole list must be pairs, so a leading argument that the backward walk could not
    // place is an error. An empty list passes with zero pairs.
    if (propArgs != nargs) cmError(CommonMsg::InvalidPairArguments);

    // One slot per pair and object, so 3 pairs on 2 objects need 6. The count is raised to at
    // least one so that the allocations are never of zero size.
    size_t slotCount = static_cast<size_t>(pairs) * static_cast<size_t>(count > 0 ? count : 1);
    PairSlots slots{static_cast<PropertyReference **>(vxCalloc(slotCount ? slotCount : 1, sizeof(void *))),
                    static_cast<const vxArray **>(vxCalloc(slotCount ? slotCount : 1, sizeof(void *))), pairs};
    *refs = slots.refs;
    *values = slots.values;

    // p numbers the pairs across all forms of argument, while a steps through the arguments; the
    // two drift apart as soon as a struct or a cell couple supplies several pairs.
    int p = 0;
    int a = 0;
    while (a < nargs) {
        const vxArray *arg = args[a];
        if (is_string(arg)) {
            // The string is taken as a name whatever follows it, so the next argument is its value
            // even when that is a string, struct or cell.
            if (a + 1 >= nargs) cmError(CommonMsg::BadPairs);
            char *name = name_of(arg);
            add_pair(objects, count, slots, p++, name, args[a + 1], nullptr);
            vxFree(name);
            a += 2;
        } else if (vxIsStruct(arg)) {
            size_t elements = vxGetNumberOfElements(arg);
            int fields = vxGetNumberOfFields(arg);
            // Each element of a struct array supplies its own run of pairs: 2 elements with 3
            // fields fill 6 slots, and a field name then occurs twice, with the later element's
            // value stored later.
            for (size_t e = 0; e < elements; ++e) {
                for (int f = 0; f < fields; ++f) {
                    const vxArray *value = vxGetFieldByNumber(arg, e, f);
                    // A field that was never assigned reads as null; an empty double matrix stands
                    // in so that the setter receives a real array.
                    if (!value) value = vxCreateDoubleMatrix(0, 0, vxREAL);
                    add_pair(objects, count, slots, p++, vxGetFieldNameByNumber(arg, f), value, nullptr);
                }
            }
            a += 1;
        } else if (vxIsCell(arg)) {
            if (a + 1 >= nargs) cmError(CommonMsg::BadPairs);
            const vxArray *names = arg;
            const vxArray *cellValues = args[a + 1];
            if (!vxIsCell(cellValues)) cmError(CommonMsg::InvalidPairArguments);
            size_t rows = vxGetM(cellValues);
            size_t nnames = vxGetNumberOfElements(names);
            // One row is shared by all objects; otherwise there must be exactly one row for each
            // object.
            if (rows != 1 && rows != static_cast<size_t>(count)) cmError(CommonMsg::ValueCellRows);
            if (vxGetN(cellValues) != nnames) cmError(CommonMsg::ValueCellColumns);
            // All names are checked before the first lookup, so a bad cell entry is reported ahead
            // of any unknown property name.
            for (size_t j = 0; j < nnames; ++j) {
                const vxArray *n = vxGetCell(names, j);
                if (!n || !vxIsChar(n) || vxIsEmpty(n)) cmError(CommonMsg::EmptyNameCell);
            }
            // Reused for each name. That works because add_pair copies the value pointers out into
            // the slots and keeps no pointer to this vector.
            std::vector<const vxArray *> perRow(count > 0 ? count : 1);
            for (size_t j = 0; j < nnames; ++j) {
                char *name = name_of(vxGetCell(names, j));
                for (int o = 0; o < count; ++o) {
                    size_t row = rows == 1 ? 0 : static_cast<size_t>(o);
                    // Cells are stored column by column. With 2 rows, the value of name 1 for
                    // object 1 is at 1 + 1 * 2 = 3.
                    const vxArray *v = vxGetCell(cellValues, row + j * rows);
                    perRow[o] = v ? v : vxCreateDoubleMatrix(0, 0, vxREAL);
                }
                add_pair(objects, count, slots, p++, name, nullptr, perRow.data());
                vxFree(name);
            }
            a += 2;
        } else {
            cmError(CommonMsg::InvalidPairArguments);
        }
    }
    return p;
}

/* ============================================================ trapped sets */

namespace {

/* A hold and a reference on each interface for the guard's life, so that
 * a callback deleting an object mid-set leaves its interface readable. */
class InterfaceHolds {
public:
    void add(ZOInterface *zoi) {
        if (zoi) {
            zoiGetReference(zoi);
            zoiHold(zoi);
        }
        // A null interface is stored too, so that index i here stays in step with index i of the
        // caller's objects.
        held_.push_back(zoi);
    }
    ZOInterface *at(size_t i) const { return held_[i]; }
    ~InterfaceHolds() {
        for (ZOInterface *zoi : held_) {
            if (!zoi) continue;
            // The hold is lifted while the reference is still owned, as releasing that reference
            // first could end the interface's life.
            zoiUnhold(zoi);
            zoiReleaseReference(zoi);
        }
    }

private:
    std::vector<ZOInterface *> held_;
};

// The null test comes first because an object may have no interface to ask.
bool interface_gone(const ZOInterface *zoi) { return !zoi || zoiIsDestroyed(zoi); }

/* Lowers both redraw flags however the set ends. */
struct RedrawFlagsLowered {
    ~RedrawFlagsLowered() {
        g_kdFlags.erasePending = 0;
        g_kdFlags.drawNow = 0;
    }
};

}  // namespace

void goSetPropertiesTrapped(GObject **objects, int count, PropertyReference **refs, const vxArray **values,
                            int pairs) {
    // Declared before holds and therefore destroyed after it: the interfaces are let go first, and
    // the flags drop last.
    RedrawFlagsLowered lowered;
    InterfaceHolds holds;
    // All holds are taken before the first set. A callback run by one object's set may delete a
    // later object, and reading its interface from the object would then be too late.
    for (int o = 0; o < count; ++o) holds.add(ggo_zoi(objects[o]));
    for (int o = 0; o < count; ++o) {
        // Checked right before each object's own set, since earlier sets may have deleted it. With
        // property errors turned off, the object is skipped and the rest are still set.
        if (interface_gone(holds.at(o))) {
            if (goPropertyErrorsEnabled()) cmError(CommonMsg::InvalidHandle);
            continue;
        }
        hoSetProperties(objects[o], refs + static_cast<size_t>(o) * pairs, values + static_cast<size_t>(o) * pairs,
                        pairs);
    }
}

// Sets the pairs one at a time and looks at the interface again before each, so a callback that
// deletes the object stops the remaining sets instead of letting them reach a dead object.
void goSetPropertiesOnObject(GObject *o, PropertyReference **refs, const vxArray **values, int count) {
    InterfaceHolds holds;
    holds.add(ggo_zoi(o));
    for (int i = 0; i < count; ++i) {
        // A null reference marks a name that was not found; it is an error or is skipped,
        // depending on whether property errors are enabled.
        if (!refs[i]) {
            if (goPropertyErrorsEnabled()) cmError(CommonMsg::InvalidPropertyName);
            continue;
        }
        /* The object itself may be gone: only its held interface is read. */
        if (interface_gone(holds.at(0))) {
            if (goPropertyErrorsEnabled()) cmError(CommonMsg::InvalidHandle);
            continue;
        }
        hoSetProperty(o, refs[i], values[i]);
    }
}

// Packs both flags into one number, drawNow as 2 and erasePending as 1, and then raises both. If
// drawNow alone was up, the result is 2, which goRestoreRedrawState turns back into drawNow 1 and
// erasePending 0.
int goSaveRedrawState() {
    int state = (g_kdFlags.drawNow ? 2 : 0) | (g_kdFlags.erasePending ? 1 : 0);
    g_kdFlags.drawNow = 1;
    g_kdFlags.erasePending = 1;
    return state;
}

void goRestoreRedrawState(int state) {
    g_kdFlags.erasePending = (state & 1) ? 1 : 0;
    g_kdFlags.drawNow = (state & 2) ? 1 : 0;
}

/* ====================================================== GO_Set and GO_Get */

/* A call by name holds its reference on the stack. */
void GO_Set(GObject *o, const char *name, const vxArray *value) {
    PropertyReference storage, *ref = nullptr;
    // A null or unknown name is ignored here without an error.
    if (name && hoLookupPropertyIn(o, name, &storage, &ref)) hoSetProperty(o, ref, value);
}

vxArray *GO_Get(GObject *o, const char *name) {
    PropertyReference storage, *ref = nullptr;
    // With a null name ref stays null, and hoGetProperty is called without a property. kdGet uses
    // this to obtain a struct of all the properties.
    if (name) hoLookupPropertyIn(o, name, &storage, &ref);
    return hoGetProperty(o, ref);
}

vxArray *GO_GetSetInfo(GObject *o, const char *name) {
    // Unlike the two calls above, this one uses the lookup that hands out a reference to be
    // released, hence the release after the info has been built.
    PropertyReference *ref = nullptr;
    if (name) hoLookupProperty(o, name, &ref);
    vxArray *info = hoSetInfo(o, ref);
    hoReleasePropRef(ref);
    return info;
}

/* ===================================================================== set */

namespace {

// Null until goSetHandleMethodCaller installs a function; until then, set and get on "handle"
// values raise the invalid handle error.
HandleMethodFcn g_handleMethod = nullptr;

void call_handle_method(const char *method, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    if (!g_handleMethod) cmError(CommonMsg::InvalidHandle);
    g_handleMethod(method, nlhs, plhs, nrhs, prhs);
}

/* The in-set flag is lowered on every way out of the command. */
struct InSetLowered {
    ~InSetLowered() { g_kdFlags.inSet = 0; }
};

/* The graphics objects of a handle argument, one per element. */
std::vector<GObject *> graphics_objects(const vxArray *handles) {
    HObject **objects = Matrix_to_HObjects(handles);
    size_t n = vxGetNumberOfElements(handles);
    std::vector<GObject *> out(n);
    for (size_t i = 0; i < n; ++i) {
        // One element that is null or not a graphics object fails the whole argument, so the
        // vector returned has no gaps.
        if (!objects[i] || !utInstanceOf(objects[i]->classId, GObject_class)) cmError(CommonMsg::InvalidHandle);
        out[i] = asGObject(objects[i]);
    }
    return out;
}

}  // namespace

KD_GATEWAY(kdSet) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, INT_MAX);
    if (vxIsA(prhs[0], "handle")) {
        call_handle_method("set", nlhs, plhs, nrhs, prhs);
        return;
    }
    // Every return after this point calls finish first; a new early return must do the same.
    CommandInterrupts interrupts;
    InSetLowered inSet;
    size_t n = vxGetNumberOfElements(prhs[0]);
    bool listing = false;
    char *name = nullptr;
    // One argument lists all settable properties, and a handle with a single string lists that one
    // property. The first form lets an empty handle argument through to the return below, while
    // the second demands exactly one handle.
    if (nrhs == 1) {
        if (n > 1) cmError(CommonMsg::SetVector);
        listing = true;
    } else if (nrhs == 2 && is_string(prhs[1])) {
        if (n != 1) cmError(CommonMsg::SetInfoScalar);
        listing = true;
        name = name_of(prhs[1]);
    }
    // With no objects the command ends here, before the pairs are parsed, so mistakes in them go
    // unreported.
    if (n == 0) {
        if (nlhs == 1) plhs[0] = vxCreateDoubleMatrix(0, 0, vxREAL);
        interrupts.finish();
        return;
    }
    std::vector<GObject *> objects = graphics_objects(prhs[0]);

    if (listing) {
        GObject *o = objects[0];
        if (nlhs == 1)
            plhs[0] = GO_GetSetInfo(o, name);
        else
            goPrintSetInfo(o, name);
        vxFree(name);
        interrupts.finish();
        return;
    }

    PropertyReference **refs = nullptr;
    const vxArray **values = nullptr;
    int count = static_cast<int>(objects.size());
    int pairs = goParsePropValueArgs(objects.data(), count, prhs + 1, nrhs - 1, &refs, &values);
    // Raised after parsing has succeeded, so the flag covers just the sets themselves and the
    // callbacks they run.
    g_kdFlags.inSet = 1;
    goSetPropertiesTrapped(objects.data(), count, refs, values, pairs);
    // The references are owned here and released one by one. The values are not: they belong to
    // the arguments or the temporary list, so just the array of pointers to them is freed.
    for (int p = pairs - 1; p >= 0; --p)
        for (int o = count - 1; o >= 0; --o) hoReleasePropRef(refs[p + o * pairs]);
    vxFree(refs);
    vxFree(values);
    interrupts.finish();
}

/* ===================================================================== get */

namespace {

/* The handles as doubles, each naming a live handle object. */
std::vector<double> live_handles(const vxArray *value) {
    // Checks every handle before any property is read. The result holds numbers and not pointers,
    // because a get may end an object's life; live_object resolves each number again at the moment
    // of use.
    if (!(vxIsNumeric(value) || vxIsLogical(value) || vxIsChar(value))) cmError(CommonMsg::InvalidHandle);
    vxArray *d = vxMustBe(value, vxDOUBLE_CLASS);
    size_t n = vxGetNumberOfElements(d);
    std::vector<double> handles(vxGetPr(d), vxGetPr(d) + n);
    // vxMustBe may hand back its own argument, which is not ours to destroy. The numbers have
    // already been copied out.
    if (d != value) vxDestroyArray(d);
    for (double h : handles) {
        HObject *o = std::isnan(h) ? nullptr : handle2pointer(h);
        if (!o || !utInstanceOf(o->classId, HObject_class)) cmError(CommonMsg::InvalidHandle);
    }
    return handles;
}

GObject *live_object(double handle) {
    HObject *o = handle2pointer(handle);
    if (!o) cmError(CommonMsg::InvalidHandle);
    return asGObject(o);
}

}  // namespace

KD_GATEWAY(kdGet) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 2);
    if (vxIsA(prhs[0], "handle")) {
        call_handle_method("get", nlhs, plhs, nrhs, prhs);
        return;
    }
    CommandInterrupts interrupts;
    const vxArray *namesArg = nrhs == 2 ? prhs[1] : nullptr;
    size_t n = vxGetNumberOfElements(prhs[0]);
    if (n == 0) {
        // The shape of the empty result follows the names argument: a cell for a cell of names,
        // otherwise an empty double. The names themselves are not checked.
        plhs[0] = namesArg && vxIsCell(namesArg) ? vxCreateCellMatrix(0, 0) : vxCreateDoubleMatrix(0, 0, vxREAL);
        interrupts.finish();
        return;
    }
    std::vector<double> handles = live_handles(prhs[0]);

    std::vector<char *> names;
    if (namesArg) {
        if (vxIsChar(namesArg)) {
            names.push_back(name_of(namesArg));
        } else if (vxIsCell(namesArg)) {
            size_t k = vxGetNumberOfElements(namesArg);
            // The whole cell is checked before the first string is made. An empty cell passes and
            // leaves names empty.
            for (size_t j = 0; j < k; ++j) {
                const vxArray *e = vxGetCell(namesArg, j);
                if (!e || !vxIsChar(e) || vxIsEmpty(e)) cmError(CommonMsg::InvalidPropertyName);
            }
            for (size_t j = 0; j < k; ++j) names.push_back(name_of(vxGetCell(namesArg, j)));
        } else {
            cmError(CommonMsg::InvalidPropertyName);
        }
    }

    if (!namesArg) {
        if (nlhs == 0) {
            // Without an output the properties are printed, which is done for a single object.
            if (n != 1) cmError(CommonMsg::GetVectorNoOutput);
            hoGetAll(live_object(handles[0]));
        } else if (n == 1) {
            plhs[0] = GO_Get(live_object(handles[0]), nullptr);
        } else {
            // The first object's struct fixes the fields of the n by 1 result, and each other
            // object must match them.
            vxArray *first = GO_Get(live_object(handles[0]), nullptr);
            int fields = vxGetNumberOfFields(first);
            std::vector<const char *> fieldNames(fields > 0 ? fields : 1);
            for (int k = 0; k < fields; ++k) fieldNames[k] = vxGetFieldNameByNumber(first, k);
            // Must come before the merge: fieldNames points into first, which kdGetMerge destroys.
            vxArray *all = vxCreateStructMatrix(n, 1, fields, fieldNames.data());
            kdGetMerge(first, 0, all);
            for (size_t i = 1; i < n; ++i) kdGetMerge(GO_Get(live_object(handles[i]), nullptr), i, all);
            plhs[0] = all;
        }
        interrupts.finish();
        return;
    }

    // A cell of names gives a cell result even for one handle and one name. That also makes
    // names[0] below valid, because a plain string argument adds exactly one name.
    bool cellResult = vxIsCell(namesArg) || n > 1 || names.size() > 1;
    if (!cellResult) {
        plhs[0] = GO_Get(live_object(handles[0]), names[0]);
    } else {
        // One row per handle and one column per name. With 3 handles, name 1 of handle 2 lands at
        // 2 + 1 * 3 = 5.
        vxArray *out = vxCreateCellMatrix(n, names.size());
        for (size_t o = 0; o < n; ++o)
            for (size_t j = 0; j < names.size(); ++j)
                vxSetCell(out, o + j * n, GO_Get(live_object(handles[o]), names[j]));
        plhs[0] = out;
    }
    for (char *s : names) vxFree(s);
    interrupts.finish();
}

// Consumes s whether it succeeds or raises, so the caller must not touch it afterwards. The array
// passed in must already have its fields.
void kdGetMerge(vxArray *s, size_t i, vxArray *array) {
    int fields = vxGetNumberOfFields(array);
    // Field names must agree in order as well as in spelling, since the values are carried over by
    // field number.
    bool same = vxIsStruct(s) && vxGetNumberOfFields(s) == fields;
    for (int k = 0; same && k < fields; ++k)
        same = std::strcmp(vxGetFieldNameByNumber(s, k), vxGetFieldNameByNumber(array, k)) == 0;
    if (!same) {
        vxDestroyArray(s);
        cmError(CommonMsg::ObjectsNotSameType);
    }
    for (int k = 0; k < fields; ++k) vxSetFieldByNumber(array, i, k, vxGetFieldByNumber(s, 0, k));
    vxDestroyArray(s);
}

bool kdIsHandleArray(const vxArray *a) { return vxIsDouble(a) || vxIsA(a, "java") || vxIsA(a, "handle"); }

// Returns the function it replaces, so a caller can put the earlier one back.
HandleMethodFcn goSetHandleMethodCaller(HandleMethodFcn fcn) {
    HandleMethodFcn previous = g_handleMethod;
    g_handleMethod = fcn;
    return previous;
}

/* ============================================== ishandle, reset, delete */

KD_GATEWAY(kdIshandle) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 1);
    const vxArray *a = prhs[0];
    // The result has the shape of the argument and starts out all false, so a value of any class
    // not tested below is reported as no handle.
    vxArray *out = vxCreateLogicalArray(vxGetNumberOfDimensions(a), vxGetDimensions(a));
    vxLogical *marks = vxGetLogicals(out);
    size_t n = vxGetNumberOfElements(a);
    if (vxIsDouble(a)) {
        const double *pr = vxGetPr(a);
        // NaN is ruled out before the lookup. Any live handle object counts here, whether or not
        // it is a graphics object.
        for (size_t i = 0; i < n; ++i) marks[i] = !std::isnan(pr[i]) && handle2pointer(pr[i]) != nullptr;
    } else if (vxIsA(a, "java")) {
        for (size_t i = 0; i < n; ++i) marks[i] = 1;
    } else if (vxIsA(a, "handle")) {
        /* Alive while the element's interface is not gone, whatever its
         * class. */
        ZODataType *type = ZOInterfaceVectorType::getType();
        Vector *interfaces = nullptr;
        try {
            interfaces = static_cast<Vector *>(zodtConvertFromVormel(type, a));
        } catch (const Exception &e) {
            // An exception from the conversion becomes a host error. This call must not return, as
            // interfaces would still be null in the loop below.
            kdRaiseHostError(e);
        }
        for (size_t i = 0; i < n; ++i) marks[i] = !zoiIsDestroyed(static_cast<ZOInterface *>(interfaces->elementAt(i)));
        zodtDestroy(type, interfaces);
    }
    plhs[0] = out;
}

namespace {

// Accepts exactly one real number, logical or "handle" value; everything else gives null, leaving
// the caller to choose the error. Text is refused here, though live_handles takes it.
GObject *object_or_null(const vxArray *value) {
    if (vxGetNumberOfElements(value) != 1 ||
        !(vxIsNumeric(value) || vxIsLogical(value) || vxIsA(value, "handle")) || vxIsComplex(value))
        return nullptr;
    vxArray *d = vxMustBe(value, vxDOUBLE_CLASS);
    double h = vxGetScalar(d);
    if (d != value) vxDestroyArray(d);
    return std::isnan(h) ? nullptr : handle2gobject(h);
}

}  // namespace

KD_GATEWAY(kdReset) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 1, 1);
    CommandInterrupts interrupts;
    // An empty argument is accepted and resets nothing.
    if (!vxIsEmpty(prhs[0])) {
        GObject *o = object_or_null(prhs[0]);
        if (!o) cmError(CommonMsg::ResetInvalidArgument);
        hoReset(o);
    }
    interrupts.finish();
}

void kdDelete(const vxArray *handles) {
    if (vxIsA(handles, "handle")) {
        zodDeleteObjects(handles);
        return;
    }
    CommandInterrupts interrupts;
    /* Every element must name a live object before anything is deleted. */
    if (!(vxIsNumeric(handles) || vxIsLogical(handles)) || vxIsComplex(handles)) cmError(CommonMsg::InvalidHandle);
    vxArray *d = vxMustBe(handles, vxDOUBLE_CLASS);
    // A guard, because the checks that follow can raise after the conversion has made a new array.
    struct Converted {
        vxArray *d;
        const vxArray *given;
        ~Converted() {
            if (d != given) vxDestroyArray(d);
        }
    } converted{d, handles};
    const size_t n = vxGetNumberOfElements(d);
    const double *hs = n ? vxGetPr(d) : nullptr;
    for (size_t i = 0; i < n; ++i) {
        GObject *o = std::isnan(hs[i]) ? nullptr : handle2gobject(hs[i]);
        // An object whose interface is missing or already destroyed counts as dead, even though
        // its handle still resolves.
        if (!o || !ggo_zoi(o) || zoiIsDestroyed(ggo_zoi(o))) cmError(CommonMsg::InvalidHandle);
    }
    /* In order through the object model, as "handle" values whose
     * references keep every interface readable for the walk; one deleted
     * by an earlier one (a DeleteFcn, or a parent) is skipped, and the
     * root stops the walk. */
    vxArray *objects = zodHandlesToInterfaceVector(d);
    if (!objects) cmError(CommonMsg::InvalidHandle);
    // Keeps the interface references until the walk is over and gives them back even if a deletion
    // raises.
    struct Objects {
        vxArray *a;
        ~Objects() { vxDestroyArray(a); }
    } held{objects};
    zodDeleteObjects(objects);
    interrupts.finish();
}

KD_GATEWAY(kdDeleteCmd) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 1, INT_MAX);
    // Arguments are handled one after another, and each is checked when its turn comes. If the
    // third is invalid, the objects of the first two are already deleted; a number whose object
    // went with an earlier argument fails the check too.
    for (int i = 0; i < nrhs; ++i) kdDelete(prhs[i]);
}

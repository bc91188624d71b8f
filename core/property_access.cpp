/* property_access.cpp — finding a property by name and reading or writing
 * it through its record, and making objects from property/value arguments.
 *
 * Divisions: messages and process state; name search; references and
 * lookup; typed access; get and set by host value; values of references;
 * creation from arguments.
 */
#include "core/property_access.h"

#include <cstring>
#include <memory>
#include <vector>

#include "bridge/bean_classes.h"
#include "bridge/proxies.h"
#include "bridge/zo_bridge.h"
#include "core/common_properties.h"
#include "core/defaults.h"
#include "core/generic_ops.h"
#include "core/gobject_access.h"
#include "core/kd_assert.h"
#include "core/objects.h"
#include "core/root.h"
#include "core/set_get.h"
#include "core/tree_rules.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ================================================ messages and process state */

namespace {

// Turns a property name into a record of the class's sorted table, and reads or writes the
// object's value through that record, by way of the object model or the record's own functions. A
// lookup fills a PropertyReference; a get passes it to the record's get converter, and a set
// passes the host value to the set converter, which comes back through the typed setters. Sets
// share the error context, the count of rejected sets and the process flags, so nested sets must
// restore what they change. Creation builds on this in a fixed order: initial values and defaults,
// activation, the caller's pairs, then the parent.
struct PropMessage {
    const char *identifier;
    const char *text;
};

// The rows are indexed by the numeric value of PropMsg, so they must stand in the order of that
// enumeration. The assertion below catches a missing or extra row but not two rows that have
// changed places.
constexpr PropMessage kPropMessages[] = {
    /* PropertyError */ {"", "%s %s property: '%s'"},
    /* PropertyErrorDetail */ {"", "%s %s property: '%s'\n%s"},
    /* DefaultNotFound */ {"", "default property '%s' not found in list.\n"},
    /* PrintingDeleted */ {"", "Unable to continue printing properties of object which has been deleted"},
    /* NoGetConvert */ {"", "Internal Error: No get_convert_fcn for this data type (should be an assertion)"},
    /* FactoryOnlyOnRoot */ {"", "Factory properties can only be queried on root object"},
    /* FactoryNotSettable */ {"", "Factory properties can only be queried, not set"},
    /* CantResolveType */ {"", "Can't resolve object type in default property '%s'"},
    /* InvalidParent */ {"", "Invalid parent"},
    /* UnitsAfterPosition */
    {"VORMEL:Kodavine:UicontrolUnitsAfterPosition",
     "UICONTROL received a property/value pair for 'Units' after 'Position':\n"
     "         For backwards compatibility, the position will be interpreted in the\n"
     "         new units.  In the next VORMEL release, UICONTROL will interpret\n"
     "         a 'position' value in the default units and any subsequent 'units'\n"
     "         property/value pair will cause the initial position to be translated\n"
     "         into the specified units."},
};
static_assert(sizeof kPropMessages / sizeof kPropMessages[0] == static_cast<size_t>(PropMsg::Count),
              "kPropMessages must have one row per PropMsg");

PropErrorContext g_errorContext{};
PropLookupStats g_lookupStats{};

/* Saves the error context of an enclosing set and puts it back, so a set
 * nested in a set function cannot leave its names behind. */
class ErrorContextScope {
public:
    ErrorContextScope() : saved_(g_errorContext) {}
    ~ErrorContextScope() { g_errorContext = saved_; }
    ErrorContextScope(const ErrorContextScope &) = delete;
    ErrorContextScope &operator=(const ErrorContextScope &) = delete;

private:
    PropErrorContext saved_;
};

struct UtFree {
    void operator()(void *p) const { utFree(p); }
};
using OwnedText = std::unique_ptr<char, UtFree>;

struct ArrayDestroy {
    void operator()(vxArray *a) const { vxDestroyArray(a); }
};
using OwnedArray = std::unique_ptr<vxArray, ArrayDestroy>;

// Does nothing for an object outside a figure or for a figure without a window, so callers need
// not test for either.
void make_figure_window_current(GObject *o) {
    if (GObject *fig = get_parent_figure(o))
        if (WindowPtr w = gf_window(fig)) set_current_Window(w);
}

}  // namespace

const char *propMessageId(PropMsg m) { return kPropMessages[static_cast<int>(m)].identifier; }
const char *propMessageText(PropMsg m) { return kPropMessages[static_cast<int>(m)].text; }

PropErrorContext *prop_ErrorContext() { return &g_errorContext; }
const PropLookupStats &prop_LookupStats() { return g_lookupStats; }

// Returns the previous state so that a caller can put it back and nested users do not clear each
// other's flag. While the flag is up, native_set leaves the Mode property of a value property
// alone.
bool goSetInternalSet(bool on) {
    bool previous = g_kdFlags.internalSet != 0;
    g_kdFlags.internalSet = on ? 1 : 0;
    return previous;
}

/* ============================================================= name search */

namespace {

// Compares just the first length bytes, so 0 means that the name begins with the query, and a
// negative result means that the name sorts before every name that does.
int prefix_compare(const char *name, const char *query, size_t length) {
    ++g_lookupStats.probes;
    return utStrncmpi(name, query, length);
}

}  // namespace

/* The run of names that begin with the query is found whole, by binary
 * search, so the tie-break sees every candidate.  An exact match is the
 * lowest name of the run. */
int SearchPropertyNames(const PropertyNames *names, const char *name, int *first, int *last) {
    ++g_lookupStats.searches;
    if (!names || names->count <= 0) return 0;
    const char *q = name ? name : "";
    const size_t length = std::strlen(q);
    /* Every name that begins with the query shares its first byte. */
    int lo = 0, end = names->count;
    // The index narrows the search to names with the query's folded first byte. An empty query has
    // no first byte and searches the whole table.
    if (names->firstAt && length) {
        const int c = utFoldCase(q[0]);
        lo = names->firstAt[c];
        end = names->firstAt[c + 1];
    }
    int hi = end;
    // Finds the lowest name that does not sort before the query. With Color, XLim, XLimMode, XTick
    // and the query "xl", mid 2 and then mid 1 match and pull hi down to 1, mid 0 is below and
    // lifts lo to 1, so the run starts at XLim.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (prefix_compare(names->names[mid], q, length) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int runFirst = lo;
    // The lower bound is merely the place where a match would stand, so it has to be tested. It
    // equals end when every name in the range sorts before the query.
    if (runFirst >= end || prefix_compare(names->names[runFirst], q, length) != 0) return 0;
    /* The run's first name begins with the query, so it is the query
     * itself when it ends there; and most prefixes begin one name only,
     * which the name after it shows. */
    if (names->names[runFirst][length] == '\0' || runFirst + 1 == end ||
        prefix_compare(names->names[runFirst + 1], q, length) != 0) {
        *first = *last = runFirst;
        return 1;
    }
    // The two names at runFirst and after it are already known to match, so the search for the
    // first name past the run starts behind them. For "xl" in the example above, lo is 3 and hi is
    // 4, XTick sorts higher, and the run ends at 2. When lo already equals end the loop is skipped
    // and the run ends with the last name.
    lo = runFirst + 2;
    hi = end;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (prefix_compare(names->names[mid], q, length) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int runLast = lo - 1;
    *first = runFirst;
    *last = runLast;
    // A result of 2 means several candidates and no exact match. The caller settles it with the
    // visibility of the records, which this search over bare names does not have.
    return 2;
}

namespace {

/* The index of the record the tie-break chooses, or -1. */
int resolve_ambiguous(const ClassPropertyTable *table, int *first, int *last) {
    // Names that are not public are trimmed from both ends of the run, and the narrowed bounds go
    // back to the caller even when no choice is made. One standing between two public names is not
    // trimmed, so such a run stays ambiguous.
    int lo = *first, hi = *last;
    while (hi >= lo && table->records[hi]->visibility != kVisPublic) --hi;
    while (lo <= hi && table->records[lo]->visibility != kVisPublic) ++lo;
    *first = lo;
    *last = hi;
    // No public name is left. Records that are not public can thus be reached by a full name or an
    // unambiguous prefix, but are not chosen from among several candidates.
    if (hi < lo) return -1;
    if (lo == hi) return lo;
    // A property and its Mode companion count as one choice, and the value property wins: "xl"
    // leaves XLim and XLimMode, the first 4 bytes agree and the rest is "Mode", so XLim is taken.
    // This test is case-sensitive, unlike the search.
    if (hi == lo + 1) {
        const char *a = table->records[lo]->name, *b = table->records[hi]->name;
        const size_t n = std::strlen(a);
        if (std::strncmp(a, b, n) == 0 && std::strcmp(b + n, "Mode") == 0) return lo;
    }
    return -1;
}

}  // namespace

PropertyRecord *ResolveAmbiguousProperty(const ClassPropertyTable *table, int *first, int *last) {
    int k = resolve_ambiguous(table, first, last);
    return k < 0 ? nullptr : table->records[k];
}

// Returns 0 for no match, 1 for one record and 2 for an ambiguous name. Both outputs may be null;
// they are cleared first and filled only for a result of 1, so a caller can test the record
// instead of the result.
int FindPropertyByName(const ClassPropertyTable *table, const char *name, PropertyRecord **record, int *position) {
    if (record) *record = nullptr;
    if (position) *position = -1;
    if (!table) return 0;
    int first = -1, last = -1;
    int found = SearchPropertyNames(&table->names, name, &first, &last);
    if (found == 2) {
        int k = resolve_ambiguous(table, &first, &last);
        if (k < 0) return 2;
        first = k;
        found = 1;
    }
    if (found != 1) return found;
    if (record) *record = table->records[first];
    if (position) *position = first;
    return 1;
}

int FindClassProperty(int32_t classId, const char *name, int *position) {
    ClassPropertyTable *table = classMapCache_Get(classId);
    if (!table) return 0;
    return FindPropertyByName(table, name, nullptr, position);
}

/* ======================================================= references, lookup */

namespace {

// The flag tells which allocator owns the reference: the host's temporary list before it is kept,
// the utility heap after. It must therefore be read before the memory is given back.
void propref_Release(PropertyReference *ref) {
    if (ref->onList)
        vxFree(ref);
    else
        utFree(ref);
}

// Taking the reference off the temporary list lets it outlive the command. Clearing the flag makes
// a second keep harmless and changes how the reference is released later.
void propref_Keep(PropertyReference *ref) {
    if (!ref->onList) return;
    vxRemoveFromAllocList(ref);
    ref->onList = 0;
}

}  // namespace

const PropRefOps g_propRefOps = {propref_Release, propref_Keep};

// Fills every field of out whatever the outcome. A false result is not always a failure: a bare
// "Default" or "Factory" class name gives an empty record with a kind and class id that are still
// valid, so callers have to look at kind as well.
bool GO_LookupProperty(GObject *o, const char *name, PropertyReference *out) {
    int32_t classId = -1;
    PropertyRecord *rec = nullptr;
    int position = -1;
    /* Only a name beginning "default" or "factory" can ask for a default. */
    const int lead = name ? utFoldCase(name[0]) : 0;
    // A first letter of d or f is merely a hint. The resolver may still answer kRefValue for an
    // ordinary property name, which then goes through the plain search below.
    int kind = lead == 'd' || lead == 'f' ? defaults_ResolveQuery(o, name, &classId, &rec, &position) : kRefValue;
    if (kind == kRefValue) {
        classId = -1;
        int found = FindPropertyByName(goGetPropertyTable(o), name, &rec, &position);
        if (found == 0)
            prop_Error(proplead::Invalid, goClassName(o), name);
        else if (found == 2)
            prop_Error(proplead::Ambiguous, goClassName(o), name);
        // prop_Error returns when property errors are switched off, so a failed lookup can get
        // this far. It then ends as an empty record, which is what lookup_kept relies on when it
        // probes for a property.
        if (found != 1) rec = nullptr;
    } else if (kind == kResolveNothing) {
        kind = kRefValue;
        classId = -1;
        rec = nullptr;
    }
    out->position = rec ? position : -1;
    out->onList = 1;
    out->ops = &g_propRefOps;
    out->record = rec;
    out->kind = kind;
    out->classId = classId;
    return rec != nullptr;
}

/* ============================================================ typed access */

/* A published record's value travels through the object model (its
 * listeners around a call back into the record with the path flag clear);
 * an unpublished record, or an object without its interface (at the very
 * start and end of its life), takes the record's own functions. */

namespace {

/* Sets through the object model that did not take place, so that a set by
 * host value never reports such a set as done. */
unsigned long g_rejectedSets = 0;

// A null result sends the caller to the record's own functions. Testing the flag here is what
// keeps a call coming back from the object model from entering it again without end.
KDInterface *model_path(const PropertyRecord *rec, GObject *o, bool viaObjectModel) {
    return viaObjectModel && rec && rec->propInfo && o ? ggo_zoi(o) : nullptr;
}

// The record's getter must return a cell of the kind asked for, since the typed callers read one
// member without looking at the tag. Without a record or getter the result is an empty cell of
// that kind.
ValueCell native_get(const PropertyRecord *rec, GObject *o, ValueCell::Kind kind) {
    if (KD_ALWAYS(rec && rec->get)) {
        ValueCell v = rec->get(o, rec);
        KD_ASSERT(v.kind == kind);
        return v;
    }
    ValueCell none{};
    none.kind = kind;
    none.p = nullptr;
    return none;
}

void native_set(const PropertyRecord *rec, GObject *o, const ValueCell &value, int client) {
    if (!KD_ALWAYS(rec && rec->set)) return;
    // Setting a value by hand first writes 0 to its Mode property, through the object model so
    // that listeners on the Mode run too. Internal sets skip this; otherwise applying initial
    // values would change the Mode of every value property they touch.
    if (rec->modeRecord && !g_kdFlags.internalSet) prop_SetIntEx(rec->modeRecord, o, 0, true, client);
    markDatabaseUpdatePending();
    rec->set(o, value, rec);
}


// A running count lets prop_SetFromMatrix compare before and after a conversion, since the typed
// setters return nothing. Refusals of sets made inside that conversion are counted as well.
void count_rejected(bool done) {
    if (!done) ++g_rejectedSets;
}

}  // namespace

// The caller picks the variant that fits the storage kind of the record's type; nothing here
// converts between int, double and pointer.
int32_t prop_GetIntEx(const PropertyRecord *rec, GObject *o, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel)) return zodGetInt(zoi, rec->propInfo, client);
    return native_get(rec, o, ValueCell::Int).i;
}
double prop_GetDoubleEx(const PropertyRecord *rec, GObject *o, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel)) return zodGetDouble(zoi, rec->propInfo, client);
    return native_get(rec, o, ValueCell::Double).d;
}
void *prop_GetPointerEx(const PropertyRecord *rec, GObject *o, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel)) return zodGetPointer(zoi, rec->propInfo, client);
    return native_get(rec, o, ValueCell::Pointer).p;
}
// Hands back a pointer obtained from prop_GetPointerEx, so the path flag and client word should be
// those used for the get. On the native path a record without a release function needs nothing
// done.
void prop_ReleasePointerEx(const PropertyRecord *rec, GObject *o, void *p, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel)) {
        zoiRelease(zoi, rec->propInfo, p, client);
        return;
    }
    if (rec && rec->release) rec->release(p, rec, o);
}
// A refusal by the object model is not returned to the caller; it only raises the rejected count.
// The native path has no such answer and counts nothing.
void prop_SetIntEx(const PropertyRecord *rec, GObject *o, int32_t v, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel))
        count_rejected(zodSetInt(zoi, v, rec->propInfo, client));
    else
        native_set(rec, o, int_cell(v), client);
}
void prop_SetDoubleEx(const PropertyRecord *rec, GObject *o, double v, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel))
        count_rejected(zodSetDouble(zoi, v, rec->propInfo, client));
    else
        native_set(rec, o, double_cell(v), client);
}
void prop_SetPointerEx(const PropertyRecord *rec, GObject *o, void *p, bool viaObjectModel, int client) {
    if (KDInterface *zoi = model_path(rec, o, viaObjectModel))
        count_rejected(zodSetPointer(zoi, p, rec->propInfo, client));
    else
        native_set(rec, o, pointer_cell(p), client);
}

// The short forms take the object-model path whenever the record is published. They read rec
// before any check, so the record must not be null here, while the Ex forms do test it.
int32_t prop_GetInt(const PropertyRecord *rec, GObject *o) { return prop_GetIntEx(rec, o, rec->propInfo, 0); }
double prop_GetDouble(const PropertyRecord *rec, GObject *o) { return prop_GetDoubleEx(rec, o, rec->propInfo, 0); }
void *prop_GetPointer(const PropertyRecord *rec, GObject *o) { return prop_GetPointerEx(rec, o, rec->propInfo, 0); }
void prop_ReleasePointer(const PropertyRecord *rec, GObject *o, void *p) {
    prop_ReleasePointerEx(rec, o, p, rec->propInfo, 0);
}
void prop_SetInt(const PropertyRecord *rec, GObject *o, int32_t v) { prop_SetIntEx(rec, o, v, rec->propInfo, 0); }
void prop_SetDouble(const PropertyRecord *rec, GObject *o, double v) {
    prop_SetDoubleEx(rec, o, v, rec->propInfo, 0);
}
void prop_SetPointer(const PropertyRecord *rec, GObject *o, void *p) {
    prop_SetPointerEx(rec, o, p, rec->propInfo, 0);
}

/* ================================================= get and set by host value */

vxArray *prop_GetMatrix(GObject *o, const PropertyRecord *rec) {
    if (!rec->get) {
        prop_Error(proplead::ReadDenied, goClassName(o), rec->name);
        return nullptr;
    }
    PropGetConvertFcn convert = prop_get_convert_fcn(rec);
    if (!convert) {
        vxWarningMsgTxt("%s", propMessageText(PropMsg::NoGetConvert));
        return nullptr;
    }
    make_figure_window_current(o);
    prop_WarnObsolete(hoGetClass(o), rec);
    // The null value tells the converter to read from the object. The caller receives a new host
    // array.
    return convert(rec, o, 0, nullptr, rec->enums);
}

void prop_PrintPossibleValues(int32_t classId, const PropertyRecord *rec, char quote) {
    if (PropPrintValuesFcn print = prop_ValuesFcn(rec)) {
        print(0, rec);
        utPrintf("\n");
        return;
    }
    const bool an = classId == IMAGE_object || classId == AXES_object;
    utPrintf("%s %s's %c%s%c property does not have a fixed set of property values.\n", an ? "An" : "A",
             utGetClassName(classId), quote, rec->name, quote);
}

/* "default", "factory" and "remove" name a default, the factory value or
 * the removal of a default; a backslash before one of them makes it a
 * plain word.  The comparison is exact and case-sensitive. */
ValueWord prop_ValueWord(const char *text) {
    if (!text) return ValueWord::None;
    if (std::strcmp(text, "default") == 0) return ValueWord::Default;
    if (std::strcmp(text, "factory") == 0) return ValueWord::Factory;
    if (std::strcmp(text, "remove") == 0) return ValueWord::Remove;
    // The backslash is special only before these three words: "\default" stands for the plain text
    // "default", while "\red" is no value word and keeps its backslash.
    if (text[0] == '\\' &&
        (std::strcmp(text + 1, "default") == 0 || std::strcmp(text + 1, "factory") == 0 ||
         std::strcmp(text + 1, "remove") == 0))
        return ValueWord::Escaped;
    return ValueWord::None;
}

// Returns 0 when the value was set or there was nothing to do, 1 when the request was refused
// before conversion, and otherwise the converter's status. With property errors on, a refusal
// raises instead of returning.
int prop_SetFromMatrix(GObject *o, PropertyReference *ref, const vxArray *value) {
    PropertyRecord *rec = ref ? ref->record : nullptr;
    if (!KD_ALWAYS(rec)) return 1;
    const int32_t classId = hoGetClass(o);
    const char *className = goClassName(o);
    if (!rec->set || !(rec->flags & kPropSettable)) {
        prop_Error(proplead::ReadOnly, className, rec->name);
        return 1;
    }
    // No value means a query for the possible values, which prints them and counts as success. The
    // read-only test comes first, so the query is refused for properties that cannot be set.
    if (!value) {
        prop_PrintPossibleValues(classId, rec, '"');
        return 0;
    }
    const ClassPropertyTable *table = goGetPropertyTable(o);
    // Marks exist while initial values or defaults are being applied. A marked property is skipped
    // and reported as done, so the first value to reach a property wins and a later default cannot
    // overwrite it.
    const bool marked = o->propertyMarks && table && ref->position >= 0 && ref->position < table->count;
    if (marked && o->propertyMarks[ref->position]) return 0;

    /* One owner each for the string and the replacement value, so that a
     * failure reported quietly (property errors off) frees them once. */
    OwnedText text;
    OwnedArray replacement;
    // The caller keeps ownership of value. This pointer moves to the replacement when a value word
    // is resolved, and is not freed itself.
    const vxArray *given = value;
    if (vxIsChar(value)) {
        text.reset(Matrix_to_string(value));
        const ValueWord word = prop_ValueWord(text.get());
        switch (word) {
        case ValueWord::Default:
        case ValueWord::Remove:
            // The search starts at the list above the object's own, because the defaults an object
            // stores do not apply to itself. Removing a value from an object comes to the same
            // thing as asking for its default.
            replacement.reset(prop_GetDefaultMatrix(classId, rec, defaults_ParentList(ggo_defaults(o))));
            break;
        case ValueWord::Factory:
            // A null list skips every stored default and leaves the factory value.
            replacement.reset(prop_GetDefaultMatrix(classId, rec, nullptr));
            break;
        case ValueWord::Escaped:
            replacement.reset(vxCreateString(text.get() + 1));
            break;
        case ValueWord::None:
            break;
        }
        if (word != ValueWord::None) {
            if (!replacement) {
                prop_Error(proplead::BadValue, className, rec->name);
                return 1;
            }
            given = replacement.get();
        }
    }

    make_figure_window_current(o);
    prop_WarnObsolete(classId, rec);

    ErrorContextScope scope;
    // Converters that raise through prop_ErrorWithDetail take the lead, class and property from
    // here, so it must be filled before the conversion. The scope object above puts the enclosing
    // set's context back on every way out.
    g_errorContext = PropErrorContext{proplead::BadValue, className, rec->name};
    PropSetConvertFcn convert = prop_set_convert_fcn(rec);
    // Taken before the conversion, because the object may be gone afterwards and its memory must
    // not be read to find out.
    const double handle = hoGetHandle(o);
    const unsigned long rejectedBefore = g_rejectedSets;
    int status = convert ? convert(given, o, rec, nullptr, rec->name, rec->enums) : kConvertRejected;
    /* A set the object model refused quietly (property errors off) did not
     * happen: never report it as done. */
    if (status == kConvertDone && g_rejectedSets != rejectedBefore) status = kConvertRejected;
    if (status == kConvertDone) {
        /* A set function or listener may have deleted the object. */
        if (marked && handle2gobject(handle) == o) o->propertyMarks[ref->position] = 1;
    } else {
        // The message is built from the context and not from the local names, so a lead changed
        // through prop_ErrorContext during the conversion is the one reported.
        const PropErrorContext ctx = g_errorContext;
        prop_Error(ctx.lead, ctx.className, ctx.propertyName);
    }
    return status;
}

/* ==================================================== values of references */

vxArray *object_GetPropertyValue(GObject *o, PropertyReference *ref) {
    // A null reference asks for every listed property of the object as one structure.
    if (!ref) return object_GetAllProperties(o, false);
    switch (ref->kind) {
    case kRefValue:
        return ref->record ? prop_GetMatrix(o, ref->record) : nullptr;
    case kRefDefault:
        // The search begins with the object's own list, since the question is what this object
        // would pass on. prop_SetFromMatrix starts one list higher, as it wants the value for the
        // object itself.
        if (ref->record) return prop_GetDefaultMatrix(ref->classId, ref->record, ggo_defaults(o));
        {
            vxArray *out = nullptr;
            listDefaultValues(ggo_defaults(o), ref->classId, &out, false);
            return out;
        }
    case kRefFactory:
        if (ref->record) return prop_GetDefaultMatrix(ref->classId, ref->record, nullptr);
        {
            vxArray *out = nullptr;
            listFactoryValues(ref->classId, &out, false);
            return out;
        }
    default:
        return nullptr;
    }
}

// With settableOnly set, the fields hold the possible words of each settable property and no
// getter runs; otherwise they hold current values. Public and override records are listed at all
// times, the other visibilities only when the root does not hide undocumented properties.
vxArray *object_GetAllProperties(GObject *o, bool settableOnly) {
    const ClassPropertyTable *table = goGetPropertyTable(o);
    const bool hide = get_root_HideUndocumented();
    std::unique_ptr<NameValueSet, void (*)(NameValueSet *)> set(nameValueSet_New(), nameValueSet_Free);
    for (int i = 0; table && i < table->count; ++i) {
        const PropertyRecord *rec = table->records[i];
        if (!(rec->visibility == kVisPublic || rec->visibility == kVisOverride || !hide)) continue;
        if (settableOnly && !(rec->flags & kPropSettable)) continue;
        vxArray *value;
        if (settableOnly)
            value = EnumValuesCell(rec);
        else if (rec->get)
            value = prop_GetMatrix(o, rec);
        else
            value = nullptr;
        // A property without a getter, or whose read gave null, still gets a field, holding a
        // 0-by-0 matrix.
        nameValueSet_Add(set.get(), rec->name, value ? value : vxCreateDoubleMatrix(0, 0, vxREAL));
    }
    return nameValueSetToStruct(set.get());
}

// A property without an enumeration gives a 0-by-0 cell. One whose words are all hidden gives a
// 0-by-1 cell, so the two cases can be told apart by size.
vxArray *EnumValuesCell(const PropertyRecord *rec) {
    const EnumStrs *enums = rec ? rec->enums : nullptr;
    if (!enums || enums->count <= 0) return vxCreateCellMatrix(0, 0);
    const bool hide = get_root_HideUndocumented();
    std::vector<const char *> words;
    for (int k = 0; k < enums->count; ++k) {
        const EnumStrsItem &item = enums->items[k];
        if (hide && item.status != utENUM_SHOWN) continue;
        words.push_back(item.name);
    }
    vxArray *cell = vxCreateCellMatrix(words.size(), 1);
    for (size_t k = 0; k < words.size(); ++k) vxSetCell(cell, k, vxCreateString(words[k]));
    return cell;
}

// Returns 1 for a handle that names no live object and 0 once the set has returned. The redraw
// state is restored by a destructor, so a set that raises does not leave it changed.
int gsDoVexSet(double handle, const char *name, const vxArray *value) {
    GObject *o = handle2gobject(handle);
    if (!o) return 1;
    struct RedrawState {
        int saved = goSaveRedrawState();
        ~RedrawState() { goRestoreRedrawState(saved); }
    } state;
    make_figure_window_current(o);
    GO_Set(o, name, value);
    return 0;
}

/* ============================================== creation from arguments */

namespace {

/* By class id; kept for the process's life, never destroyed, so the kept
 * references stay reachable to the end. */
std::vector<PropertyReference *> &parent_refs() {
    static auto *refs = new std::vector<PropertyReference *>;
    return *refs;
}
vxArray *g_defaultParentArray = nullptr; /* 1-by-1, off the temporary list */

/* A kept reference of the name on the object, or null when the class has
 * no such property. */
PropertyReference *lookup_kept(GObject *o, const char *name) {
    // Property errors are switched off so that a class without the property gives null instead of
    // raising. The previous state is restored on both the normal and the throwing path, as the
    // flag is process-wide.
    bool previous = goSetPropertyErrorsEnabled(false);
    PropertyReference *ref = nullptr;
    try {
        hoLookupProperty(o, name, &ref);
    } catch (...) {
        goSetPropertyErrorsEnabled(previous);
        throw;
    }
    goSetPropertyErrorsEnabled(previous);
    if (ref && !ref->record) {
        hoReleasePropRef(ref);
        ref = nullptr;
    }
    if (ref) hoKeepPropRef(ref);
    return ref;
}

/* Swaps the first pair of the later record with the last pair of the
 * earlier one standing before it; true when they were swapped. */
bool swap_pair_before(PropertyReference **refs, const vxArray **values, int pairs, const PropertyRecord *later,
                      const PropertyRecord *earlier) {
    // Finds the first pair of later, then the nearest pair of earlier in front of it. For
    // Position, Color, Units the indexes are 2 and 0, and the swap gives Units, Color, Position.
    // Values move with their references, and pairs between the two stay put.
    int at = -1;
    for (int p = 0; p < pairs && at < 0; ++p)
        if (refs[p] && refs[p]->record == later) at = p;
    if (at < 0) return false;
    int before = -1;
    for (int p = 0; p < at; ++p)
        if (refs[p] && refs[p]->record == earlier) before = p;
    if (before < 0) return false;
    std::swap(refs[at], refs[before]);
    std::swap(values[at], values[before]);
    return true;
}

// Accepts a real double scalar whose handle names a live object; anything else gives null, which
// the creation code reports as an invalid parent.
GObject *parent_of_value(const vxArray *value) {
    if (!value || !vxIsDouble(value) || vxGetNumberOfElements(value) != 1 || vxIsComplex(value)) return nullptr;
    return handle2gobject(vxGetPr(value)[0]);
}

bool takes_no_creation_defaults(GObject *o) {
    return bean_IsJavaCreated(o) || zodIsProxyObject(o);
}

// Runs after the parent has been set, since the check concerns the figure the object belongs to. A
// handle that names no live context menu is passed over.
void check_menu_of(GObject *o) {
    GObject *menu = handle2gobject(ggo_uicontextmenu(o));
    if (menu && hoGetClass(menu) == UICONTEXTMENU_object) check_uicontextmenu_figure(o, menu);
}

}  // namespace

// The first object of a class to get here does the lookup, and later ones share the kept
// reference. A class without a Parent property leaves null in its slot and is looked up again on
// the next call.
PropertyReference *goGetParentPropRef(GObject *o) {
    const int32_t c = hoGetClass(o);
    if (c < 0) return nullptr;
    std::vector<PropertyReference *> &refs = parent_refs();
    if (static_cast<size_t>(c) >= refs.size()) refs.resize(static_cast<size_t>(c) + 1, nullptr);
    if (!refs[c]) refs[c] = lookup_kept(o, "parent");
    return refs[c];
}

void goClearParentPropRef(int32_t classId) {
    std::vector<PropertyReference *> &refs = parent_refs();
    if (classId < 0 || static_cast<size_t>(classId) >= refs.size()) return;
    /* The kept reference is the cache's own; it names a record of the class
     * going away. */
    vxFree(refs[classId]);
    refs[classId] = nullptr;
}

// The references are looked up on the first object passed in and kept in statics for later calls,
// so the function must be called with uicontrol objects only. The warning appears only when a swap
// took place.
void uicontrol_ReorderUnitsPosition(GObject *o, PropertyReference **refs, const vxArray **values, int pairs) {
    static PropertyReference *units = nullptr, *position = nullptr;
    if (!units) units = lookup_kept(o, "Units");
    if (!position) position = lookup_kept(o, "Position");
    if (!units || !position) return;
    if (swap_pair_before(refs, values, pairs, units->record, position->record))
        vxWarningMsgIdAndTxt(propMessageId(PropMsg::UnitsAfterPosition), "%s",
                             propMessageText(PropMsg::UnitsAfterPosition));
}

void goOrderPaperArgs(GObject *o, PropertyReference **refs, const vxArray **values, int pairs) {
    static PropertyReference *units = nullptr, *position = nullptr;
    if (!units) units = lookup_kept(o, "PaperUnits");
    if (!position) position = lookup_kept(o, "PaperPosition");
    if (!units || !position) return;
    swap_pair_before(refs, values, pairs, units->record, position->record);
}

// Returns how many arguments stand before the property/value pairs: with 5 arguments of which 4
// belong to pairs, the result is 1. Either output may be null.
int goCountLeadingArgs(int nargs, const vxArray **args, int *first, int *pairs) {
    int propArgs = 0, firstProp = nargs;
    int n = goFindPropValueArgs(nargs, args, &propArgs, &firstProp);
    if (first) *first = firstProp;
    if (pairs) *pairs = n;
    return nargs - propArgs;
}

bool CreateObjectsWithArgs(GObject **objects, int count, int nargs, const vxArray **args,
                           GObject *(*defaultParent)(GObject *), GObject *defaultParentArg,
                           void (*perObject)(GObject *, void *), void *perObjectArg, bool notify) {
    if (count <= 0) return false;
    PropertyReference **refs = nullptr;
    const vxArray **values = nullptr;
    // Both arrays hold one row of m pairs per object, so pair p of object o is at p + o * m; with
    // m = 3, pair 2 of object 1 is at index 5.
    const int m = goParsePropValueArgs(objects, count, args, nargs, &refs, &values);
    struct Pairs {
        PropertyReference **refs;
        const vxArray **values;
        int pairs, objects;
        ~Pairs() {
            // Releases the references from last to first and frees both arrays, also when a later
            // step raises. The value arrays themselves are not destroyed, since they belong to the
            // caller.
            for (int o = objects - 1; refs && o >= 0; --o)
                for (int p = pairs - 1; p >= 0; --p) hoReleasePropRef(refs[p + o * pairs]);
            vxFree(refs);
            vxFree(values);
        }
    } owned{refs, values, m, count};

    /* Parent goes last, the Parent pairs keeping their order among
     * themselves: every other property is then set on an object that is
     * not yet in its final place. */
    PropertyReference *parentRef = goGetParentPropRef(objects[0]);
    const PropertyRecord *parentRec = parentRef ? parentRef->record : nullptr;
    std::vector<int> order;
    int parentPairs = 0;
    // The order is worked out on the first object's row and applied to every row, which requires
    // objects of one class. Pairs of Parent, Color, Parent, Tag give the order 1, 3, 0, 2.
    for (int p = 0; p < m; ++p)
        if (!(parentRec && refs[p] && refs[p]->record == parentRec)) order.push_back(p);
    for (int p = 0; p < m; ++p)
        if (parentRec && refs[p] && refs[p]->record == parentRec) order.push_back(p), ++parentPairs;
    if (parentPairs) {
        std::vector<PropertyReference *> r(static_cast<size_t>(m));
        std::vector<const vxArray *> v(static_cast<size_t>(m));
        for (int o = 0; o < count; ++o) {
            for (int p = 0; p < m; ++p) r[p] = refs[order[p] + o * m], v[p] = values[order[p] + o * m];
            for (int p = 0; p < m; ++p) refs[p + o * m] = r[p], values[p + o * m] = v[p];
        }
    }
    const bool hadParent = parentPairs > 0;

    GObject *fallbackParent = nullptr;
    if (!hadParent && defaultParent) {
        fallbackParent = defaultParent(defaultParentArg);
        if (fallbackParent) {
            if (!g_defaultParentArray) {
                g_defaultParentArray = vxCreateDoubleMatrix(1, 1, vxREAL);
                // Taken off the temporary list because the array is reused by later creations;
                // only the handle inside it changes.
                vxSetArrayScope(g_defaultParentArray, 0);
            }
            vxGetPr(g_defaultParentArray)[0] = hoGetHandle(fallbackParent);
        }
    }

    for (int i = 0; i < count; ++i) {
        GObject *o = objects[i];
        if (takes_no_creation_defaults(o)) continue;
        {
            // Mode 0 marks the records without an initial value, so the defaults below pass them
            // by. The scope ends before the caller's pairs are set; marks still in place would
            // make those sets do nothing.
            PropMarksScope marks(o, 0);
            GObject *parent = fallbackParent;
            if (hadParent) {
                // After the reordering the last pair of the row is a Parent pair, so when several
                // are given the last one decides where the defaults come from.
                parent = parent_of_value(values[(m - 1) + i * m]);
                if (!parent) vxErrMsgTxt("%s", propMessageText(PropMsg::InvalidParent));
            }
            if (parent) {
                // The parent's defaults are applied first, then the object's own list is linked to
                // the parent's, so that later queries carry on upwards from it. Objects that can
                // have children and leaves are linked by different functions.
                defaults_ApplyToObject(o, ggo_defaults(parent));
                if (ggo_has_children(o))
                    defaults_SetParent(ggo_defaults(o), ggo_defaults(parent));
                else
                    defaults_SetParentOfLeaf(ggo_defaults(o), ggo_defaults(parent));
            } else {
                // Without a parent there is no list to inherit from, so initial values are applied
                // directly. The internal-set flag keeps them from writing to Mode properties, and
                // the destructor restores it even if a set raises.
                struct InternalSet {
                    bool previous = goSetInternalSet(true);
                    ~InternalSet() { goSetInternalSet(previous); }
                } internal;
                goApplyInitialValues(o, 0);
            }
        }
        if (perObject) perObject(o, perObjectArg);
    }

    // Interfaces are made alive after the defaults and before the caller's pairs. One that is
    // already alive is left as it is.
    if (notify) {
        for (int i = 0; i < count; ++i) {
            KDInterface *zoi = ggo_zoi(objects[i]);
            if (zoi && zoi->getState() < ZO_STATE_ALIVE) zoiActivate(zoi);
        }
    }

    // The reordering functions look at a single row of pairs, so they run only when one object is
    // being made. They must come before the pairs are set, as they work by changing the order.
    if (count == 1) {
        if (hoGetClass(objects[0]) == UICONTROL_object) uicontrol_ReorderUnitsPosition(objects[0], refs, values, m);
        if (hoGetClass(objects[0]) == FIGURE_object) goOrderPaperArgs(objects[0], refs, values, m);
    }

    goSetPropertiesTrapped(objects, count, refs, values, m);

    if (hadParent) {
        for (int i = 0; i < count; ++i) check_menu_of(objects[i]);
    } else if (fallbackParent && parentRef) {
        // The fallback parent is set after the caller's pairs, in keeping with the rule that
        // Parent goes last. A class without a Parent property has no reference and is skipped.
        for (int i = 0; i < count; ++i) {
            prop_SetFromMatrix(objects[i], parentRef, g_defaultParentArray);
            check_menu_of(objects[i]);
        }
    }
    return hadParent;
}

bool goApplyCreateArgs(GObject **objects, int count, int nargs, const vxArray **args,
                       GObject *(*defaultParent)(GObject *), GObject *defaultParentArg) {
    return CreateObjectsWithArgs(objects, count, nargs, args, defaultParent, defaultParentArg, nullptr, nullptr, true);
}

/* kd_property_api.cpp — the typed property exports: one resolution of a
 * name or map index, one generic get and one generic set, and thin typed
 * forwards for each family.
 *
 * Divisions: resolution; generic get and set; by object and name; by
 * handle; by map index; variable-argument sets.
 */
#include "core/kd_property_api.h"

#include <memory>

#include "core/defaults.h"
#include "core/generic_ops.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "ut.h"

/* ============================================================= resolution */

namespace {

/* What a name or index names on an object. */
struct ResolvedName {
    PropertyRecord *record = nullptr;
    int kind = kRefValue;  /* kRefValue, kRefDefault or kRefFactory */
    int32_t classId = -1;  /* the class named after a prefix */
};

constexpr size_t kPrefixLength = 7; /* "Default", "Factory" */

/* Quietly resolves a name: never reports, and only graphics classes can
 * be named after a prefix (their tables are what defaults are kept by). */
bool prop_ResolveName(GObject *o, const char *name, ResolvedName *out) {
    if (!o || !name || !*name) return false;
    if (utStrncmpi(name, "factory", kPrefixLength) == 0 || utStrncmpi(name, "default", kPrefixLength) == 0) {
        const bool factory = utStrncmpi(name, "factory", kPrefixLength) == 0;
        const char *classPart = name + kPrefixLength;
        const int32_t classId = ClassIdFromName(classPart);
        if (classId < 0 || GObject_class < 0 || !utInstanceOf(classId, GObject_class)) return false;
        const char *propertyPart = match_prefix_nocase(utGetClassName(classId), classPart);
        if (!propertyPart || !*propertyPart) return false;
        PropertyRecord *rec = nullptr;
        if (FindPropertyByName(classMapCache_Get(classId), propertyPart, &rec, nullptr) != 1) return false;
        *out = ResolvedName{rec, factory ? kRefFactory : kRefDefault, classId};
        return true;
    }
    PropertyRecord *rec = nullptr;
    if (FindPropertyByName(goGetPropertyTable(o), name, &rec, nullptr) != 1) return false;
    *out = ResolvedName{rec, kRefValue, -1};
    return true;
}

/* The record a map index names on the object, or null when unmapped.  A
 * map numbers positions of its own class's table, so any other class's
 * object has nothing mapped. */
PropertyRecord *prop_MappedRecord(GObject *o, const PropertyMap *map, int index) {
    const ClassPropertyTable *table = o ? goGetPropertyTable(o) : nullptr;
    if (!table || !map || propertyMapClassNum(map) != hoGetClass(o)) return nullptr;
    if (index < 0 || index >= table->count) return nullptr;
    const int position = propertyMapClassIndex(map, index);
    if (position < 0 || position >= table->count) return nullptr;
    return table->records[position];
}

/* ================================================== generic get and set */

ValueCell::Kind stored_kind(const PropertyRecord *rec) {
    return static_cast<ValueCell::Kind>(prop_StorageKind(rec));
}

/* Numbers convert between int and double; pointers stand alone. */
bool kinds_meet(ValueCell::Kind a, ValueCell::Kind b) {
    return (a == ValueCell::Pointer) == (b == ValueCell::Pointer);
}

ValueCell cell_of_kind(const ValueCell &v, ValueCell::Kind kind) {
    ValueCell out{};
    out.kind = kind;
    switch (kind) {
    case ValueCell::Int: out.i = v.kind == ValueCell::Double ? utDbl2Int(v.d) : v.i; break;
    case ValueCell::Double: out.d = v.kind == ValueCell::Int ? static_cast<double>(v.i) : v.d; break;
    case ValueCell::Pointer: out.p = v.p; break;
    }
    return out;
}


/* Reads the object's value through the record, in its storage kind. */
ValueCell read_record(const PropertyRecord *rec, GObject *o) {
    const bool viaObjectModel = rec->propInfo != nullptr;
    switch (stored_kind(rec)) {
    case ValueCell::Int: return int_cell(prop_GetIntEx(rec, o, viaObjectModel, 1));
    case ValueCell::Double: return double_cell(prop_GetDoubleEx(rec, o, viaObjectModel, 1));
    default: return pointer_cell(prop_GetPointerEx(rec, o, viaObjectModel, 1));
    }
}

/* Sets through the record; v is in the record's storage kind. */
void write_record(const PropertyRecord *rec, GObject *o, const ValueCell &v) {
    if (!rec->set) return;
    const bool viaObjectModel = rec->propInfo != nullptr;
    switch (v.kind) {
    case ValueCell::Int: prop_SetIntEx(rec, o, v.i, viaObjectModel, 1); break;
    case ValueCell::Double: prop_SetDoubleEx(rec, o, v.d, viaObjectModel, 1); break;
    case ValueCell::Pointer: prop_SetPointerEx(rec, o, v.p, viaObjectModel, 1); break;
    }
}

/* Stores an own default of the object under the full default name; the
 * defaults take a pointer value over. */
void store_own_default(GObject *o, const ResolvedName &r, const ValueCell &v) {
    std::unique_ptr<char, void (*)(void *)> name(defaults_MakeName(utGetClassName(r.classId), r.record->name),
                                                 utFree);
    switch (v.kind) {
    case ValueCell::Int: defaults_SetInt(name.get(), v.i, ggo_defaults(o)); break;
    case ValueCell::Double: defaults_SetDouble(name.get(), v.d, ggo_defaults(o)); break;
    case ValueCell::Pointer: defaults_SetPointer(name.get(), v.p, ggo_defaults(o)); break;
    }
}

/* The one set of the name families; the value is converted to the
 * record's storage kind, or dropped when it cannot be. */
void api_set(GObject *o, const ResolvedName &r, const ValueCell &given) {
    const ValueCell::Kind kind = stored_kind(r.record);
    if (!kinds_meet(kind, given.kind)) return;
    const ValueCell v = cell_of_kind(given, kind);
    switch (r.kind) {
    case kRefValue: write_record(r.record, o, v); break;
    case kRefDefault: store_own_default(o, r, v); break;
    default: break; /* factory values are only read */
    }
}

void api_set_name(GObject *o, const char *name, const ValueCell &given) {
    ResolvedName r;
    if (prop_ResolveName(o, name, &r)) api_set(o, r, given);
}

/* The one get of the name families: false when nothing is found, or the
 * property's values are of the other kind (then nothing is read, so no
 * pointer is left unreleased). */
bool api_get(GObject *o, const char *name, ValueCell::Kind want, ValueCell *out) {
    ResolvedName r;
    if (!prop_ResolveName(o, name, &r) || !kinds_meet(stored_kind(r.record), want)) return false;
    ValueCell v;
    switch (r.kind) {
    case kRefValue:
        if (!r.record->get) return false;
        v = read_record(r.record, o);
        break;
    case kRefDefault:
        if (const ValueCell *node = defaults_FindInChain(r.classId, r.record, ggo_defaults(o))) {
            v = *node;
            break;
        }
        [[fallthrough]];
    default: {
        auto slot = prop_DefaultSlotFcn(r.record);
        if (!slot) return false;
        v = *slot(r.record);
        break;
    }
    }
    *out = cell_of_kind(v, want);
    return true;
}

/* The same for map indices: no defaults, no factory values. */
bool api_get_mapped(GObject *o, const PropertyMap *map, int index, ValueCell::Kind want, ValueCell *out) {
    const PropertyRecord *rec = prop_MappedRecord(o, map, index);
    if (!rec || !rec->get || !kinds_meet(stored_kind(rec), want)) return false;
    *out = cell_of_kind(read_record(rec, o), want);
    return true;
}

void api_set_mapped(GObject *o, const PropertyMap *map, int index, const ValueCell &given) {
    const PropertyRecord *rec = prop_MappedRecord(o, map, index);
    if (!rec || !kinds_meet(stored_kind(rec), given.kind)) return;
    write_record(rec, o, cell_of_kind(given, stored_kind(rec)));
}

/* Reads one variable argument in the C type of the kind. */
ValueCell next_value(va_list &ap, ValueCell::Kind kind) {
    switch (kind) {
    case ValueCell::Int: return int_cell(va_arg(ap, int32_t));
    case ValueCell::Double: return double_cell(va_arg(ap, double));
    default: return pointer_cell(va_arg(ap, void *));
    }
}

/* One redraw for the sets of a batch; a set that throws still lowers the
 * erase-pending flag, and an object deleted by a set is not redrawn. */
class RedrawBatch {
public:
    explicit RedrawBatch(GObject *o) : o_(o), handle_(hoGetHandle(o)) { goBeginRedrawBatch(); }
    ~RedrawBatch() {
        if (finished_) return;
        g_kdFlags.erasePending = 0;
    }
    bool objectAlive() const { return handle2gobject(handle_) == o_; }
    void finish() {
        finished_ = true;
        if (objectAlive())
            goEndRedrawBatch(o_);
        else
            g_kdFlags.erasePending = 0;
    }
    RedrawBatch(const RedrawBatch &) = delete;
    RedrawBatch &operator=(const RedrawBatch &) = delete;

private:
    GObject *o_;
    double handle_;
    bool finished_ = false;
};

}  // namespace

/* ====================================================== by object and name */

int goSetInt(GObject *o, const char *name, int32_t value) {
    api_set_name(o, name, int_cell(value));
    return 0;
}
int goSetDouble(GObject *o, const char *name, double value) {
    api_set_name(o, name, double_cell(value));
    return 0;
}
int goSetHandle(GObject *o, const char *name, double handle) { return goSetDouble(o, name, handle); }
int goSetPointer(GObject *o, const char *name, void *value) {
    api_set_name(o, name, pointer_cell(value));
    return 0;
}

int32_t goGetInt(GObject *o, const char *name) {
    ValueCell v;
    return api_get(o, name, ValueCell::Int, &v) ? v.i : 0;
}
double goGetDouble(GObject *o, const char *name) {
    ValueCell v;
    return api_get(o, name, ValueCell::Double, &v) ? v.d : 0.0;
}
/* 0.0 would be the root: "nothing" must not name an object. */
double goGetHandle(GObject *o, const char *name) {
    ValueCell v;
    return api_get(o, name, ValueCell::Double, &v) ? v.d : -1.0;
}
void *goGetPointer(GObject *o, const char *name) {
    ValueCell v;
    return api_get(o, name, ValueCell::Pointer, &v) ? v.p : nullptr;
}

void goReleasePointer(GObject *o, const char *name, void *value) {
    ResolvedName r;
    if (!prop_ResolveName(o, name, &r) || r.kind != kRefValue) return;
    if (stored_kind(r.record) == ValueCell::Pointer) prop_ReleasePointer(r.record, o, value);
}

void *goCopyPointer(GObject *o, const char *name, const void *value) {
    ResolvedName r;
    if (!prop_ResolveName(o, name, &r)) return nullptr;
    auto copy = prop_CopyFcn(r.record);
    return copy ? copy(value, r.record) : nullptr;
}

bool goHasProperty(GObject *o, const char *name) {
    ResolvedName r;
    return prop_ResolveName(o, name, &r);
}

/* =============================================================== by handle */

int hSetInt(double handle, const char *name, int32_t value) { return goSetInt(handle2gobject(handle), name, value); }
int hSetDouble(double handle, const char *name, double value) {
    return goSetDouble(handle2gobject(handle), name, value);
}
int hSetHandle(double handle, const char *name, double value) {
    return goSetHandle(handle2gobject(handle), name, value);
}
int hSetPointer(double handle, const char *name, void *value) {
    return goSetPointer(handle2gobject(handle), name, value);
}
int32_t hGetInt(double handle, const char *name) { return goGetInt(handle2gobject(handle), name); }
double hGetDouble(double handle, const char *name) { return goGetDouble(handle2gobject(handle), name); }
double hGetHandle(double handle, const char *name) { return goGetHandle(handle2gobject(handle), name); }
void *hGetPointer(double handle, const char *name) { return goGetPointer(handle2gobject(handle), name); }
void hReleasePointer(double handle, const char *name, void *value) {
    goReleasePointer(handle2gobject(handle), name, value);
}
bool hHasProperty(double handle, const char *name) { return goHasProperty(handle2gobject(handle), name); }

/* ============================================================ by map index */

int pmoSetInt(GObject *o, const PropertyMap *map, int index, int32_t value) {
    api_set_mapped(o, map, index, int_cell(value));
    return 0;
}
int pmoSetDouble(GObject *o, const PropertyMap *map, int index, double value) {
    api_set_mapped(o, map, index, double_cell(value));
    return 0;
}
int pmoSetHandle(GObject *o, const PropertyMap *map, int index, double handle) {
    return pmoSetDouble(o, map, index, handle);
}
int pmoSetPointer(GObject *o, const PropertyMap *map, int index, void *value) {
    api_set_mapped(o, map, index, pointer_cell(value));
    return 0;
}
int32_t pmoGetInt(GObject *o, const PropertyMap *map, int index) {
    ValueCell v;
    return api_get_mapped(o, map, index, ValueCell::Int, &v) ? v.i : 0;
}
double pmoGetDouble(GObject *o, const PropertyMap *map, int index) {
    ValueCell v;
    return api_get_mapped(o, map, index, ValueCell::Double, &v) ? v.d : 0.0;
}
double pmoGetHandle(GObject *o, const PropertyMap *map, int index) {
    ValueCell v;
    return api_get_mapped(o, map, index, ValueCell::Double, &v) ? v.d : -1.0;
}
void *pmoGetPointer(GObject *o, const PropertyMap *map, int index) {
    ValueCell v;
    return api_get_mapped(o, map, index, ValueCell::Pointer, &v) ? v.p : nullptr;
}
void pmoReleasePointer(GObject *o, const PropertyMap *map, int index, void *value) {
    const PropertyRecord *rec = prop_MappedRecord(o, map, index);
    if (rec && stored_kind(rec) == ValueCell::Pointer) prop_ReleasePointerEx(rec, o, value, rec->propInfo, 1);
}

int pmSetInt(double handle, const PropertyMap *map, int index, int32_t value) {
    return pmoSetInt(handle2gobject(handle), map, index, value);
}
int pmSetDouble(double handle, const PropertyMap *map, int index, double value) {
    return pmoSetDouble(handle2gobject(handle), map, index, value);
}
int pmSetHandle(double handle, const PropertyMap *map, int index, double value) {
    return pmoSetHandle(handle2gobject(handle), map, index, value);
}
int pmSetPointer(double handle, const PropertyMap *map, int index, void *value) {
    return pmoSetPointer(handle2gobject(handle), map, index, value);
}
int32_t pmGetInt(double handle, const PropertyMap *map, int index) {
    return pmoGetInt(handle2gobject(handle), map, index);
}
double pmGetDouble(double handle, const PropertyMap *map, int index) {
    return pmoGetDouble(handle2gobject(handle), map, index);
}
double pmGetHandle(double handle, const PropertyMap *map, int index) {
    return pmoGetHandle(handle2gobject(handle), map, index);
}
void *pmGetPointer(double handle, const PropertyMap *map, int index) {
    return pmoGetPointer(handle2gobject(handle), map, index);
}
void pmReleasePointer(double handle, const PropertyMap *map, int index, void *value) {
    pmoReleasePointer(handle2gobject(handle), map, index, value);
}

/* ================================================= variable-argument sets */

namespace {

/* An own copy of the caller's list, ended however the walk ends. */
struct ArgList {
    va_list ap;
    explicit ArgList(va_list given) { va_copy(ap, given); }
    ~ArgList() { va_end(ap); }
    ArgList(const ArgList &) = delete;
    ArgList &operator=(const ArgList &) = delete;
};

}  // namespace

int goSetVarargs(GObject *o, const char *name, va_list given) {
    if (!o) return 0;
    ArgList args(given);
    RedrawBatch batch(o);
    for (const char *n = name; n && *n; n = va_arg(args.ap, const char *)) {
        ResolvedName r;
        if (!prop_ResolveName(o, n, &r)) break;
        api_set(o, r, next_value(args.ap, stored_kind(r.record)));
        if (!batch.objectAlive()) break; /* a set function deleted it */
    }
    batch.finish();
    return 0;
}

int goSet(GObject *o, const char *name, ...) {
    va_list ap;
    va_start(ap, name);
    struct End {
        va_list &ap;
        ~End() { va_end(ap); }
    } end{ap};
    return goSetVarargs(o, name, ap);
}

int hSet(double handle, const char *name, ...) {
    va_list ap;
    va_start(ap, name);
    struct End {
        va_list &ap;
        ~End() { va_end(ap); }
    } end{ap};
    return goSetVarargs(handle2gobject(handle), name, ap);
}

int pmoSetVarargs(GObject *o, const PropertyMap *map, int index, va_list given) {
    if (!o) return 0;
    ArgList args(given);
    RedrawBatch batch(o);
    for (int k = index; k != -1; k = va_arg(args.ap, int)) {
        const PropertyRecord *rec = prop_MappedRecord(o, map, k);
        if (!rec) break;
        write_record(rec, o, next_value(args.ap, stored_kind(rec)));
        if (!batch.objectAlive()) break;
    }
    batch.finish();
    return 0;
}

int pmoSet(GObject *o, const PropertyMap *map, int index, ...) {
    va_list ap;
    va_start(ap, index);
    struct End {
        va_list &ap;
        ~End() { va_end(ap); }
    } end{ap};
    return pmoSetVarargs(o, map, index, ap);
}

int pmSet(double handle, const PropertyMap *map, int index, ...) {
    va_list ap;
    va_start(ap, index);
    struct End {
        va_list &ap;
        ~End() { va_end(ap); }
    } end{ap};
    return pmoSetVarargs(handle2gobject(handle), map, index, ap);
}

/* class_tables.cpp — class property tables, the columns of the value-type
 * table, and the operations that work record by record.
 *
 * Divisions: building and installing tables; type-table columns; property
 * errors and warnings; defaults of records; copy and listings; property
 * maps.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "axes/axes_services.h"
#include "bridge/figure_writer.h"
#include "core/defaults.h"
#include "core/generic_ops.h"
#include "core/gobject_access.h"
#include "core/kd_assert.h"
#include "core/objects.h"
#include "core/properties.h"
#include "interp.h"
#include "core/property_access.h"
#include "core/root.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

/* ================================================ building and installing */

namespace {

/* A dropped or replaced common record is a heap copy (position -1); a
 * class's own records are static (position -2 while building). */
constexpr int kOwnStatic = -2;
constexpr int kCommonCopy = -1;

// Works only while positions still hold the markers. Once the build has numbered the records from
// 0, a copy can no longer be told from a static record and nothing would be freed.
void drop_record(PropertyRecord *r) {
    if (r->position == kCommonCopy) utFree(r);
}

}  // namespace

// The copy is shallow: name, default pointer and enums still point at what the source record
// points at. Null when memory runs out; the caller frees the result with utFree.
PropertyRecord *copy_PropertyRecord(const PropertyRecord *rec) {
    auto *copy = static_cast<PropertyRecord *>(utTryMalloc(sizeof(PropertyRecord)));
    if (copy) std::memcpy(copy, rec, sizeof(PropertyRecord));
    return copy;
}

/* Slots of the first-byte index: one per byte value. */
constexpr int kFirstByteSlots = 256;

// Merges a class's own records with heap copies of the common GObject records: sort by name, drop
// duplicates, fill factory values, number the survivors, index them by first byte. The result is
// written to out only at the very end, so a build that raises leaves out untouched and a later
// call can start again. Returns the number of records kept, which may be less than own plus
// shared.
int goBuildPropertyTable(PropertyRecord **records, int count, ClassPropertyTable *out) {
    const ClassPropertyList *common = get_GObject_PropertyList();
    const int own = std::max(count, 0);
    const int shared = common ? common->count : 0;
    const int total = own + shared;
    // With no records at all one slot is still requested, so the size is never zero.
    auto **all = static_cast<PropertyRecord **>(utMalloc(sizeof(PropertyRecord *) * (total ? total : 1)));
    for (int i = 0; i < own; ++i) {
        all[i] = records[i];
        // The class's static records are used in place, not copied, so the build writes to them.
        all[i]->position = kOwnStatic;
    }
    for (int j = 0; j < shared; ++j) {
        // Copied because position, initDefault and the factory value differ from table to table,
        // while the common list serves every class.
        PropertyRecord *copy = copy_PropertyRecord(common->records[j]);
        if (!copy) {
            // Only the j copies made so far exist; they sit right behind the class's own records.
            for (int k = own; k < own + j; ++k) utFree(all[k]);
            utFree(all);
            vxErrMsg(vxERR_OUT_OF_MEMORY);
        }
        copy->position = kCommonCopy;
        all[own + j] = copy;
    }
    /* Everything that may run out of memory happens while the positions
     * still tell the copies apart, so that a failure frees them all. */
    /* The names, and after them the index of their first bytes, in one
     * block. */
    const size_t nameBytes = sizeof(const char *) * static_cast<size_t>(total ? total : 1);
    // The index has one entry more than there are byte values, so that slot c + 1 can be read for
    // the last byte too.
    const char **names = static_cast<const char **>(utTryMalloc(nameBytes + sizeof(int) * (kFirstByteSlots + 1)));
    if (!names) {
        // Before the sort the copies still fill the slots from own to total - 1, so the range
        // alone picks them out.
        for (int k = own; k < total; ++k) utFree(all[k]);
        utFree(all);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    // Stability matters: own records were stored first, so among equal names they stay ahead of
    // the common copies and win the duplicate test below, unless the common one is an override.
    std::stable_sort(all, all + total,
                     [](const PropertyRecord *a, const PropertyRecord *b) { return utStrcmpi(a->name, b->name) < 0; });

    /* Duplicates are names equal byte for byte; they sit in the run of
     * case-insensitively equal names just kept.  An override (visibility 1)
     * replaces the record kept before it; any other duplicate is dropped. */
    int kept = 0;
    // Compacts in place: all[0..kept) holds the survivors, and kept never passes k, so no unread
    // record is overwritten.
    for (int k = 0; k < total; ++k) {
        PropertyRecord *r = all[k];
        // Names that differ only in case are not twins. With "Tag", "TAG", "Tag" in one run, the
        // third finds the first by walking back past the second, and two records remain.
        int twin = -1;
        for (int q = kept - 1; q >= 0 && utStrcmpi(all[q]->name, r->name) == 0; --q)
            if (std::strcmp(all[q]->name, r->name) == 0) {
                twin = q;
                break;
            }
        if (twin < 0) {
            all[kept++] = r;
        } else if (r->visibility == kVisOverride) {
            drop_record(all[twin]);
            // The override takes over the twin's slot, so the order by name still holds and kept
            // does not change.
            all[twin] = r;
        } else {
            drop_record(r);
        }
    }

    /* A factory-value initialiser that runs out of memory stays armed for
     * the next build. */
    std::vector<PropertyRecord *> filled; /* copies given a factory value of their own here */
    try {
        // Room is reserved before any initialiser runs, so push_back cannot fail after init has
        // made a value and leave that value off the list.
        filled.reserve(static_cast<size_t>(kept));
        for (int i = 0; i < kept; ++i) {
            PropertyRecord *r = all[i];
            if (PropInitDefaultFcn init = r->initDefault) {
                init(r);
                // Cleared only after init succeeded. For a static record this prevents a second
                // initialisation; for a copy it leaves the common source armed, so the next
                // class's copy gets a value of its own.
                r->initDefault = nullptr;
                if (r->position == kCommonCopy) filled.push_back(r);
            }
        }
    } catch (...) {
        // Values go before the records that point to them. Static records are not in the list:
        // they keep the value they were given, and their initialiser is already disarmed.
        for (PropertyRecord *r : filled)
            if (auto release = prop_FreeFcn(r); release && r->defaultPointer) release(r->defaultPointer, r);
        for (int i = 0; i < kept; ++i) drop_record(all[i]);
        utFree(all);
        utFree(names);
        throw;
    }
    for (int i = 0; i < kept; ++i) {
        // From here position is the record's index in the table, the number that propertyMarks is
        // indexed by, and the markers are gone.
        all[i]->position = i;
        names[i] = all[i]->name;
    }
    int *firstAt = reinterpret_cast<int *>(reinterpret_cast<char *>(names) + nameBytes);
    // firstAt[c] becomes the first position whose folded first byte is c or higher, so the names
    // starting with c run from firstAt[c] up to, but not including, firstAt[c + 1]. If the folded
    // bytes are 99, 112, 112, 117, then firstAt[112] is 1 and firstAt[113] is 3: two names. An
    // empty range has both ends equal, and the last slot holds kept.
    for (int c = 0, i = 0; c <= kFirstByteSlots; ++c) {
        while (i < kept && utFoldCase(names[i][0]) < c) ++i;
        firstAt[c] = i;
    }
    out->count = kept;
    out->records = all;
    out->names = PropertyNames{kept, names, firstAt};
    return kept;
}

// Only the pointer is stored. goFinishClassObject hands the same table to each object of a class,
// so it must outlive them and must not be freed with one of them.
void goSetPropertyTable(GObject *o, ClassPropertyTable *table) { o->propertyTable = table; }

ClassPropertyTable *goGetPropertyTable(const GObject *o) { return o->propertyTable; }

// The table has to be on the object before the initial values are applied, since
// goApplyInitialValuesOfTable reads it from there.
void goInstallPropertyTable(GObject *o, ClassPropertyTable *table) {
    goSetPropertyTable(o, table);
    // Switches internal-set mode on for the initial values and puts the previous mode back even
    // when one of them raises.
    struct InternalSet {
        bool previous = goSetInternalSet(true);
        ~InternalSet() { goSetInternalSet(previous); }
    } guard;
    goApplyInitialValues(o, 0);
}

// Mode 0 applies the factory values of records flagged kPropInitial, mode 1 those flagged
// kPropReset; another mode, or an object without a table, does nothing.
void goApplyInitialValuesOfTable(GObject *o, int mode) {
    const ClassPropertyTable *table = goGetPropertyTable(o);
    if (!table || (mode != 0 && mode != 1)) return;
    const uint32_t wanted = mode == 0 ? kPropInitial : kPropReset;
    for (int i = 0; i < table->count; ++i) {
        PropertyRecord *rec = table->records[i];
        if (!(rec->flags & wanted)) continue;
        // A marked property already has its value and is passed over. The marks array is optional,
        // but when present it needs one entry per table record.
        if (o->propertyMarks && o->propertyMarks[i]) continue;
        auto apply = prop_ApplyDefaultFcn(rec);
        auto slot = prop_DefaultSlotFcn(rec);
        if (!KD_ALWAYS(apply && slot)) continue;
        // slot(rec) may return the shared buffer. The applyDefault functions in this file read the
        // value out of it as an argument before the set starts, so a listener that fills the
        // buffer again does not change what is being set.
        apply(o, slot(rec), rec);
        // Marked after the apply, so a property whose set raised stays unmarked.
        if (o->propertyMarks) o->propertyMarks[i] = 1;
    }
}

// The table of the common records alone, built on first use and kept for the life of the program.
// The flag is set after the build, so a build that raised is tried again on the next call.
ClassPropertyTable *goGObjectPropertyTable() {
    static ClassPropertyTable table{};
    static bool built = false;
    if (!built) {
        goBuildPropertyTable(nullptr, 0, &table);
        built = true;
    }
    return &table;
}

/* ==================================================== type-table columns */

namespace {

// Every accessor below goes through this range check, so a null record or a type outside the table
// yields null (or a fallback) instead of a read past the array.
const PropertyTypeRow *row_of(const PropertyRecord *rec) {
    return rec && rec->type >= 0 && rec->type < kPropertyTypeCount ? &propertyTypeTable[rec->type] : nullptr;
}

ValueCell g_defaultSlot; /* the factory-slot accessors' one buffer */

}  // namespace

PropStorageKind prop_StorageKind(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    KD_ASSERT(row);
    // The fallback for a record without a valid type, should the assertion above let execution
    // continue.
    return row ? row->kind : kStorePointer;
}

// The record's own converter takes precedence over its type's. The type is checked first, so a
// record with an invalid type gets null even if it carries a converter; the three accessors that
// follow work the same way.
PropGetConvertFcn prop_get_convert_fcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    if (!row) return nullptr;
    return rec->getConvert ? rec->getConvert : row->getConvert;
}

PropSetConvertFcn prop_set_convert_fcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    if (!row) return nullptr;
    return rec->setConvert ? rec->setConvert : row->setConvert;
}

PropPrintValuesFcn prop_ValuesFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    if (!row) return nullptr;
    return rec->printValues ? rec->printValues : row->printValues;
}

PropEqualFcn prop_EqualFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    if (!row) return nullptr;
    return rec->equal ? rec->equal : row->equal;
}

// From here to prop_MatrixToValueFcn the answer comes from the type row alone; a record cannot
// override these operations.
decltype(PropertyTypeRow::applyDefault) prop_ApplyDefaultFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    return row ? row->applyDefault : nullptr;
}
decltype(PropertyTypeRow::copyProperty) prop_CopyPropertyFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    return row ? row->copyProperty : nullptr;
}
decltype(PropertyTypeRow::defaultSlot) prop_DefaultSlotFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    return row ? row->defaultSlot : nullptr;
}
decltype(PropertyTypeRow::copy) prop_CopyFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    return row ? row->copy : nullptr;
}
decltype(PropertyTypeRow::free) prop_FreeFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    return row ? row->free : nullptr;
}
decltype(PropertyTypeRow::matrixToValue) prop_MatrixToValueFcn(const PropertyRecord *rec) {
    const PropertyTypeRow *row = row_of(rec);
    return row ? row->matrixToValue : nullptr;
}

// Converts a value that is not being read from an object, such as a default. Null when there is no
// converter; otherwise the caller destroys the array, as prop_ScriptValue does.
vxArray *prop_ValueToMatrix(const PropertyRecord *rec, const ValueCell *value) {
    PropGetConvertFcn convert = prop_get_convert_fcn(rec);
    return convert ? convert(rec, nullptr, 0, value, rec->enums) : nullptr;
}

// Without a compare function the answer is false, even for a value compared with itself, so
// callers treat such values as changed.
bool prop_ValuesEqual(const PropertyRecord *rec, const ValueCell *a, const ValueCell *b) {
    PropEqualFcn equal = prop_EqualFcn(rec);
    return equal && equal(a, b, rec);
}

// Wraps plain doubles in cells so that the record's or type's own notion of equality decides, not
// the == operator.
bool prop_ValuesEqualDouble(const PropertyRecord *rec, double a, double b) {
    ValueCell ca{}, cb{};
    ca.kind = cb.kind = ValueCell::Double;
    ca.d = a;
    cb.d = b;
    return prop_ValuesEqual(rec, &ca, &cb);
}

// Without a converter the result is a null Pointer cell, whatever kind the record stores; a caller
// that needs to tell this from a converted null must check prop_MatrixToValueFcn itself.
ValueCell prop_MatrixToValue(const PropertyRecord *rec, const vxArray *value) {
    auto convert = prop_MatrixToValueFcn(rec);
    if (convert) return convert(value, rec);
    ValueCell none{};
    none.kind = ValueCell::Pointer;
    none.p = nullptr;
    return none;
}

// Null when the type has no copy function, so a caller must not read null as running out of
// memory. A copy is given back through prop_FreeValue with the same record.
void *prop_CopyValue(const PropertyRecord *rec, const void *value) {
    auto copy = prop_CopyFcn(rec);
    return copy ? copy(value, rec) : nullptr;
}

void prop_FreeValue(const PropertyRecord *rec, void *value) {
    if (auto release = prop_FreeFcn(rec)) release(value, rec);
}

// The result of this and the three functions below is valid only until the next of them runs, for
// whatever record, since they all fill the same buffer. Copy the cell before calling anything that
// might ask for another default.
const ValueCell *defaultSlot_Int(const PropertyRecord *rec) {
    g_defaultSlot.kind = ValueCell::Int;
    g_defaultSlot.i = rec->defaultInt;
    return &g_defaultSlot;
}
const ValueCell *defaultSlot_Double(const PropertyRecord *rec) {
    g_defaultSlot.kind = ValueCell::Double;
    g_defaultSlot.d = rec->defaultDouble;
    return &g_defaultSlot;
}
const ValueCell *defaultSlot_Pointer(const PropertyRecord *rec) {
    g_defaultSlot.kind = ValueCell::Pointer;
    g_defaultSlot.p = rec->defaultPointer;
    return &g_defaultSlot;
}
const ValueCell *defaultSlot_String(const PropertyRecord *rec) {
    g_defaultSlot.kind = ValueCell::Pointer;
    // The cast only fits the string into the cell's non-const pointer. The text still belongs to
    // the record and must be neither changed nor freed through the cell.
    g_defaultSlot.p = const_cast<char *>(rec->defaultString);
    return &g_defaultSlot;
}

/* Defaults go in through the object-model path with client word 1, so the
 * listeners of a published property see them. */
void applyDefault_Int(GObject *o, const ValueCell *value, const PropertyRecord *rec) {
    prop_SetIntEx(rec, o, value->i, true, 1);
}
void applyDefault_Double(GObject *o, const ValueCell *value, const PropertyRecord *rec) {
    prop_SetDoubleEx(rec, o, value->d, true, 1);
}
void applyDefault_Pointer(GObject *o, const ValueCell *value, const PropertyRecord *rec) {
    prop_SetPointerEx(rec, o, value->p, true, 1);
}

/* A line's copy goes through the object-model path, where its property
 * listeners run; every other class takes the value straight. */
void copyProperty_Int(GObject *dst, GObject *src, const PropertyRecord *rec) {
    // Both functions are needed: get reads the source, and set writes the target for classes other
    // than line. A record lacking one is skipped.
    if (!KD_ALWAYS(rec->get && rec->set)) return;
    ValueCell v = rec->get(src, rec);
    if (hoGetClass(dst) == LINE_object)
        prop_SetIntEx(rec, dst, v.i, true, 1);
    else
        rec->set(dst, v, rec);
}
void copyProperty_Double(GObject *dst, GObject *src, const PropertyRecord *rec) {
    if (!KD_ALWAYS(rec->get && rec->set)) return;
    ValueCell v = rec->get(src, rec);
    if (hoGetClass(dst) == LINE_object)
        prop_SetDoubleEx(rec, dst, v.d, true, 1);
    else
        rec->set(dst, v, rec);
}
void copyProperty_Pointer(GObject *dst, GObject *src, const PropertyRecord *rec) {
    if (!KD_ALWAYS(rec->get && rec->set)) return;
    ValueCell v = rec->get(src, rec);
    /* A record with a release function hands out values of the reader's
     * own (the mirrored properties of proxies); the set keeps a copy. */
    struct Given {
        const PropertyRecord *rec;
        GObject *src;
        void *p;
        // Runs when the function is left, hence after the set below has read v.p, and also when
        // that set raises. Releasing earlier would hand the set a dead pointer.
        ~Given() {
            if (rec->release) rec->release(p, rec, src);
        }
    } given{rec, src, v.p};
    if (hoGetClass(dst) == LINE_object)
        prop_SetPointerEx(rec, dst, v.p, true, 1);
    else
        rec->set(dst, v, rec);
}

/* ========================================== property errors and warnings */

void prop_Error(const char *lead, const char *className, const char *propertyName) {
    // Returns quietly while property errors are switched off, so a caller cannot rely on it to
    // stop and must return by itself. Otherwise it raises: lead "Invalid", class "line" and name
    // "Color" read "Invalid line property: 'Color'".
    if (!goPropertyErrorsEnabled()) return;
    vxErrMsgIdAndTxt(propMessageId(PropMsg::PropertyError), "%s %s property: '%s'", lead ? lead : "",
                     className ? className : "", propertyName ? propertyName : "");
}

void prop_ErrorForClass(const char *lead, int32_t classId, const char *propertyName) {
    prop_Error(lead, utGetClassName(classId), propertyName);
}

// Takes lead, class and property name from the current error context, so it is meant for
// converters that know only what is wrong with the value. Unlike prop_Error it does not consult
// goPropertyErrorsEnabled.
void prop_ErrorWithDetail(const char *detail) {
    const PropErrorContext *ctx = prop_ErrorContext();
    vxErrMsgIdAndTxt(propMessageId(PropMsg::PropertyErrorDetail), "%s %s property: '%s'\n%s",
                     ctx->lead ? ctx->lead : proplead::BadValue, ctx->className ? ctx->className : "",
                     ctx->propertyName ? ctx->propertyName : "", detail ? detail : "");
}

void prop_WarnObsolete(int32_t classId, const PropertyRecord *rec) {
    if (!rec || rec->visibility != kVisObsolete || !rec->warningFormat) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The format comes from the record and is given exactly two strings, class name then property
    // name, so it may hold at most two %s, in that order.
    vxWarningMsgIdAndTxt(rec->warningId ? rec->warningId : "", rec->warningFormat, utGetClassName(classId),
                         rec->name);
#pragma GCC diagnostic pop
}

/* =================================================== defaults of records */

char *defaults_MakeName(const char *className, const char *propertyName) {
    // Plain joining: "line" and "Color" give "lineColor". The caller frees the result with utFree.
    std::string name = std::string(className ? className : "") + (propertyName ? propertyName : "");
    return utStrdup(name.c_str());
}

// Looks for a default in the given chain first and falls back to the record's factory value; a
// null list goes straight to the factory. Null means that the property takes no defaults (while
// errors are off), that it has no converter, or that its type has no factory slot.
vxArray *prop_GetDefaultMatrix(int32_t classId, const PropertyRecord *rec, DefaultValueNode *list) {
    const char *className = utGetClassName(classId);
    if (!(rec->flags & kPropDefaults)) {
        prop_Error(proplead::DefaultNotQueryable, className, rec->name);
        return nullptr;
    }
    PropGetConvertFcn convert = prop_get_convert_fcn(rec);
    if (!convert) {
        vxWarningMsgTxt("%s", propMessageText(PropMsg::NoGetConvert));
        return nullptr;
    }
    if (list) {
        // The obsolete warning is issued only once a default has been found, so a miss here does
        // not warn twice when the factory value is used below.
        if (ValueCell *value = defaults_FindInChain(classId, rec, list)) {
            prop_WarnObsolete(classId, rec);
            return convert(rec, nullptr, 0, value, rec->enums);
        }
    }
    if (auto slot = prop_DefaultSlotFcn(rec)) {
        /* The slot is one shared buffer: take a copy before converting. */
        ValueCell factory = *slot(rec);
        prop_WarnObsolete(classId, rec);
        return convert(rec, nullptr, 0, &factory, rec->enums);
    }
    // Reached only when the type has no factory slot. The message is printed, not raised, and the
    // owner frees the name in either case.
    std::unique_ptr<char, decltype(&utFree)> name(defaults_MakeName(className, rec->name), utFree);
    utPrintf(propMessageText(PropMsg::DefaultNotFound), name.get());
    return nullptr;
}

// Returns the value a script has to set, or null when a new object would have it anyway. With
// factory value 1 and no inherited default, 1 is left out and 2 is written. With factory 1 and an
// inherited default of 2, 1 is written as well, since a new object there would start at 2; a value
// of 2 is also written, as it differs from the factory. The caller destroys the result.
vxArray *prop_ScriptValue(GObject *o, const PropertyRecord *rec) {
    vxArray *value = prop_GetMatrix(o, rec);
    // Properties that take no defaults are not compared and are always returned.
    if (!value || !(rec->flags & kPropDefaults)) return value;
    vxArray *factory = nullptr;
    if (auto slot = prop_DefaultSlotFcn(rec)) {
        ValueCell cell = *slot(rec);
        factory = prop_ValueToMatrix(rec, &cell);
    }
    vxArray *inherited = nullptr;
    if (ValueCell *cell = defaults_FindInChain(hoGetClass(o), rec, defaults_ParentList(ggo_defaults(o))))
        inherited = prop_ValueToMatrix(rec, cell);
    bool keep = true;
    if (factory && vxAreMatricesEqualNanOptional(value, factory, 1))
        keep = inherited && !vxAreMatricesEqualNanOptional(inherited, factory, 1);
    vxDestroyArray(factory);
    vxDestroyArray(inherited);
    if (keep) return value;
    vxDestroyArray(value);
    return nullptr;
}

/* ====================================================== copy and listings */

void prop_CopyProperties(GObject *dst, GObject *src) {
    // These three are copied ahead of the others. The table is sorted by name, so by its order
    // Position would be set before Units and FontSize before FontUnits, and the numbers would be
    // taken in the target's old units.
    PropertyReference *units = nullptr, *fontUnits = nullptr, *view = nullptr;
    {
        // A class may lack these properties, which is no error here. The previous setting is put
        // back on both ways out, as it is global and would otherwise silence later errors.
        bool previous = goSetPropertyErrorsEnabled(false);
        try {
            hoLookupProperty(src, "Units", &units);
            hoLookupProperty(src, "FontUnits", &fontUnits);
            if (hoGetClass(src) == AXES_object) hoLookupProperty(src, "View", &view);
        } catch (...) {
            goSetPropertyErrorsEnabled(previous);
            throw;
        }
        goSetPropertyErrorsEnabled(previous);
    }
    // Holds the addresses of the pointers, so whatever they contain on leaving is released, also
    // when a copy raises.
    struct Release {
        PropertyReference **refs[3];
        ~Release() {
            for (PropertyReference **r : refs) hoReleasePropRef(*r);
        }
    } release{{&units, &fontUnits, &view}};

    const PropertyRecord *first[3] = {units ? units->record : nullptr, fontUnits ? fontUnits->record : nullptr,
                                      view ? view->record : nullptr};
    for (const PropertyRecord *rec : first) {
        // Both flags must be present; one alone is not enough.
        if (!rec || (rec->flags & (kPropSettable | kPropCopy)) != (kPropSettable | kPropCopy)) continue;
        if (auto copy = prop_CopyPropertyFcn(rec)) copy(dst, src, rec);
    }
    // The source's table drives the copy and its records' set functions are called on dst, so dst
    // has to be an object those records can write to.
    const ClassPropertyTable *table = goGetPropertyTable(src);
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        const PropertyRecord *rec = table->records[i];
        if (!(rec->flags & kPropCopy) || !rec->set) continue;
        // Already dealt with above. Copying them again could convert the values set in between.
        if (rec == first[0] || rec == first[1] || rec == first[2]) continue;
        if (auto copy = prop_CopyPropertyFcn(rec)) copy(dst, src, rec);
    }
}

namespace {

/* A plain lookup of one of the names written first, quiet when the class
 * lacks it; only the property of exactly that name counts, not one it
 * abbreviates. */
PropertyReference *lookup_exact(GObject *o, const char *name) {
    PropertyReference *ref = nullptr;
    hoLookupProperty(o, name, &ref);
    // Anything but a direct value reference to the property of that name is given back at once, so
    // the caller sees either a usable record or null.
    if (ref && (!ref->record || ref->kind != kRefValue || utStrcmpi(ref->record->name, name) != 0)) {
        hoReleasePropRef(ref);
        ref = nullptr;
    }
    return ref;
}

}  // namespace

// Writes name and value pairs as script arguments. count is the number of pairs already on the
// stream and the return value is the new total, so a caller can feed it into a further call:
// starting at 2 and writing 3 returns 5. firstSeparator is used only when count is 0.
int prop_WriteScriptArgs(std::FILE *stream, GObject *o, int count, const char *firstSeparator) {
    PropertyReference *units = nullptr, *fontUnits = nullptr, *view = nullptr;
    struct Release {
        PropertyReference **refs[3];
        ~Release() {
            for (PropertyReference **r : refs) hoReleasePropRef(*r);
        }
    } release{{&units, &fontUnits, &view}};
    {
        bool previous = goSetPropertyErrorsEnabled(false);
        try {
            units = lookup_exact(o, "Units");
            fontUnits = lookup_exact(o, "FontUnits");
            view = lookup_exact(o, "View");
        } catch (...) {
            goSetPropertyErrorsEnabled(previous);
            throw;
        }
        goSetPropertyErrorsEnabled(previous);
    }

    // The value is fetched before the separator is written, so a property that is left out leaves
    // no stray comma behind and does not count.
    auto write_pair = [&](const PropertyRecord *rec) {
        if (!rec->get) return;
        std::unique_ptr<vxArray, void (*)(vxArray *)> value(prop_ScriptValue(o, rec), vxDestroyArray);
        if (!value) return;
        std::fputs(count == 0 ? firstSeparator : ", ...\n\t", stream);
        gs_write_named_value(stream, rec->name, value.get());
        ++count;
    };
    const PropertyRecord *first[3] = {units ? units->record : nullptr, fontUnits ? fontUnits->record : nullptr,
                                      view ? view->record : nullptr};
    if (first[0] && (first[0]->flags & kPropSerialize)) write_pair(first[0]);
    if (first[1] && (first[1]->flags & kPropSerialize)) write_pair(first[1]);
    // Unlike the two above, View is written without asking for kPropSerialize; prop_ScriptValue
    // can still leave it out.
    if (first[2]) write_pair(first[2]);

    const ClassPropertyTable *table = goGetPropertyTable(o);
    if (!table) return count;
    const bool axes = hoGetClass(o) == AXES_object;
    // Read before the loop, because o cannot be asked for its handle once a get function has
    // deleted it.
    const double handle = hoGetHandle(o);
    for (int i = 0; i < table->count; ++i) {
        const PropertyRecord *rec = table->records[i];
        // A property that cannot be set is left out, since the script would fail on it.
        if ((rec->flags & (kPropSerialize | kPropSettable)) != (kPropSerialize | kPropSettable)) continue;
        if (rec == first[0] || rec == first[1] || rec == first[2]) continue;
        if (axes && !axis_property_is_manual(o, rec->name)) continue;
        write_pair(rec);
        if (handle2gobject(handle) != o) break; /* a get function deleted it */
    }
    return count;
}

// Lists one property per line: with an object, mode 0 adds the current value and mode 1 the
// possible values of settable properties; without an object only names appear.
void prop_PrintAll(PropertyRecord **records, int count, int mode, GObject *o) {
    const bool hide = get_root_HideUndocumented();
    // The -1 is never looked up, as the check in the loop tests o first.
    const double handle = o ? hoGetHandle(o) : -1.0;
    ioStopPrinting();
    for (int i = 0; i < count; ++i) {
        const PropertyRecord *rec = records[i];
        // Public records are always listed and overrides never; the remaining kinds appear only
        // while the root does not hide undocumented properties.
        if (!(rec->visibility == kVisPublic || (!hide && rec->visibility != kVisOverride))) continue;
        if (mode == 1 && !(rec->flags & kPropSettable)) continue;
        if (ioStopPrinting()) return;
        // Checked on each turn, because a get function called for an earlier record may have
        // deleted the object.
        if (o && handle2gobject(handle) != o) vxErrMsgTxt("%s", propMessageText(PropMsg::PrintingDeleted));
        utPrintf("\t%s", rec->name);
        if (o && mode == 0) {
            utPrintf(" = ");
            if (rec->get) {
                vxArray *value = prop_GetMatrix(o, rec);
                gs_ioprint_vfl(value);
                vxDestroyArray(value);
            }
        } else if (o && mode == 1) {
            utPrintf(": ");
            if (PropPrintValuesFcn print = prop_ValuesFcn(rec)) print(0, rec);
        }
        utPrintf("\n");
    }
    if (count > 0) utPrintf("\n");
}

/* ========================================================= property maps */

namespace {

// Only the starting size. Growth goes to exactly what is asked for, so index 20 makes an array of
// 21 entries.
constexpr int kMapStartCapacity = 8;
/* A client numbers the properties of one class: far fewer than this.  The
 * bound keeps a wild index from asking for gigabytes of -1 entries. */
constexpr int kMapIndexLimit = 1 << 16;

/* A copy of the array with room for wanted entries, the new ones -1. */
int *grown_copy(const int *array, int capacity, int wanted) {
    // The old array is neither changed nor freed; the caller swaps it out once everything has
    // succeeded. wanted must not be below capacity, since the whole old array is copied.
    auto *copy = static_cast<int *>(utTryMalloc(sizeof(int) * static_cast<size_t>(wanted)));
    if (!copy) return nullptr;
    std::memcpy(copy, array, sizeof(int) * static_cast<size_t>(capacity));
    for (int k = capacity; k < wanted; ++k) copy[k] = -1;
    return copy;
}

/* Records index <-> position, dropping whatever either end mapped before,
 * so the two arrays stay inverse to each other. */
void map_pair(PropertyMap *map, int index, int position) {
    // Both index and position must lie within the reserved capacity. Say index 2 maps to position
    // 5: mapping index 3 to 5 sets index 2 back to -1, and then mapping index 3 to 7 sets position
    // 5 back to -1. An old partner is cleared only if it still points back here.
    int oldPosition = map->indexToPosition[index];
    if (oldPosition >= 0 && oldPosition < map->positionCapacity && map->positionToIndex[oldPosition] == index)
        map->positionToIndex[oldPosition] = -1;
    int oldIndex = map->positionToIndex[position];
    if (oldIndex >= 0 && oldIndex < map->indexCapacity && map->indexToPosition[oldIndex] == position)
        map->indexToPosition[oldIndex] = -1;
    map->indexToPosition[index] = position;
    map->positionToIndex[position] = index;
}

}  // namespace

// Null when the class is not known or memory runs out. The class is fixed for the map's life, and
// names added later are looked up in it.
PropertyMap *newPropertyMap(const char *className) {
    int32_t classId = utGetClassNum(className ? className : "");
    if (classId < 0) return nullptr;
    auto *map = static_cast<PropertyMap *>(utTryCalloc(1, sizeof(PropertyMap)));
    if (!map) return nullptr;
    map->classId = classId;
    map->indexToPosition = static_cast<int *>(utTryMalloc(sizeof(int) * kMapStartCapacity));
    map->positionToIndex = static_cast<int *>(utTryMalloc(sizeof(int) * kMapStartCapacity));
    if (!map->indexToPosition || !map->positionToIndex) {
        // The zeroed allocation leaves an array pointer null until it is assigned, so a half-made
        // map can go through the normal free.
        freePropertyMap(map);
        return nullptr;
    }
    map->indexCapacity = map->positionCapacity = kMapStartCapacity;
    // -1 marks an entry without a partner, here and in grown_copy.
    for (int k = 0; k < kMapStartCapacity; ++k) map->indexToPosition[k] = map->positionToIndex[k] = -1;
    return map;
}

void freePropertyMap(PropertyMap *map) {
    if (!map) return;
    utFree(map->indexToPosition);
    utFree(map->positionToIndex);
    utFree(map);
}

// Grows the arrays to at least the given sizes and never shrinks them; true with nothing changed
// when they are already large enough. The counts are not touched, as that is left to the functions
// that add mappings.
bool propertyMap_Reserve(PropertyMap *map, int indexCount, int positionCount) {
    if (!map || indexCount < 0 || positionCount < 0) return false;
    /* Both arrays grow or neither does: a failure leaves the map as it was. */
    int *indexArray = map->indexToPosition, *positionArray = map->positionToIndex;
    if (map->indexCapacity < indexCount && !(indexArray = grown_copy(indexArray, map->indexCapacity, indexCount)))
        return false;
    if (map->positionCapacity < positionCount &&
        !(positionArray = grown_copy(positionArray, map->positionCapacity, positionCount))) {
        // Frees the new index array only if one was made; when the old one was large enough,
        // indexArray is still the map's own.
        if (indexArray != map->indexToPosition) utFree(indexArray);
        return false;
    }
    // Nothing can fail from here on, so the two swaps belong together and each capacity changes
    // along with its array.
    if (indexArray != map->indexToPosition) {
        utFree(map->indexToPosition);
        map->indexToPosition = indexArray;
        map->indexCapacity = indexCount;
    }
    if (positionArray != map->positionToIndex) {
        utFree(map->positionToIndex);
        map->positionToIndex = positionArray;
        map->positionCapacity = positionCount;
    }
    return true;
}

// Returns 1 when the property was mapped and 0 for a null map, an index outside 0 to 65535 or lack
// of memory; any other result of FindClassProperty than 1 is passed on unchanged.
int addPropertyToPropertyMap(PropertyMap *map, const char *name, int index) {
    if (!map || index < 0 || index >= kMapIndexLimit) return 0;
    int position = -1;
    int found = FindClassProperty(map->classId, name, &position);
    if (found != 1) return found;
    // Reserved before the counts change, so a failure leaves the map as it was. Index 12 needs 13
    // entries, hence the + 1.
    if (!propertyMap_Reserve(map, index + 1, position + 1)) return 0;
    /* A later, smaller index must not hide the mappings made before it. */
    map->indexCount = std::max(map->indexCount, index + 1);
    map->positionCount = std::max(map->positionCount, position + 1);
    map_pair(map, index, position);
    return found;
}

// Two passes: the first finds the largest usable index and position so that the arrays grow once,
// the second makes the mappings. An entry with an index out of range or a name that is not found
// is skipped without notice, and if the growth fails none is mapped. When an index or position
// occurs twice, the later entry wins.
void addPropertiesToPropertyMap(PropertyMap *map, int count, const char *const names[], const int indices[]) {
    if (!map || count <= 0 || !names || !indices) return;
    int maxIndex = -1, maxPosition = -1;
    for (int k = 0; k < count; ++k) {
        int position = -1;
        if (indices[k] < 0 || indices[k] >= kMapIndexLimit) continue;
        if (FindClassProperty(map->classId, names[k], &position) != 1) continue;
        maxIndex = std::max(maxIndex, indices[k]);
        maxPosition = std::max(maxPosition, position);
    }
    if (maxIndex < 0) return;
    if (!propertyMap_Reserve(map, maxIndex + 1, maxPosition + 1)) return;
    map->indexCount = std::max(map->indexCount, maxIndex + 1);
    map->positionCount = std::max(map->positionCount, maxPosition + 1);
    for (int k = 0; k < count; ++k) {
        int position = -1;
        // The same tests as in the first pass, so that map_pair only sees indices and positions
        // the reservation covered.
        if (indices[k] < 0 || indices[k] >= kMapIndexLimit) continue;
        if (FindClassProperty(map->classId, names[k], &position) != 1) continue;
        map_pair(map, indices[k], position);
    }
}

// -1 both for an index outside the map and for a gap: after mapping only 0 and 3, index 1 is in
// range but has no position.
int propertyMapClassIndex(const PropertyMap *map, int index) {
    if (!map || index < 0 || index >= map->indexCount) return -1;
    return map->indexToPosition[index];
}

int propertyMapLocalIndex(const PropertyMap *map, int position) {
    if (!map || position < 0 || position >= map->positionCount) return -1;
    return map->positionToIndex[position];
}

// The highest index ever mapped plus one, not the number of mappings: a map with only index 5
// answers 6. It is the bound for a loop over propertyMapClassIndex, which must expect -1 for gaps.
int propertyMapCount(const PropertyMap *map) { return map ? map->indexCount : 0; }
int propertyMapClassNum(const PropertyMap *map) { return map ? map->classId : -1; }

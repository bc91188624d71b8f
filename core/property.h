/* property.h — property records, class property tables, references and
 * the value-type table: the shared vocabulary of the property layer.
 *
 * Every property of every class is one static PropertyRecord.  A class's
 * own records and copies of the common GObject records merge into one
 * name-sorted ClassPropertyTable per class.  A record names a row of the
 * value-type table for whatever it does not supply itself.  Values travel
 * as ValueCells whose tag follows the storage kind of the record's type.
 *
 * Divisions: records and tables; the value-type table; references; the
 * functions of the property layer that its modules call on each other.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"

struct vxArray;
struct EnumStrs;
struct DefaultValueNode;
class KDPropInfo;

/* ======================================================= records and tables */

/* Function shapes of a record (and of the type table's columns). */
using PropGetFcn = ValueCell (*)(GObject *o, const PropertyRecord *rec);
using PropSetFcn = void (*)(GObject *o, ValueCell value, const PropertyRecord *rec);
/* With an object: reads the object's value through rec->get.  Without:
 * converts *value.  Returns a new host array. */
using PropGetConvertFcn = vxArray *(*)(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                                       const EnumStrs *enums);
/* With an object: validates, converts and sets through the typed set.
 * Without: stores the converted value in list under defaultName.  Returns
 * kConvertDone or kConvertRejected. */
using PropSetConvertFcn = int (*)(const vxArray *value, GObject *o, const PropertyRecord *rec,
                                  DefaultValueNode *list, const char *defaultName, const EnumStrs *enums);
using PropPrintValuesFcn = void (*)(int unused, const PropertyRecord *rec);
using PropInitDefaultFcn = void (*)(PropertyRecord *rec);
using PropEqualFcn = bool (*)(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
using PropReleaseFcn = void (*)(void *p, const PropertyRecord *rec, GObject *o);

constexpr int kConvertDone = 0;
constexpr int kConvertRejected = 2;

/* Access flags. */
enum PropFlag : uint32_t {
    kPropSettable = 1u << 0,        /* users may set it */
    kPropDefaults = 1u << 1,        /* defaults may be set and queried */
    kPropInitial = 1u << 2,         /* the factory value is applied to every new object */
    kPropReset = 1u << 3,           /* reset restores the factory value */
    kPropSerialize = 1u << 4,       /* written by the figure writer when not default */
    kPropCopy = 1u << 5,            /* copied by copyobj */
    kPropAbortSet = 1u << 6,
    kPropListeners = 1u << 7,
    kPropCompareValues = 1u << 8,   /* compared as converted values, not host arrays */
    kPropInspect = 1u << 9,
};

/* Visibility codes. */
enum PropVisibility : int {
    kVisPublic = 0,
    kVisOverride = 1,     /* a class's own record replacing a common one; never listed */
    kVisObsolete = 2,     /* warns on every use */
    kVisGrandfathered = 4,
    kVisHidden = 5,
};

struct PropertyRecord {
    const char *name;
    PropGetFcn get;                 /* empty: "Read access denied for" */
    PropGetConvertFcn getConvert;   /* empty: the type's */
    PropSetFcn set;                 /* empty: read-only */
    PropSetConvertFcn setConvert;   /* empty: the type's */
    PropPrintValuesFcn printValues; /* empty: the type's */
    uint32_t flags;                 /* PropFlag bits */
    int visibility;                 /* PropVisibility */
    const char *warningId;          /* obsolescence identifier, visibility 2 */
    const char *warningFormat;      /* two %s: class name, property name */
    int type;                       /* row of propertyTypeTable */
    PropInitDefaultFcn initDefault; /* fills defaultPointer once; then cleared */
    int32_t defaultInt;
    const char *defaultString;
    double defaultDouble;
    void *defaultPointer;
    EnumStrs *enums;
    PropEqualFcn equal;             /* empty: the type's */
    PropReleaseFcn release;         /* gives back a pointer that get returned */
    /* run time */
    PropertyRecord *modeRecord;     /* on a value property: its Mode property */
    PropertyRecord *valueRecord;    /* on a Mode property: the value property */
    int position;                   /* index in its class table */
    KDPropInfo *propInfo;           /* the object-model property, or empty */
};

/* A class's own records, as the class declares them. */
struct ClassPropertyList {
    int count;
    PropertyRecord **records;
};

struct PropertyNames {
    int count;
    const char **names;
    /* Optional: the names whose folded first byte is c are
     * [firstAt[c], firstAt[c + 1]); null when the table has no index. */
    const int *firstAt = nullptr;
};

/* The merged, name-sorted table of one class, shared by its objects. */
struct ClassPropertyTable {
    int count;
    PropertyRecord **records;
    PropertyNames names;
};

/* A client's own numbering of some properties of one class. */
struct PropertyMap {
    int classId;
    int indexCount;
    int indexCapacity;
    int positionCount;
    int positionCapacity;
    int *indexToPosition;
    int *positionToIndex;
};

/* =================================================== the value-type table */

enum PropStorageKind : int { kStoreInt = 0, kStoreDouble = 1, kStorePointer = 2 };

struct PropertyTypeRow {
    PropStorageKind kind;
    PropGetConvertFcn getConvert;
    PropSetConvertFcn setConvert;
    PropPrintValuesFcn printValues;
    void (*applyDefault)(GObject *o, const ValueCell *value, const PropertyRecord *rec);
    void (*copyProperty)(GObject *dst, GObject *src, const PropertyRecord *rec);
    const ValueCell *(*defaultSlot)(const PropertyRecord *rec);
    void *(*copy)(const void *value, const PropertyRecord *rec);
    void (*free)(void *value, const PropertyRecord *rec);
    PropEqualFcn equal;
    ValueCell (*matrixToValue)(const vxArray *value, const PropertyRecord *rec);
};

constexpr int kPropertyTypeCount = 34;
extern const PropertyTypeRow propertyTypeTable[kPropertyTypeCount];

/* Row numbers of the value types. */
enum PropType : int {
    kTypeEnum = 0,
    kTypeEnumColor = 1,
    kTypeEnumReal = 2,
    kTypeCallback = 3,
    kTypeJavaObject = 4,
    kTypeJavaGlobal = 5,
    kTypeZOInt = 6,
    kTypeZODouble = 7,
    kTypeZOPointer = 8,
    kTypeInt = 9,
    kTypeDouble = 10,
    kTypeInt11 = 11,
    kTypeHandle = 12,
    kTypeInt13 = 13,
    kTypeNStrings = 14,
    kTypeNInts = 15,
    kTypeString = 16,
    kTypeMatrix = 17,
    kTypeNReals = 18,
    kTypeView = 19,
    kTypeMatrix4x4 = 20,
    kTypeRealRect = 21,
    kTypeRealPoint = 22,
    kTypeRealPoint3 = 23,
    kTypeTextPosition = 24,
    kTypeRect = 25,
    kTypePoint = 26,
    kTypeColor = 27,
    kTypeColorOrNone = 28,
    kTypeColorOrder = 29,
    kTypeLimits = 30,
    kTypeTickLength = 31,
    kTypeLineStyleOrder = 32,
    kTypeNone = 33,
};
static_assert(kTypeNone + 1 == kPropertyTypeCount, "PropType must name every row of propertyTypeTable");

/* ============================================================ references */

enum PropRefKind : int { kRefValue = 0, kRefDefault = 1, kRefFactory = 2 };

/* A looked-up property: lives on the host's temporary list (freed with the
 * command) until kept. */
struct PropertyReference {
    int position;             /* index of the record in its class table */
    uint8_t onList;           /* 1 while on the temporary allocation list */
    const struct PropRefOps *ops;
    PropertyRecord *record;   /* empty for a bare "Default"/"Factory" class name */
    int kind;                 /* PropRefKind */
    int32_t classId;          /* the class named after the prefix; -1 for kind 0 */
};
struct PropRefOps {
    void (*release)(PropertyReference *);
    void (*keep)(PropertyReference *);
};

/* ==================================================== the property layer
 * The functions below are the ones the modules of the property layer call
 * on each other; each module's own header declares the rest of what it
 * offers.  Grouped by the module that implements them. */

/* ---- record access, lookup, class tables, defaults (property_access.cpp,
 *      class_tables.cpp, defaults.cpp) */

/* Typed access through a record; the object-model path when the record is
 * published (propInfo set), with client word 0. */
int32_t prop_GetInt(const PropertyRecord *rec, GObject *o);
double prop_GetDouble(const PropertyRecord *rec, GObject *o);
void *prop_GetPointer(const PropertyRecord *rec, GObject *o);
void prop_ReleasePointer(const PropertyRecord *rec, GObject *o, void *p);
void prop_SetInt(const PropertyRecord *rec, GObject *o, int32_t v);
void prop_SetDouble(const PropertyRecord *rec, GObject *o, double v);
void prop_SetPointer(const PropertyRecord *rec, GObject *o, void *p);
/* The same with the path flag and the object-model client word explicit. */
int32_t prop_GetIntEx(const PropertyRecord *rec, GObject *o, bool viaObjectModel, int client);
double prop_GetDoubleEx(const PropertyRecord *rec, GObject *o, bool viaObjectModel, int client);
void *prop_GetPointerEx(const PropertyRecord *rec, GObject *o, bool viaObjectModel, int client);
void prop_ReleasePointerEx(const PropertyRecord *rec, GObject *o, void *p, bool viaObjectModel, int client);
void prop_SetIntEx(const PropertyRecord *rec, GObject *o, int32_t v, bool viaObjectModel, int client);
void prop_SetDoubleEx(const PropertyRecord *rec, GObject *o, double v, bool viaObjectModel, int client);
void prop_SetPointerEx(const PropertyRecord *rec, GObject *o, void *p, bool viaObjectModel, int client);

/* "%s %s property: '%s'" while property errors are enabled, else returns. */
void prop_Error(const char *lead, const char *className, const char *propertyName);
void prop_ErrorForClass(const char *lead, int32_t classId, const char *propertyName);
/* The same with the set in progress's lead, class and property and the
 * converter's detail on a second line. */
[[noreturn]] void prop_ErrorWithDetail(const char *detail);
void prop_WarnObsolete(int32_t classId, const PropertyRecord *rec);

/* Type-table columns, the record's own function winning where it has one. */
PropStorageKind prop_StorageKind(const PropertyRecord *rec);
PropGetConvertFcn prop_get_convert_fcn(const PropertyRecord *rec);
PropSetConvertFcn prop_set_convert_fcn(const PropertyRecord *rec);
PropPrintValuesFcn prop_ValuesFcn(const PropertyRecord *rec);
PropEqualFcn prop_EqualFcn(const PropertyRecord *rec);

/* Apply-default, copy-between-objects and factory-slot columns. */
void applyDefault_Int(GObject *o, const ValueCell *value, const PropertyRecord *rec);
void applyDefault_Double(GObject *o, const ValueCell *value, const PropertyRecord *rec);
void applyDefault_Pointer(GObject *o, const ValueCell *value, const PropertyRecord *rec);
void copyProperty_Int(GObject *dst, GObject *src, const PropertyRecord *rec);
void copyProperty_Double(GObject *dst, GObject *src, const PropertyRecord *rec);
void copyProperty_Pointer(GObject *dst, GObject *src, const PropertyRecord *rec);
const ValueCell *defaultSlot_Int(const PropertyRecord *rec);
const ValueCell *defaultSlot_Double(const PropertyRecord *rec);
const ValueCell *defaultSlot_Pointer(const PropertyRecord *rec);
const ValueCell *defaultSlot_String(const PropertyRecord *rec);

/* Class tables. */
int goBuildPropertyTable(PropertyRecord **records, int count, ClassPropertyTable *out);
void goInstallPropertyTable(GObject *o, ClassPropertyTable *table);
ClassPropertyTable *goGetPropertyTable(const GObject *o);

/* Defaults stored by set-converters called without an object; the list
 * takes pointer values over. */
void defaults_SetInt(const char *name, int32_t v, DefaultValueNode *list);
void defaults_SetDouble(const char *name, double v, DefaultValueNode *list);
void defaults_SetPointer(const char *name, void *p, DefaultValueNode *list);

/* Property references and the generic operations. */
bool hoLookupProperty(GObject *o, const char *name, PropertyReference **out);
/* The same lookup into a reference the caller holds (on its stack): nothing
 * is allocated, and releasing or keeping it does nothing. */
bool hoLookupPropertyIn(GObject *o, const char *name, PropertyReference *storage, PropertyReference **out);
vxArray *hoGetProperty(GObject *o, PropertyReference *ref);
void hoSetProperty(GObject *o, PropertyReference *ref, const vxArray *value);
void hoSetProperties(GObject *o, PropertyReference **refs, const vxArray **values, int count);
vxArray *hoSetInfo(GObject *o, PropertyReference *ref);
void hoReset(GObject *o);
void hoReleasePropRef(PropertyReference *ref);
void hoKeepPropRef(PropertyReference *ref);
bool goPropertyErrorsEnabled();
bool goSetPropertyErrorsEnabled(bool on); /* returns the previous state */

/* Creation from property/value arguments; returns whether a Parent pair
 * was given. */
bool goApplyCreateArgs(GObject **objects, int count, int nargs, const vxArray **args,
                       GObject *(*defaultParent)(GObject *), GObject *defaultParentArg);

/* ---- values and converters (value_records.h, converters.h) */

vxArray *get_Enum_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                            const EnumStrs *enums);
int set_Enum_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                         const char *defaultName, const EnumStrs *enums);
/* A new NUL-terminated string (utFree) from a character array, else null. */
char *Matrix_to_string(const vxArray *value);
/* The graphics object a handle value names; raises the host error
 * "Invalid object handle" otherwise. */
GObject *Matrix_to_GObject(const vxArray *value);
/* The position in text just behind prefix (case-insensitive), or null. */
const char *match_prefix_nocase(const char *prefix, const char *text);

/* ---- common properties, redraw, tree rules and the commands
 *      (common_properties.cpp, redraw.cpp, tree_rules.cpp, set_get.cpp) */

/* One creation/reset mark per class-table record: mode 0 marks records
 * without kPropInitial, mode 1 those without kPropReset. */
void alloc_propmarks(GObject *o, int mode);
void free_propmarks(GObject *o);
bool IsValidParentClass(int32_t childClass, int32_t parentClass);
bool IsValidAncestorClass(int32_t namedClass, int32_t holderClass);
int32_t ClassIdFromName(const char *name);
bool IsHandleVisible(const GObject *o);
/* Parses property/value arguments for every object: one reference and one
 * value per pair, on the temporary lists; returns the pair count. */
int goParsePropValueArgs(GObject **objects, int count, const vxArray **args, int nargs,
                         PropertyReference ***refs, const vxArray ***values);
void goSetPropertiesTrapped(GObject **objects, int count, PropertyReference **refs, const vxArray **values,
                            int pairs);
void GO_Set(GObject *o, const char *name, const vxArray *value);
vxArray *GO_Get(GObject *o, const char *name);

/* ============================================== building record tables */

/* The common shape of a record: the type table's converters unless named,
 * no obsolescence, no own equality or release. */
inline PropertyRecord prop_Record(const char *name, PropGetFcn get, PropSetFcn set, uint32_t flags, int visibility,
                                  int type, EnumStrs *enums = nullptr, int32_t defaultInt = 0) {
    PropertyRecord r{};
    r.name = name;
    r.get = get;
    r.set = set;
    r.flags = flags;
    r.visibility = visibility;
    r.type = type;
    r.enums = enums;
    r.defaultInt = defaultInt;
    return r;
}

inline PropertyRecord prop_WithConverters(PropertyRecord r, PropGetConvertFcn get, PropSetConvertFcn set) {
    r.getConvert = get;
    r.setConvert = set;
    return r;
}

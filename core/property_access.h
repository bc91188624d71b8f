/* property_access.h — finding a property by name and reading or writing it
 * through its record; class tables, record-by-record operations and
 * property maps.
 *
 * The typed access functions, the class-table builders, the property errors
 * and the type-table columns shared with the value and command modules are
 * declared in property.h; this header adds the rest.
 *
 * Divisions: class tables and the type table (class_tables.cpp); lookup,
 * get and set, creation from arguments (property_access.cpp).
 */
#pragma once

#include <cstdio>

#include "core/property.h"

struct vxArray;

/* ================================================ class tables, type table */

void goSetPropertyTable(GObject *o, ClassPropertyTable *table);
/* A new heap copy of the whole record, or null when memory runs out. */
PropertyRecord *copy_PropertyRecord(const PropertyRecord *rec);

/* Columns of the type table; a type of 34 or more yields null. */
decltype(PropertyTypeRow::applyDefault) prop_ApplyDefaultFcn(const PropertyRecord *rec);
decltype(PropertyTypeRow::copyProperty) prop_CopyPropertyFcn(const PropertyRecord *rec);
decltype(PropertyTypeRow::defaultSlot) prop_DefaultSlotFcn(const PropertyRecord *rec);
decltype(PropertyTypeRow::copy) prop_CopyFcn(const PropertyRecord *rec);
decltype(PropertyTypeRow::free) prop_FreeFcn(const PropertyRecord *rec);
decltype(PropertyTypeRow::matrixToValue) prop_MatrixToValueFcn(const PropertyRecord *rec);

/* Shorthands of the object-model data types. */
vxArray *prop_ValueToMatrix(const PropertyRecord *rec, const ValueCell *value);
bool prop_ValuesEqual(const PropertyRecord *rec, const ValueCell *a, const ValueCell *b);
bool prop_ValuesEqualDouble(const PropertyRecord *rec, double a, double b);
ValueCell prop_MatrixToValue(const PropertyRecord *rec, const vxArray *value);
void *prop_CopyValue(const PropertyRecord *rec, const void *value);
void prop_FreeValue(const PropertyRecord *rec, void *value);

/* The default of a property as a new host array: the nearest default along
 * list, else the factory value; null list asks for the factory value.
 * Null when there is none (a line is printed) or defaults are refused. */
vxArray *prop_GetDefaultMatrix(int32_t classId, const PropertyRecord *rec, DefaultValueNode *list);
/* The value the figure writer would save: null when it equals the default
 * in effect for the object. */
vxArray *prop_ScriptValue(GObject *o, const PropertyRecord *rec);
/* copyobj's property copy: Units, FontUnits (and View for axes) first. */
void prop_CopyProperties(GObject *dst, GObject *src);
/* The get (mode 0) and set (mode 1) listings of some records. */
void prop_PrintAll(PropertyRecord **records, int count, int mode, GObject *o);
/* The figure writer's arguments of an object: Units, FontUnits and View
 * first, then every settable record marked for saving in table order (an
 * axes' property only while it is manual), each pair only when its value
 * differs from the default in effect; each pair is preceded by
 * firstSeparator when count is 0, else by ", ...\n\t".  Returns count
 * plus the pairs written.  The short display of values in listings is
 * gs_ioprint_vfl (bridge/figure_writer.h). */
int prop_WriteScriptArgs(std::FILE *stream, GObject *o, int count, const char *firstSeparator);

/* The merged table of the common records alone, in name order (the second
 * half of every listing). */
ClassPropertyTable *goGObjectPropertyTable();

/* Property maps: a client's own numbering of some properties of one class. */
PropertyMap *newPropertyMap(const char *className);
void freePropertyMap(PropertyMap *map);
bool propertyMap_Reserve(PropertyMap *map, int indexCount, int positionCount);
int addPropertyToPropertyMap(PropertyMap *map, const char *name, int index);
void addPropertiesToPropertyMap(PropertyMap *map, int count, const char *const names[], const int indices[]);
int propertyMapClassIndex(const PropertyMap *map, int index);
int propertyMapLocalIndex(const PropertyMap *map, int position);
int propertyMapCount(const PropertyMap *map);
int propertyMapClassNum(const PropertyMap *map);

/* ================================================ lookup, get, set, create */

/* Name search over a sorted names record: 0 not found, 1 found, 2
 * ambiguous with the run first..last. */
int SearchPropertyNames(const PropertyNames *names, const char *name, int *first, int *last);
/* The same after the tie-break; record and position may be null. */
int FindPropertyByName(const ClassPropertyTable *table, const char *name, PropertyRecord **record, int *position);
PropertyRecord *ResolveAmbiguousProperty(const ClassPropertyTable *table, int *first, int *last);
int FindClassProperty(int32_t classId, const char *name, int *position);

/* Slot 0: fills out; true when a record was found. */
bool GO_LookupProperty(GObject *o, const char *name, PropertyReference *out);
/* The operations a looked-up reference carries. */
extern const PropRefOps g_propRefOps;

/* The internal-set flag: while raised a native set leaves Mode alone. */
bool goSetInternalSet(bool on); /* returns the previous state */

/* The error context of the set in progress. */
struct PropErrorContext {
    const char *lead;
    const char *className;
    const char *propertyName;
};
PropErrorContext *prop_ErrorContext();

/* What a string value means when it is one of the value words. */
enum class ValueWord { None, Default, Factory, Remove, Escaped };
ValueWord prop_ValueWord(const char *text);

vxArray *prop_GetMatrix(GObject *o, const PropertyRecord *rec);
int prop_SetFromMatrix(GObject *o, PropertyReference *ref, const vxArray *value);
/* Prints a record's possible values, or the "no fixed set" line; the quote
 * around the name is '"' for the object's own value, '\'' for a default. */
void prop_PrintPossibleValues(int32_t classId, const PropertyRecord *rec, char quote);

/* Slot 1. */
vxArray *object_GetPropertyValue(GObject *o, PropertyReference *ref);
vxArray *object_GetAllProperties(GObject *o, bool settableOnly);
vxArray *EnumValuesCell(const PropertyRecord *rec);

int gsDoVexSet(double handle, const char *name, const vxArray *value);

bool CreateObjectsWithArgs(GObject **objects, int count, int nargs, const vxArray **args,
                           GObject *(*defaultParent)(GObject *), GObject *defaultParentArg,
                           void (*perObject)(GObject *, void *), void *perObjectArg, bool notify);
/* goApplyCreateArgs: property.h. */
int goCountLeadingArgs(int nargs, const vxArray **args, int *first, int *pairs);
void uicontrol_ReorderUnitsPosition(GObject *o, PropertyReference **refs, const vxArray **values, int pairs);
void goOrderPaperArgs(GObject *o, PropertyReference **refs, const vxArray **values, int pairs);
PropertyReference *goGetParentPropRef(GObject *o);
void goClearParentPropRef(int32_t classId);

/* Creation or reset marks for the time of a block, freed however it is
 * left. */
struct PropMarksScope {
    GObject *o;
    PropMarksScope(GObject *obj, int mode) : o(obj) { alloc_propmarks(o, mode); }
    ~PropMarksScope() { free_propmarks(o); }
    PropMarksScope(const PropMarksScope &) = delete;
    PropMarksScope &operator=(const PropMarksScope &) = delete;
};

/* Counters of lookups, for bench/. */
struct PropLookupStats {
    unsigned long long searches;
    unsigned long long probes;
};
const PropLookupStats &prop_LookupStats();

/* ================================================================ messages */

/* The property layer's messages, spelt as users see them. */
enum class PropMsg : int {
    PropertyError,        /* lead, class, property */
    PropertyErrorDetail,  /* the same and the converter's detail */
    DefaultNotFound,      /* printed */
    PrintingDeleted,
    NoGetConvert,         /* warning */
    FactoryOnlyOnRoot,
    FactoryNotSettable,
    CantResolveType,
    InvalidParent,
    UnitsAfterPosition,   /* warning */
    Count
};
const char *propMessageId(PropMsg m);
const char *propMessageText(PropMsg m);

/* Lead texts of the property errors. */
namespace proplead {
inline constexpr const char *Invalid = "Invalid";
inline constexpr const char *Ambiguous = "Ambiguous";
inline constexpr const char *ReadDenied = "Read access denied for";
inline constexpr const char *ReadOnly = "Attempt to modify read-only";
inline constexpr const char *BadValue = "Bad value for";
inline constexpr const char *DefaultNotSettable = "Default can not be set for";
inline constexpr const char *DefaultNotQueryable = "Default can not be queried for";
inline constexpr const char *InvalidDefault = "Invalid default property for";
}  // namespace proplead

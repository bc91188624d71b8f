/* defaults.h — default values and factory values.
 *
 * Every object owns a header node; its own defaults follow it, and after
 * the last own node the list runs on into the parent's header, so the
 * defaults from an object up to the root form one chain, nearest first.
 * A new object takes, for each property, the nearest default along its
 * parent's chain, else the record's factory value.
 */
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/gobject.h"

struct PropertyRecord;
struct ClassPropertyTable;
struct vxArray;

struct DefaultValueNode {
    char *name;                          /* class name + property name, own copy */
    int32_t classId;                     /* -1 in a header node */
    PropertyRecord *record;              /* empty in a header node */
    ValueCell value;                     /* by the type's storage kind */
    void *(*copy)(const void *value, const PropertyRecord *rec); /* pointer values only */
    void (*free)(void *value, const PropertyRecord *rec);
    DefaultValueNode *next;
    /* Headers only: the nearest header above with own nodes, valid while
     * aboveGeneration is the chains' generation (defaults.cpp). */
    DefaultValueNode *above;
    uint64_t aboveGeneration;
};

/* ------------------------------------------------------------- the lists */
DefaultValueNode *defaults_NewNode();
void defaults_FreeNode(DefaultValueNode *node);
/* The header and its own nodes (teardown). */
void defaults_FreeList(DefaultValueNode *header);
/* Drops the own nodes and links the header straight to the parent (reset). */
void defaults_FreeOwn(DefaultValueNode *header);
/* Links the last own node (or the header) to the parent's list; null cuts. */
void defaults_SetParent(DefaultValueNode *list, DefaultValueNode *parent);
/* The same for the list of an object without children, whose link no
 * other list passes through: the cheap form, for objects being made. */
void defaults_SetParentOfLeaf(DefaultValueNode *list, DefaultValueNode *parent);
/* The parent's header: the first node after the own nodes; null at the top. */
DefaultValueNode *defaults_ParentList(DefaultValueNode *list);
/* Appends copies of the source's own nodes after the destination header. */
void defaults_CopyOwn(DefaultValueNode *source, DefaultValueNode *destination);

/* ------------------------------------------------------- names and finding */
/* Splits "<class><property>": class id -1 for an empty name; record empty
 * for a bare class name.  Raises "Can't resolve object type ..." and the
 * "Invalid"/"Ambiguous" property errors. */
void defaults_ParseName(const char *name, int32_t *classId, PropertyRecord **record, int *position);
/* The value of the nearest node along the whole chain, or null. */
ValueCell *defaults_Find(const char *name, DefaultValueNode *chain);
ValueCell *defaults_FindInChain(int32_t classId, const PropertyRecord *rec, DefaultValueNode *chain);
DefaultValueNode *defaults_FindOwn(DefaultValueNode *list, int32_t classId, const PropertyRecord *rec);
/* defaults_SetInt, defaults_SetDouble, defaults_SetPointer: property.h. */
void defaults_Remove(const char *name, DefaultValueNode *list);
/* Applies the nearest default of each unmarked property of the object's
 * class and marks it. */
void defaults_ApplyToObject(GObject *o, DefaultValueNode *chain);

/* Kind 0 (a plain name), 1 ("Default...") or 2 ("Factory..."); for kinds 1
 * and 2 the named class, record and position.  kResolveNothing when a
 * default or factory name was refused while property errors are off. */
constexpr int kResolveNothing = -1;
int defaults_ResolveQuery(GObject *o, const char *name, int32_t *classId, PropertyRecord **record, int *position);

/* Set of a default reference from a host value; 0 on success, 1 on failure.
 * With no value: the possible values, into *values when given, else printed. */
int prop_SetDefaultFromMatrix(int32_t classId, PropertyRecord *rec, const vxArray *value, DefaultValueNode *list,
                              vxArray **values);

/* The default name "<class><property>" in a new string (utFree). */
char *defaults_MakeName(const char *className, const char *propertyName);

/* ------------------------------------------------------- class-table cache */
ClassPropertyTable *classMapCache_Get(int32_t classId);
void classMapCache_Set(int32_t classId, ClassPropertyTable *table);

/* ---------------------------------------------------------------- listings */
/* With out given, a structure of names and values (values flag: the
 * possible values) is stored in *out; otherwise the list is printed. */
void listFactoryValues(int32_t classId, vxArray **out, bool values);
struct NameValueSet;
void listFactoryValuesOfClass(int32_t classId, NameValueSet *set, bool values);
void listDefaultValues(DefaultValueNode *list, int32_t classId, vxArray **out, bool values);

/* The figure writer's pairs of an object's own defaults: each own default
 * of a property marked for saving as "Default<class><property>" and its
 * value, preceded by firstSeparator when count is 0, else by ", ...\n\t".
 * Returns count plus the pairs written. */
int defaults_PrintOwn(std::FILE *stream, int count, const char *firstSeparator, DefaultValueNode *list);

/* Alternating names and values, made into one 1-by-1 structure. */
NameValueSet *nameValueSet_New();
void nameValueSet_Add(NameValueSet *set, const char *name, vxArray *value); /* takes the value over */
void nameValueSet_Free(NameValueSet *set);
vxArray *nameValueSetToStruct(NameValueSet *set);

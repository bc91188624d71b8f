/* properties.h — property records, class property lists and the generic
 * property operations of objects. */
#pragma once

#include "core/property.h"

struct EnumStrs;

/* The records of the common properties of every graphics object. */
ClassPropertyList *get_GObject_PropertyList();
/* The enumeration that makes Type read as the class name. */
void goSetTypeEnumeration(EnumStrs *classNames);
/* The generic operations every object starts with. */
void goFillFunctionTable(HObjectFunctionTable *table);
/* Initial values of the object's property table (mode 0 creation, 1 reset). */
void goApplyInitialValuesOfTable(GObject *o, int mode);

/* A new 1-by-1 structure without fields, off the temporary list. */
vxArray *new_empty_struct();
/* Gives back a stored host-array value (UserData, ApplicationData). */
void releaseVormelArray(vxArray *value);

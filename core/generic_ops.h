/* generic_ops.h — the generic property operations of objects: the calls
 * through an object's function table and the GObject implementations of
 * its slots.
 *
 * The slot functions are thin: each picks the kind of reference (the
 * object's own value, a default, a factory value) and hands over to the
 * property layer.  hoLookupProperty, hoGetProperty, hoSetProperty,
 * hoSetProperties, hoSetInfo, hoReset, hoReleasePropRef, hoKeepPropRef and
 * the property-errors switch are declared in property.h.
 */
#pragma once

#include "core/property.h"

struct vxArray;

/* ---------------------------------------------- calls through the slots */
void hoGetAll(GObject *o); /* slot 4 */

/* ----------------------------------------------------- the GObject slots */
/* slot 0 GO_LookupProperty and slot 1 object_GetPropertyValue: property_access.h */
void GO_SetValue(GObject *o, PropertyReference *ref, const vxArray *value);                       /* 2 */
void GO_SetValues(GObject *o, PropertyReference **refs, const vxArray **values, int count);        /* 3 */
void GO_PrintAll(GObject *o);                                                                     /* 4 */
vxArray *GO_SetInfo(GObject *o, PropertyReference *ref);                                          /* 5 */
void GO_Reset(GObject *o);                                                                        /* 6 */
ValueCell GO_GetTrapped(GObject *o, PropertyReference *ref, ValueReleaseFcn *release, bool *err); /* 7 */
ValueCell GO_ConvertTrapped(GObject *o, PropertyReference *ref, const vxArray *value, ValueReleaseFcn *release,
                            bool *err);                                                           /* 8 */
bool GO_CompareValue(GObject *o, PropertyReference *ref, const ValueCell *a, const ValueCell *b);  /* 9 */
/* slot 10 GO_Delete: objects.h */

/* Gives back a pointer value that GO_GetTrapped read through a record. */
void GO_ReleaseTrappedValue(ValueCell *value);

/* The set(h) and set(h,'Name') listings, printed. */
void goPrintSetInfo(GObject *o, const char *name);

/* GO_Get on the object of a handle; null when it names no graphics object. */
vxArray *gsDoVexGet(double handle, const char *name);

/* Bracket a multi-property set: one erase and one redraw at most. */
void goBeginRedrawBatch();
void goEndRedrawBatch(GObject *o);

/* set_get.h — the generic property commands set, get, reset, delete and
 * ishandle, the property/value argument parsing that the creation commands
 * share, the trapped multi-object set, and GO_Set / GO_Get.
 *
 * The gateways kdSet, kdGet, kdIshandle, kdReset and kdDeleteCmd are
 * declared in command_handlers.h; goParsePropValueArgs,
 * goSetPropertiesTrapped, GO_Set and GO_Get in property.h.
 */
#pragma once

#include <cstddef>

#include "core/property.h"

struct vxArray;

/* Deletes the objects of the handles, in order, through the object model. */
void kdDelete(const vxArray *handles);

/* The settable values of the name (all properties without one). */
vxArray *GO_GetSetInfo(GObject *o, const char *name);

/* Scans the arguments from the end for property arguments: names with
 * values, structures, names cells with values cells.  Stores their count
 * and the index of the first; returns the number of pairs. */
int goFindPropValueArgs(int nargs, const vxArray **args, int *propArgCount, int *firstPropArg);

/* Sets the pairs on one object in order, inside a trap that gives back the
 * hold on its interface. */
void goSetPropertiesOnObject(GObject *o, PropertyReference **refs, const vxArray **values, int count);

/* Redraw state word: bit 1 draw-now was raised, bit 0 erase-pending was.
 * Saving raises both flags. */
int goSaveRedrawState();
void goRestoreRedrawState(int state);

/* Moves the fields of s into element i of the structure array, which must
 * have the same field names in the same order ("Objects must all be of
 * same type"); s is destroyed. */
void kdGetMerge(vxArray *s, size_t i, vxArray *array);
/* A double array, a "java" array or a "handle" array. */
bool kdIsHandleArray(const vxArray *a);

/* set and get on an array of host "handle" objects are that class's own
 * "set" and "get" methods, run by the object model; the bridge installs
 * the function that calls them (none: "Invalid handle"). */
using HandleMethodFcn = void (*)(const char *method, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);
HandleMethodFcn goSetHandleMethodCaller(HandleMethodFcn fcn); /* returns the previous one */

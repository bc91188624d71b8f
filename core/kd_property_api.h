/* kd_property_api.h — the graphics library's typed property access, for
 * other libraries of the host: read and write properties with plain ints,
 * doubles, handles and pointers instead of host arrays.
 *
 * Four families: by object and name (go*), by handle and name (h*), by
 * object and property-map index (pmo*) and by handle and index (pm*).  A
 * name is matched without regard to case, a unique abbreviation being
 * enough; a name "Default<Class><Property>" sets an own default of the
 * object and gets the nearest default along its chain (else the factory
 * value); "Factory<Class><Property>" gets the factory value and sets
 * nothing.  Map indices never name defaults.
 *
 * Nothing here raises an error for an unknown or ambiguous name, a stale
 * handle or an unmapped index: setters do nothing and getters answer 0,
 * 0.0, -1.0 (handles: never 0.0, which is the root's handle) or null.
 * Errors raised by the property's own set function pass through.  The
 * property's access flags are not consulted: read-only properties that
 * have a set function can be set here.
 *
 * Values are taken and given in the C type of the property's storage:
 * a typed call on a property stored in another kind converts between int
 * and double (doubles saturate to the int range, NaN giving 0) and never
 * between numbers and pointers.  Setters copy what they keep (the caller
 * keeps its pointer), except a pointer stored as a default, which the
 * default takes over.  A pointer a plain-name getter returns goes back
 * through the matching ReleasePointer; one from a "Default" or "Factory"
 * name is the stored value itself and must not be released or freed.
 *
 * The variable-argument setters take name, value, name, value, ...,
 * ended by an empty name (nullptr or "") or, for indices, -1; each value
 * must have the C type of its property's storage (int, double or
 * pointer).  They stop at the first name or index that does not resolve,
 * since the width of the value after it cannot be told.  All the sets of
 * one call make one redraw.
 */
#pragma once

#include <cstdarg>
#include <cstdint>

struct GObject;
struct PropertyMap;

/* --------------------------------------------------------- by object, name */
int goSetInt(GObject *o, const char *name, int32_t value);
int goSetDouble(GObject *o, const char *name, double value);
int goSetHandle(GObject *o, const char *name, double handle);
int goSetPointer(GObject *o, const char *name, void *value);
int goSet(GObject *o, const char *name, ...);
int goSetVarargs(GObject *o, const char *name, va_list ap);
int32_t goGetInt(GObject *o, const char *name);
double goGetDouble(GObject *o, const char *name);
double goGetHandle(GObject *o, const char *name); /* -1.0 when nothing is found */
void *goGetPointer(GObject *o, const char *name);
void goReleasePointer(GObject *o, const char *name, void *value);
/* A new copy made by the property type's copy function, or null. */
void *goCopyPointer(GObject *o, const char *name, const void *value);
/* Whether the name resolves on the object (what the variable-argument
 * setters need of every name they are given). */
bool goHasProperty(GObject *o, const char *name);

/* --------------------------------------------------------- by handle, name */
int hSetInt(double handle, const char *name, int32_t value);
int hSetDouble(double handle, const char *name, double value);
int hSetHandle(double handle, const char *name, double value);
int hSetPointer(double handle, const char *name, void *value);
int hSet(double handle, const char *name, ...);
int32_t hGetInt(double handle, const char *name);
double hGetDouble(double handle, const char *name);
double hGetHandle(double handle, const char *name); /* -1.0 when nothing is found */
void *hGetPointer(double handle, const char *name);
void hReleasePointer(double handle, const char *name, void *value);
bool hHasProperty(double handle, const char *name);

/* ------------------------------------------------ by object, map index */
int pmoSetInt(GObject *o, const PropertyMap *map, int index, int32_t value);
int pmoSetDouble(GObject *o, const PropertyMap *map, int index, double value);
int pmoSetHandle(GObject *o, const PropertyMap *map, int index, double handle);
int pmoSetPointer(GObject *o, const PropertyMap *map, int index, void *value);
int pmoSet(GObject *o, const PropertyMap *map, int index, ...);
int pmoSetVarargs(GObject *o, const PropertyMap *map, int index, va_list ap);
int32_t pmoGetInt(GObject *o, const PropertyMap *map, int index);
double pmoGetDouble(GObject *o, const PropertyMap *map, int index);
double pmoGetHandle(GObject *o, const PropertyMap *map, int index); /* -1.0 when unmapped */
void *pmoGetPointer(GObject *o, const PropertyMap *map, int index);
void pmoReleasePointer(GObject *o, const PropertyMap *map, int index, void *value);

/* ------------------------------------------------ by handle, map index */
int pmSetInt(double handle, const PropertyMap *map, int index, int32_t value);
int pmSetDouble(double handle, const PropertyMap *map, int index, double value);
int pmSetHandle(double handle, const PropertyMap *map, int index, double value);
int pmSetPointer(double handle, const PropertyMap *map, int index, void *value);
int pmSet(double handle, const PropertyMap *map, int index, ...);
int32_t pmGetInt(double handle, const PropertyMap *map, int index);
double pmGetDouble(double handle, const PropertyMap *map, int index);
double pmGetHandle(double handle, const PropertyMap *map, int index); /* -1.0 when unmapped */
void *pmGetPointer(double handle, const PropertyMap *map, int index);
void pmReleasePointer(double handle, const PropertyMap *map, int index, void *value);

/* --------------------------------------------------------- the database */
/* Runs the root's update listeners when a change is pending. */
void commitAllDatabaseUpdates();

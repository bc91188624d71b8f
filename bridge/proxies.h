/* proxies.h — instances of foreign object-model classes as graphics
 * objects: each foreign class mirrored once as a graphics class, one proxy
 * per foreign instance, and the value types 6 to 8 through which the
 * mirrored properties reach the foreign instance.
 *
 * A foreign class (one of another application of the object model) is
 * mirrored on the first contact with one of its instances: a registry
 * class under "zod", a class property table of its externally readable
 * properties plus Children and Parent (merged with the common records),
 * and a KDClass in the application "kd", so that lookup by abbreviation,
 * get, set, defaults, listings and copyobj work on proxies as on any
 * graphics object, and gets and sets pass through the object model twice:
 * once for the proxy's own published property, once for the foreign one.
 *
 * A proxy keeps a reference on its foreign instance.  Deleting the proxy
 * destroys the instance; destroying the instance deletes the proxy.
 *
 * Divisions:
 *   1. Records       the mirrored record, the class record, the proxy
 *   2. Mirroring     foreign classes as graphics classes
 *   3. Proxies       making, finding, tearing down
 *   4. Record fns    get and set of mirrored records, Children and Parent
 *   5. Value types   rows 6 to 8 of the value-type table
 */
#pragma once

#include <cstdint>

#include "bridge/zo_bridge.h"
#include "core/converters.h"
#include "core/property.h"

/* ====================================================================
 * 1. Records
 * ================================================================== */

/* A mirrored property: the record the property layer sees, then the
 * foreign property it stands for.  Only records of types 6 to 8 are
 * mirrored records, and only such records are handed to the functions of
 * divisions 4 and 5. */
struct MirroredRecord {
    PropertyRecord record;
    ZOPropInfo *prop;
};

/* One per mirrored class, kept for the life of the process. */
struct ForeignClassRecord {
    char *className;
    ZOClass *foreignClass;
    ClassPropertyList list; /* the mirrored records in the foreign order, then Children, then Parent */
    ClassPropertyTable table;
    int32_t classId;
};

struct ProxyObject {
    GObject object;
    ZOInterface *foreign;      /* a reference on it is the proxy's */
    uint8_t preExisting;       /* 1: the instance existed before the proxy */
    int32_t classId;
    KDEventListener *listener; /* on the foreign instance's being destroyed */
};

/* ====================================================================
 * 2. Mirroring
 * ================================================================== */

/* Mirrors the class unless its name already names a registry class (a
 * graphics class, or one mirrored before).  Running out of memory raises
 * the host's out-of-memory error. */
void zodRegisterForeignClass(ZOClass *cls);
void zodBuildForeignClassRecord(ForeignClassRecord *record, ZOClass *cls);
/* Null for a class that is not mirrored (also before the first one). */
ForeignClassRecord *zodGetForeignClassRecord(int32_t classId);

/* ====================================================================
 * 3. Proxies
 * ================================================================== */

/* The proxy made for the foreign interface, or null. */
GObject *zodFindProxy(const ZOInterface *foreign);
/* Sets the proxy up as a graphics object of its mirrored class and ties it
 * to the foreign interface (a new foreign instance when null).  A failure
 * gives the proxy up and raises the host error. */
ProxyObject *zodInitProxy(ProxyObject *proxy, ZOInterface *foreign);
/* A new proxy with a new foreign instance: what the registry constructs
 * for a mirrored class (copyobj, creation through the object model). */
HObject *zodNewProxyObject(int32_t classId);
/* Slot 10 of the proxies' function table: the proxy leaves the proxy
 * table, is torn down, and its foreign instance is destroyed. */
void zodDestroyProxy(GObject *proxy);
/* Callback of a proxy's listener on its foreign instance: the proxy goes. */
void zodProxyForeignDestroyed(ZOInterface *foreign, void *proxy, void *value, void *eventValue);
/* True when a visible child with an object lies in the rectangle. */
bool zodProxyObjectInRect(GObject *proxy, const Rect *rect);
/* The pre-existing flag of a proxy; false for every other object.  Object
 * creation gives such proxies no creation defaults. */
bool zodIsProxyObject(const GObject *o);
/* True for every proxy, whoever made its instance. */
bool zodIsProxyClassObject(const GObject *o);
/* The proxy's foreign instance (null for other objects). */
ZOInterface *zodProxyForeignInterface(const GObject *o);
/* The default-parent function of classes whose objects get no parent. */
GObject *goMethodReturnZero(GObject *);
/* An int read from storage by the type's size: 1 signed byte, 2 a signed
 * 16-bit value, 4 an int; 0 for null storage, a null type or other sizes. */
int32_t zodStorageToInt(const void *storage, const ZODataType *type);

/* ====================================================================
 * 4. Record functions
 * ================================================================== */

/* The foreign instance's value, client word 0; the property's own errors
 * come back as host errors while property errors are enabled. */
ValueCell zodProxyGetInt(GObject *o, const PropertyRecord *rec);
void zodProxySetInt(GObject *o, ValueCell value, const PropertyRecord *rec);
ValueCell zodProxyGetDouble(GObject *o, const PropertyRecord *rec);
void zodProxySetDouble(GObject *o, ValueCell value, const PropertyRecord *rec);
ValueCell zodProxyGetPointer(GObject *o, const PropertyRecord *rec);
void zodProxySetPointer(GObject *o, ValueCell value, const PropertyRecord *rec);
void zodProxyReleasePointer(void *value, const PropertyRecord *rec, GObject *o);
/* Factory values from the foreign property's factory value. */
void initDefault_ZOInt(PropertyRecord *rec);
void initDefault_ZODouble(PropertyRecord *rec);
void initDefault_ZOValue(PropertyRecord *rec);
/* Children and Parent of the graphics object behind a foreign interface
 * whose class is a GObject class; a proxy whose instance has no object
 * answers with its own. */
ValueCell zodProxyGetChildren(GObject *o, const PropertyRecord *rec);
void zodProxySetChildren(GObject *o, ValueCell value, const PropertyRecord *rec);
ValueCell zodProxyGetParent(GObject *o, const PropertyRecord *rec);
void zodProxySetParent(GObject *o, ValueCell value, const PropertyRecord *rec);

/* ====================================================================
 * 5. Value types 6 (int), 7 (double) and 8 (object-model value)
 * ================================================================== */

/* Values convert, compare, copy and free through the foreign property's
 * data type, at its storage size.  A host value the type refuses raises
 * the object model's message; an int type of another size than 1, 2 or 4
 * (a double type: 4 or 8) takes no value ("Bad value for") and reads as
 * []. */
namespace zovalue {
KD_GET_CONVERTER(get_ZOInt_as_Matrix);
KD_SET_CONVERTER(set_ZOInt_from_Matrix);
bool equal_ZOInt(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
ValueCell Matrix_to_ZOInt(const vxArray *value, const PropertyRecord *rec);

KD_GET_CONVERTER(get_ZODouble_as_Matrix);
KD_SET_CONVERTER(set_ZODouble_from_Matrix);
bool equal_ZODouble(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
ValueCell Matrix_to_ZODouble(const vxArray *value, const PropertyRecord *rec);

KD_GET_CONVERTER(get_ZOValue_as_Matrix);
KD_SET_CONVERTER(set_ZOValue_from_Matrix);
bool equal_ZOValue(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
void *copy_ZOValue(const void *value, const PropertyRecord *rec);
void free_ZOValue(void *value, const PropertyRecord *rec);
ValueCell Matrix_to_ZOValue(const vxArray *value, const PropertyRecord *rec);
}  // namespace zovalue

/* zo_bridge.h — graphics objects, classes and properties as object-model
 * instances, classes and properties, and the helpers through which the
 * rest of the library talks to the object model.
 *
 * Every graphics class has a KDClass in the application "kd", every
 * published PropertyRecord a KDPropInfo (with its own data type, see
 * kd_datatype.h), every graphics object a KDInterface that the object
 * holds for its life.  Property traffic of a linked record runs through the
 * object model: its pre-set and post-set listeners around a call back into
 * the record's own functions.  Deletion runs through the interface: the
 * being-destroyed listener, the children (KDInterface::destroyChildren),
 * then the teardown (KDClass::destroyInstance).
 *
 * Host errors never unwind through the object model: what the model calls
 * back runs inside the host error trap (kd_trap.h), and the helpers turn an
 * object-model error back into the host error with the same text (and
 * identifier).
 *
 * Divisions:
 *   1. Classes          KDInterface, KDClass, KDPropInfo, publication
 *   2. Typed access     zodGet*, zodSet*
 *   3. Handles          objects, double handles and host "handle" values
 *   4. Deletion         zodDestroyObject, zodDeleteObjects, being deleted
 *   5. Listeners        the listener classes and their helpers
 *   6. Saving           records of prop infos, handle objects in values
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gobject.h"
#include "core/property.h"
#include "zo.h"

struct NReals;
struct vxArray;
class KDDataType;

/* ====================================================================
 * 1. Classes
 * ================================================================== */

using KDDefaultParentFcn = GObject *(*)(GObject *arg);

/* The object-model instance of one graphics object. */
class KDInterface : public ZOInterface {
public:
    KDInterface(GObject *object, ZOClass *cls);
    GObject *gobject() const { return static_cast<GObject *>(getObject()); }
    /* Deletes the object's children (goDeleteChildren). */
    void destroyChildren(ZODatabaseClient client) override;
    /* False without an object, else IsHandleVisible of it. */
    bool isUserVisible() const override;
};

/* One graphics class. */
class KDClass : public ZOClass {
public:
    KDClass(int32_t classId, KDDefaultParentFcn defaultParent, GObject *defaultParentArg);
    int32_t classId() const { return classId_; }
    KDDefaultParentFcn defaultParentFcn() const { return defaultParent_; }

    /* A new graphics object of the class, made as a creation command makes
     * one from the arguments (its Parent, defaults, property/value pairs,
     * then CreateFcn); the caller gets one reference.  A class without a
     * default-parent function, or a failure on the way, throws an Exception
     * (GenericException with the host's message) and leaves no object. */
    ZOInterface *createInstance(ZOInterface *parent, const vxArray **args, int nargs) override;
    ZOInterface *createDefaultInstance(ZOInterface *parent) override { return createInstance(parent, nullptr, 0); }
    /* False for the root object's interface only. */
    bool canDestroyInstance(ZODatabaseClient client, ZOInterface *instance) override;
    void destroyInstance(ZOInterface *instance) override;
    bool isGObjectClass(ZOClass *cls) override;

    /* Publication (kdRegisterZOClass): the records of a class at the top,
     * or of a class below super. */
    void publishRoot(ClassPropertyList *list);
    void publishUnder(ZOClass *super, ClassPropertyList *list);

private:
    void publish(PropertyRecord *rec);

    KDDefaultParentFcn defaultParent_;
    GObject *defaultParentArg_;
    int32_t classId_;
};

/* One published property record.  The record's propInfo points back here
 * for as long as both live. */
class KDPropInfo : public ZOPropInfo {
public:
    KDPropInfo(PropertyRecord *rec, const char *className);
    ~KDPropInfo() override;
    PropertyRecord *record() const { return record_; }

    const char *getDisplayName() const override { return getName(); }
    ZODataType *getDataType() const override;
    /* The record's factory value in storage form: the address of its int or
     * double, the string itself (strings) or the pointer itself. */
    const void *getFactoryDefault() const override;

    bool isExternalGetAccess() const override { return true; }
    bool isExternalSetAccess() const override;
    bool isInternalGetAccess() const override { return true; }
    bool isInternalSetAccess() const override { return true; }
    bool isInitAccess() const override { return false; }
    bool isDefaultAccess() const override;
    bool isResetAccess() const override;
    bool isSerializeAccess() const override;
    bool isCopyAccess() const override;
    bool isListenerAccess() const override;
    /* Only for a record without a Mode companion. */
    bool isAbortSetAccess() const override;
    bool isInspectAccess() const override;
    bool isGrandfathered() const override;
    bool isVisible() const override;
    bool isReadOnly() const override { return true; }

    /* The record's own get and set (native path), inside the host error
     * trap; a host error is added to the status as a KDHostErrorException. */
    void *getValue(ZODatabaseClient client, ZOInterface *instance) override;
    void *getValueE(ZODatabaseClient client, ZOInterface *instance, ZOErrorStatus *status) override;
    void setValue(ZODatabaseClient client, ZOInterface *instance, void *value) override;
    void setValueE(ZODatabaseClient client, ZOInterface *instance, void *value, ZOErrorStatus *status) override;
    void releaseValue(ZODatabaseClient client, ZOInterface *instance, void *value) override;
    void applyFactoryDefault(ZOInterface *instance, ZOErrorStatus *status) override;
    void applyFactoryDefault(ZOInterface *instance) override;

private:
    PropertyRecord *record_;
    KDDataType *dataType_;
    int kind_; /* the storage kind of the record's type, -1 for none */
};

/* Publishes one graphics class (a super class first); its records are
 * linked to the object model from here on.  A record the object model
 * refuses keeps the link it had before (none: it stays on the native
 * path) and its prop info is freed.  Returns the class. */
KDClass *kdRegisterZOClass(int32_t superClassId, int32_t classId, ClassPropertyList *list,
                           KDDefaultParentFcn defaultParent, GObject *defaultParentArg);
KDClass *kdClassFor(int32_t classId);
ZOApplication *kdApplication();
/* True for the application's "GObject" class and the classes below it. */
bool zodIsGObjectClass(const ZOClass *cls);
/* The class of that name in the application "kd", or null. */
ZOClass *zodGetClassByName(const char *name);

/* Gives the object its interface, or moves it to the object's class. */
void setupKDZOInterface(GObject *o);
GObject *kdInterfaceObject(const ZOInterface *zoi);
/* The graphics object of a graphics interface, the proxy of a foreign
 * one (made on first contact, bridge/proxies.h); null for others. */
GObject *zodInterfaceToObject(ZOInterface *zoi);
/* Gives the object's interface back at teardown. */
void zodReleaseInterface(KDInterface *zoi);
bool zodHasInstanceProperty(const GObject *o, const char *name);

/* The figure's Colormap, Dithermap and FixedColors are recognised by their
 * get-converter and validated by the figure's colormap check; the figure
 * class names both before its class is published. */
using KDColormapCheckFcn = vxArray *(*)(const vxArray *value);
void kdSetColormapConverters(PropGetConvertFcn getConvert, KDColormapCheckFcn check);

/* ====================================================================
 * 2. Typed access
 * ================================================================== */

/* Get and set one value through the object model, with its listeners.  A
 * failure raises the host error with the object model's message (and the
 * identifier of the host error behind it) while property errors are
 * enabled; otherwise it is silent and a get answers 0 (0.0, null).  The
 * setters return false for every set that did not take place.
 *
 * Int values travel by the data type's storage size (1, 2 or 4 bytes),
 * doubles by 4 (float) or 8; a data type of another kind is not read or
 * written at all, so no pointer passes through a narrower slot.  A pointer
 * from zodGetPointer is given back with zoiRelease. */
int32_t zodGetInt(ZOInterface *zoi, ZOPropInfo *prop, int client);
bool zodSetInt(ZOInterface *zoi, int32_t value, ZOPropInfo *prop, int client);
double zodGetDouble(ZOInterface *zoi, ZOPropInfo *prop, int client);
bool zodSetDouble(ZOInterface *zoi, double value, ZOPropInfo *prop, int client);
void *zodGetPointer(ZOInterface *zoi, ZOPropInfo *prop, int client);
bool zodSetPointer(ZOInterface *zoi, void *value, ZOPropInfo *prop, int client);

/* ====================================================================
 * 3. Handles
 * ================================================================== */

/* While the feature "DoubleHandles" is on (the default) handles go to the
 * host as doubles; when off, as the host form of the object model's
 * interface types ("handle" values). */

/* The graphics object of a "handle" value; null for any other value.  A
 * value the interface type cannot convert raises the host error with the
 * object model's message. */
GObject *zodVxArrayToObject(const vxArray *value);
/* The graphics objects of a "handle" array, one per element (null for a
 * dead one) on the host's temporary list, and their number; null (count
 * 0) for any other value. */
GObject **zodVxArrayToObjectList(const vxArray *value, size_t *count);
/* Null: 0-by-0 double.  Else the handle as a 1-by-1 double, or the
 * object's "handle" value. */
vxArray *zodObjectToVxArray(GObject *o);
/* Null or empty list: 0-by-1 double.  Else an N-by-1 column of handles, or
 * the "handle" array of their interfaces (dead handles: null elements). */
vxArray *zodObjectListToVxArray(const NReals *handles);
/* The "handle" array of a double array of handles; null when the interface
 * vector type has no host conversion. */
vxArray *zodHandlesToInterfaceVector(const vxArray *handles);
/* -1 for null, destroyed, non-graphics or objectless interfaces. */
double zodInterfaceToHandle(ZOInterface *zoi);
/* Installs zodInterfaceToHandle as the object model's converter; runs
 * when the library is loaded. */
void zodRegisterHandleConverter();

/* ====================================================================
 * 4. Deletion
 * ================================================================== */

/* Deletes through the interface (root refused before anything is
 * touched); an object without one is destroyed directly. */
void zodDestroyObject(GObject *o);
/* Deletes the objects of a handle array in order, interrupts held off.
 * The root stops the walk: objects before it stay deleted, then "Root
 * object may not be deleted" is raised. */
void zodDeleteObjects(const vxArray *handles);
/* State 2 or more. */
bool zodIsObjectBeingDeleted(const GObject *o);
void zodSetObjectBeingDeleted(GObject *o, bool beingDeleted);

/* ====================================================================
 * 5. Listeners
 * ================================================================== */

/* A listener's callback: the interface the event is about, the client data
 * (for property listeners the interface's attachment), the new value of a
 * set event (storage form, else null) and the event's information word. */
using KDListenerCallback = void (*)(ZOInterface *zoi, void *clientData, void *value, void *eventValue);

/* The base of the library's listeners.  A host error raised by a callback
 * travels on through the object model as a KDHostErrorException. */
class KDListener : public ZOListener {
public:
    KDListener(KDListenerCallback callback, void *clientData);
    bool processEvent(ZOEvent *event) override = 0;

protected:
    void call(ZOInterface *zoi, void *clientData, void *value, void *eventValue);
    KDListenerCallback callback_;
    void *clientData_;
};

/* The instance's own events (being destroyed): callback (source, client
 * data, null, info) while the source is not destroyed. */
class KDEventListener : public KDListener {
public:
    using KDListener::KDListener;
    bool processEvent(ZOEvent *event) override;
};

/* Property events of every instance of a class: callback (instance, its
 * attachment, null, info) for instances that are not destroyed and carry
 * an attachment under zodAttachmentKey. */
class KDPropertyListener : public KDListener {
public:
    using KDListener::KDListener;
    bool processEvent(ZOEvent *event) override;
};

/* The same with the new value of the set event as the third argument. */
class KDPropertySetListener : public KDPropertyListener {
public:
    using KDPropertyListener::KDPropertyListener;
    bool processEvent(ZOEvent *event) override;
};

/* Child added / removed: callback (child, client data, null, info) while
 * the child is not destroyed. */
class KDChildListener : public KDListener {
public:
    using KDListener::KDListener;
    bool processEvent(ZOEvent *event) override;
};

/* Shows or hides a figure made through the object model by its Visible
 * once its parent is set; on its first event it takes itself off its
 * source and deletes itself. */
class FigureConnectedListener : public ZOListener {
public:
    FigureConnectedListener();
    bool processEvent(ZOEvent *event) override;
};

int zodAttachmentKey();
void zodSetAttachment(ZOInterface *zoi, void *clientData);

KDEventListener *zodAddDestroyedListener(ZOInterface *zoi, KDListenerCallback callback, void *clientData);
/* One listener serves every object of the interface's class; for a name
 * the interface does not have it is made and not added. */
KDPropertyListener *zodAddPreGetListener(ZOInterface *zoi, const char *propertyName, KDListenerCallback callback);
KDPropertySetListener *zodAddPreSetListener(ZOInterface *zoi, const char *propertyName, KDListenerCallback callback);
KDPropertySetListener *zodAddPostSetListener(ZOInterface *zoi, const char *propertyName, KDListenerCallback callback);
KDChildListener *zodAddChildAddedListener(ZOInterface *zoi, KDListenerCallback callback, void *clientData);
KDChildListener *zodAddChildRemovedListener(ZOInterface *zoi, KDListenerCallback callback, void *clientData);
void zodAttachChildAddedListener(ZOInterface *zoi, ZOListener *listener);
void zodDetachChildAddedListener(ZOInterface *zoi, ZOListener *listener);
void zodAttachChildRemovedListener(ZOInterface *zoi, ZOListener *listener);
void zodDetachChildRemovedListener(ZOInterface *zoi, ZOListener *listener);
/* Deletes a listener (null allowed); it is taken off everything first. */
void zodDeleteListener(ZOListener *listener);

/* A units change of a position-like property (Position, OuterPosition,
 * CurrentPoint with the two-value flag, PaperSize, PaperPosition), seen by
 * listeners as a change of value: without a reference the change is only
 * recorded; with one, the converted values go out in a pre-set event, the
 * rectangle is converted, and a post-set event follows, unless a listener
 * destroyed the instance meanwhile.  Nothing for a destroyed instance. */
struct vormelRect;
void zodConvertPositionUnits(ZOInterface *zoi, vormelRect *rect, int32_t newUnits, const Rect *ref,
                             const char *propertyName, bool twoValues);

/* ====================================================================
 * 6. Saving
 * ================================================================== */

/* The record of a KDPropInfo; null for any other prop info. */
PropertyRecord *zodGetPropInfoRecord(ZOPropInfo *prop);
/* The record behind the axes' published "CameraPositionMode", or null. */
PropertyRecord *zodGetCameraPositionModeRecord();
/* The imaginary part that marks a saved handle. */
double zodHandleArrayMarker();
/* Null gives null.  "handle" arrays become complex doubles (real: the
 * handle, -1 for a dead one; imaginary: the marker), inside cells and
 * structures too (a new copy is returned when anything changed).  The
 * caller destroys the result when it differs from the value. */
vxArray *zodHandleObjectsToDoubles(const vxArray *value);

/* The Java bridge's converters and destroy listener, installed last at start-up. */
void kdInitJavaHooks();

/* zo_bridge.h — graphics objects and classes as object-model instances and
 * classes.
 *
 * Every graphics object has a KDInterface, held by the object for its
 * lifetime; every graphics class a KDClass in the application "kd".
 * Deletion goes through the interface: the object model calls the
 * being-destroyed listeners, destroys the children through
 * KDInterface::destroyChildren and ends with KDClass::destroyInstance.
 */
#pragma once

#include "core/gobject.h"
#include "zo.h"

struct ClassPropertyList;

class KDInterface : public ZOInterface {
public:
    KDInterface(GObject *object, ZOClass *cls) : ZOInterface(object, cls) {}
    GObject *gobject() const { return static_cast<GObject *>(getObject()); }
    void destroyChildren(ZODatabaseClient client) override;
};

class KDClass : public ZOClass {
public:
    KDClass(const char *name, int32_t classId, GObject *(*defaultParent)(GObject *), GObject *defaultParentArg)
        : ZOClass(name), classId_(classId), defaultParent_(defaultParent), defaultParentArg_(defaultParentArg) {}
    int32_t classId() const { return classId_; }
    GObject *defaultParent() const { return defaultParent_ ? defaultParent_(defaultParentArg_) : nullptr; }
    void destroyInstance(ZOInterface *instance) override;
    bool isGObjectClass(ZOClass *) override { return true; }

private:
    int32_t classId_;
    GObject *(*defaultParent_)(GObject *);
    GObject *defaultParentArg_;
};

/* A listener that calls a function with the interface the event came from. */
class KDEventListener : public ZOListener {
public:
    using Callback = void (*)(KDInterface *, void *clientData);
    KDEventListener(Callback cb, void *clientData) : cb_(cb), clientData_(clientData) {}
    bool processEvent(ZOEvent *event) override;

private:
    Callback cb_;
    void *clientData_;
};

/* Publishes one graphics class; a class's super class is published first. */
void kdRegisterZOClass(int32_t superClassId, int32_t classId, ClassPropertyList *list,
                       GObject *(*defaultParent)(GObject *), GObject *defaultParentArg);
KDClass *kdClassFor(int32_t classId);
ZOApplication *kdApplication();

/* Gives the object its interface, or moves it to the object's class. */
void setupKDZOInterface(GObject *o);
GObject *kdInterfaceObject(const KDInterface *zoi);
/* Gives the object's interface back at teardown. */
void zodReleaseInterface(KDInterface *zoi);

void zodDestroyObject(GObject *o);
bool zodIsObjectBeingDeleted(const GObject *o);
void zodSetObjectBeingDeleted(GObject *o, bool beingDeleted);
KDEventListener *zodAddDestroyedListener(KDInterface *zoi, KDEventListener::Callback cb, void *clientData);
void zodDeleteListener(KDEventListener *listener);
bool zodHasInstanceProperty(const GObject *o, const char *name);

/* The Java bridge's converters and destroy listener, installed last at start-up. */
void kdInitJavaHooks();

/* zo_bridge.cpp — the application "kd", its classes, the interfaces of
 * graphics objects, and deletion through the object model. */
#include "bridge/zo_bridge.h"

#include <vector>

#include "core/gobject_access.h"
#include "core/objects.h"
#include "ut.h"

namespace {

// The application is made on first use and g_classes fills up as classes are registered; the rest
// of the file works from these two. Registration puts a KDClass into the table under its class id,
// setupKDZOInterface looks it up there to give an object its interface, and deletion then runs
// through that interface back into destroyChildren and destroyInstance. A class therefore has to
// be registered before objects of it are set up, or their interfaces get a null class.
ZOApplication *g_application = nullptr;
std::vector<KDClass *> g_classes; /* by class id */

}  // namespace

ZOApplication *kdApplication() {
    if (!g_application) {
        g_application = new ZOApplication("kd", false);
        g_application->setJavaPackageName("com.quintaris.kd");
        ZOApplicationManager::addApplication(g_application);
    }
    return g_application;
}

// Null for a negative id, for an id past the end of the table, and for a gap left by ids that were
// never registered.
KDClass *kdClassFor(int32_t classId) {
    return classId >= 0 && static_cast<size_t>(classId) < g_classes.size() ? g_classes[classId] : nullptr;
}

void kdRegisterZOClass(int32_t superClassId, int32_t classId, ClassPropertyList *list,
                       GObject *(*defaultParent)(GObject *), GObject *defaultParentArg) {
    (void)list; /* properties are published with the property layer */
    auto *cls = new KDClass(utGetClassName(classId), classId, defaultParent, defaultParentArg);
    // The super class has to be registered already: if the lookup gives null, the class is added
    // without one and nothing is reported.
    if (KDClass *super = kdClassFor(superClassId)) cls->setSuperClass(super);
    kdApplication()->addLocalClass(cls);
    // Ids may arrive in any order. With 3 slots and class id 7 the table grows to 8, and slots 3
    // to 6 hold null until their classes come.
    if (g_classes.size() <= static_cast<size_t>(classId)) g_classes.resize(static_cast<size_t>(classId) + 1);
    g_classes[static_cast<size_t>(classId)] = cls;
}

void KDInterface::destroyChildren(ZODatabaseClient) {
    if (GObject *o = gobject()) goDeleteChildren(o);
}

void KDClass::destroyInstance(ZOInterface *instance) {
    if (auto *o = static_cast<GObject *>(instance->getObject())) hoDestroy(o);
}

bool KDEventListener::processEvent(ZOEvent *event) {
    // The cast is unchecked, so this listener belongs only on sources that are KDInterface
    // objects.
    cb_(static_cast<KDInterface *>(event->getSourceInterface()), clientData_);
    return true;
}

void setupKDZOInterface(GObject *o) {
    KDClass *cls = kdClassFor(hoGetClass(o));
    // An object that already has an interface keeps it and only changes class, so holds and
    // listeners on that interface stay valid.
    if (KDInterface *zoi = ggo_zoi(o)) {
        zoi->setDatabaseClass(cls);
        return;
    }
    auto *zoi = new KDInterface(o, cls);
    sgo_zoi(o, zoi);
    delete zoi; /* the object's hold now keeps the interface */
}

GObject *kdInterfaceObject(const KDInterface *zoi) { return zoi ? zoi->gobject() : nullptr; }

void zodReleaseInterface(KDInterface *zoi) {
    // The object pointer is cleared first, so whoever still holds the interface gets null from
    // gobject() and not an object that is being torn down.
    zoi->setObject(nullptr);
    zoi->unhold();
    zoi->getReference();
    delete zoi;
}

namespace {

/* Holds an interface for the time of its destruction and gives it back on
 * every way out, so the record outlives the teardown that releases it. */
class InterfaceHold {
public:
    explicit InterfaceHold(KDInterface *zoi) : zoi_(zoi) { zoi_->hold(); }
    ~InterfaceHold() {
        zoi_->unhold();
        zoi_->getReference();
        delete zoi_;
    }
    InterfaceHold(const InterfaceHold &) = delete;
    InterfaceHold &operator=(const InterfaceHold &) = delete;

private:
    KDInterface *zoi_;
};

}  // namespace

void zodDestroyObject(GObject *o) {
    // The refusal comes before the interface is looked up or held, so a refused root is left
    // untouched.
    goRefuseRootDeletion(o);
    KDInterface *zoi = ggo_zoi(o);
    if (!zoi) {
        hoDestroy(o);
        return;
    }
    InterfaceHold hold(zoi);
    zoi->destroy(ZODatabaseClient::getExternalClient());
}

bool zodIsObjectBeingDeleted(const GObject *o) {
    KDInterface *zoi = ggo_zoi(o);
    // The comparison takes in the states after being deleted as well. An object without an
    // interface always answers false.
    return zoi && zoi->getState() >= ZO_STATE_BEING_DELETED;
}

void zodSetObjectBeingDeleted(GObject *o, bool beingDeleted) {
    if (KDInterface *zoi = ggo_zoi(o)) zoi->setState(beingDeleted ? ZO_STATE_BEING_DELETED : ZO_STATE_ALIVE);
}

KDEventListener *zodAddDestroyedListener(KDInterface *zoi, KDEventListener::Callback cb, void *clientData) {
    auto *listener = new KDEventListener(cb, clientData);
    zoi->addListener(listener, zoi->getEventSource(), ZOInterface::objectBeingDestroyedEvent());
    return listener;
}

void zodDeleteListener(KDEventListener *listener) { delete listener; }

bool zodHasInstanceProperty(const GObject *o, const char *name) {
    KDInterface *zoi = ggo_zoi(o);
    return zoi && zoi->getInstanceProperty(name) != nullptr;
}

void kdInitJavaHooks() {}

/* kd_class.cpp — the application "kd", its classes and their publication,
 * the interfaces of graphics objects, and instances made through the
 * object model.
 *
 * Divisions: the application and the class table; classes; publication;
 * instances made through the object model; interfaces.
 */
#include "bridge/kd_internal.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_messages.h"
#include "bridge/kd_datatype.h"
#include "bridge/kd_trap.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/set_get.h"
#include "ut.h"
#include "vx.h"

/* ============================================ application and class table */

namespace {

// All four lookups below rest on this state. The application is made on first use, the class table
// by the first registration, and the GObject class is found by name on the first question that
// needs it. Nothing in this file clears them again.
ZOApplication *g_application = nullptr;
Hashtable *g_classTable = nullptr; /* class id -> KDClass */
ZOClass *g_gobjectClass = nullptr;
PropGetConvertFcn g_colormapGet = nullptr;
KDColormapCheckFcn g_colormapCheck = nullptr;

// The id itself is the key: id 3 becomes the pointer value 3, which must not be dereferenced.
// Storing and looking up both go through here, so the two forms cannot drift apart.
const void *class_key(int32_t classId) { return reinterpret_cast<const void *>(static_cast<intptr_t>(classId)); }

}  // namespace

ZOApplication *kdApplication() {
    if (!g_application) {
        auto *app = new ZOApplication("kd", true);
        // The KDClass constructor builds its Java interface name from this package name, so it has
        // to be set before the first class is made.
        app->setJavaPackageName("com.quintaris.kd");
        ZOApplicationManager::addApplication(app);
        // Set only after the manager took the application, so an exception from addApplication
        // leaves the pointer null and the next call tries again.
        g_application = app;
        goSetHandleMethodCaller(zodCallHandleMethod);
    }
    return g_application;
}

KDClass *kdClassFor(int32_t classId) {
    return g_classTable ? static_cast<KDClass *>(g_classTable->getObject(class_key(classId))) : nullptr;
}

ZOClass *zodGetClassByName(const char *name) {
    // Asks the manager instead of calling kdApplication, so a lookup by name never creates the
    // application; before it exists the answer is null.
    ZOApplication *app = ZOApplicationManager::getApplication("kd");
    return app ? app->getLocalClass(name) : nullptr;
}

bool zodIsGObjectClass(const ZOClass *cls) {
    if (!cls) return false;
    // A failed lookup is not remembered. Until the GObject class is registered every class answers
    // false, and the search is repeated on the next call.
    if (!g_gobjectClass && g_application) g_gobjectClass = g_application->getLocalClass("GObject");
    if (!g_gobjectClass) return false;
    return cls->isSubclassOf(g_gobjectClass);
}

void kdSetColormapConverters(PropGetConvertFcn getConvert, KDColormapCheckFcn check) {
    g_colormapGet = getConvert;
    g_colormapCheck = check;
}
PropGetConvertFcn kdColormapGetConvert() { return g_colormapGet; }
KDColormapCheckFcn kdColormapCheck() { return g_colormapCheck; }

/* ================================================================ classes */

KDClass::KDClass(int32_t classId, KDDefaultParentFcn defaultParent, GObject *defaultParentArg)
    : ZOClass(utGetClassName(classId)), defaultParent_(defaultParent), defaultParentArg_(defaultParentArg),
      classId_(classId) {
    auto *signature = new ZOMethodSignature;
    signature->addArgument("vxArray", nullptr);
    signature->fFlags = 1;
    addConstructorSignature(signature);
    /* com.quintaris.kd.Figure for "figure": the class name capitalised. */
    std::string java = std::string(kdApplication()->getJavaPackageName()) + ".";
    std::string name = getName();
    // Only the first letter changes. The cast to unsigned char is needed because toupper is
    // undefined for negative char values.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    auto *interfaces = new StringVector;
    interfaces->addElement((java + name).c_str());
    setJavaInterfaces(interfaces);
}

bool KDClass::canDestroyInstance(ZODatabaseClient, ZOInterface *instance) {
    GObject *root = get_root_object();
    // Only the root object is refused. A null instance, or a call made before there is a root, is
    // allowed.
    return !(instance && root && instance->getObject() == root);
}

/* Called from inside the object model's destroy: a host error goes on as
 * the model's own exception. */
void KDClass::destroyInstance(ZOInterface *instance) {
    // An interface whose object pointer was already cleared, as zodReleaseInterface does, has
    // nothing to destroy here.
    if (auto *o = static_cast<GObject *>(instance->getObject())) kdRunAsObjectModelCode([o] { hoDestroy(o); });
}

bool KDClass::isGObjectClass(ZOClass *cls) { return zodIsGObjectClass(cls); }

/* ============================================================ publication */

void KDClass::publish(PropertyRecord *rec) {
    /* A refused record keeps the link it had (none for a record of its own)
     * and its new prop info is freed, so no record points at a property
     * the class does not have. */
    KDPropInfo *previous = rec->propInfo;
    auto *prop = new KDPropInfo(rec, getName());
    // Linked before addProperty runs, so anything the addition calls already finds the new info
    // through the record. A refusal stays inside this method, and the caller goes on with its next
    // record.
    rec->propInfo = prop;
    try {
        addProperty(prop);
    } catch (const Exception &) {
        rec->propInfo = previous;
        delete prop;
    }
}

void KDClass::publishRoot(ClassPropertyList *list) {
    // With no super class there is nothing to override, so records marked as overrides are left
    // out. A null list publishes nothing.
    for (int i = 0; list && i < list->count; ++i)
        if (list->records[i]->visibility != kVisOverride) publish(list->records[i]);
}

void KDClass::publishUnder(ZOClass *super, ClassPropertyList *list) {
    const int n = list ? list->count : 0;
    // Without a super class every record goes in, those marked as overrides too, unlike in
    // publishRoot.
    if (!super) {
        for (int i = 0; i < n; ++i) publish(list->records[i]);
        return;
    }
    /* The super class's names: a record that reuses one overrides it and
     * goes in after the super class is set. */
    Hashtable names(50);
    {
        ZOBreadthOnlyIterator walk(super->getProperties(), false);
        while (ZOInterface *node = walk.nextElement())
            if (auto *prop = static_cast<ZOPropInfo *>(zoiGetObject(node))) names.putString(prop->getName(), prop);
    }
    // Remembers what the first pass published. A record can arrive already marked as an override
    // although the super class lacks its name; it is published in the first pass, and without this
    // flag the second would publish it again.
    std::vector<bool> done(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        PropertyRecord *rec = list->records[i];
        if (names.getString(rec->name)) {
            // The mark is written into the caller's record and outlasts this call. If the super
            // class has Color and the list holds Color and Data, Data is published now and Color
            // only after setSuperClass.
            rec->visibility = kVisOverride;
        } else {
            publish(rec);
            done[static_cast<size_t>(i)] = true;
        }
    }
    setSuperClass(super);
    for (int i = 0; i < n; ++i)
        if (!done[static_cast<size_t>(i)] && list->records[i]->visibility == kVisOverride) publish(list->records[i]);
}

KDClass *kdRegisterZOClass(int32_t superClassId, int32_t classId, ClassPropertyList *list,
                           KDDefaultParentFcn defaultParent, GObject *defaultParentArg) {
    ZOApplication *app = kdApplication();
    if (!g_classTable) g_classTable = hashtableCreate(50);
    auto *cls = new KDClass(classId, defaultParent, defaultParentArg);
    try {
        // The class enters the table only after the application accepted it, so kdClassFor cannot
        // find a refused one. On refusal the class is deleted before the error goes on to the
        // host.
        app->addLocalClass(cls);
    } catch (const Exception &e) {
        delete cls;
        kdRaiseHostError(e);
    }
    g_classTable->putObject(class_key(classId), cls);
    // A super class id of -1 means none. Any other id is looked up by name, so the super class
    // must be registered before its subclasses for their overrides to be recognised.
    if (superClassId == -1) {
        cls->publishRoot(list);
    } else {
        ZOClass *super = app->getLocalClass(utGetClassName(superClassId));
        cls->publishUnder(super, list);
    }
    return cls;
}

/* ================================== instances made through the object model */

ZOInterface *KDClass::createInstance(ZOInterface *parent, const vxArray **args, int nargs) {
    if (!defaultParent_) {
        char text[512];
        std::snprintf(text, sizeof text, bridgeMessageText(BridgeMsg::ClassCannotBeInstantiated), getName());
        throw KDHostErrorException("", text);
    }
    // Both live outside the trapped code so that the cleanup after a failure can see how far
    // creation got.
    GObject *o = nullptr;
    double handle = -1;
    Exception *failure = kdRunTrapped([&] {
        o = asGObject(utCreateQNObject(classId_));
        if (!o) vxErrMsgTxt(bridgeMessageText(BridgeMsg::ClassCannotBeInstantiated), getName());
        handle = hoGetHandle(o);
        GObject *given = nullptr;
        if (parent && zodIsGObjectClass(parent->getDatabaseClass())) given = kdInterfaceObject(parent);
        // The root takes no parent and no arguments, and its create function is not called here.
        // For other classes the parent argument fixed at registration wins over the parent given
        // by the caller.
        if (classId_ != ROOT_object) {
            CreateObjectsWithArgs(&o, 1, nargs, args, defaultParent_, defaultParentArg_ ? defaultParentArg_ : given,
                                  nullptr, nullptr, false);
            g_kdFlags.drawNow = 1; /* lowered by the next redraw batch */
            GO_SetDirty(o, 1);
            goCallCreateFcn(o);
        }
    });
    if (failure) {
        std::unique_ptr<Exception> owned(failure);
        /* No half-made object stays behind. */
        if (o && handle2gobject(handle) == o) delete kdRunTrapped([&] { zodDestroyObject(o); });
        owned->raise();
    }
    KDInterface *zoi = ggo_zoi(o);
    if (classId_ == FIGURE_object)
        zoi->addListener(new FigureConnectedListener, zoi->getEventSource(), ZOInterface::objectParentChangedEvent());
    // This reference goes out with the returned interface.
    zoi->getReference();
    return zoi;
}

/* ============================================================= interfaces */

KDInterface::KDInterface(GObject *object, ZOClass *cls) : ZOInterface(object, cls) { fClientFlag = 1; }

void KDInterface::destroyChildren(ZODatabaseClient) {
    if (GObject *o = gobject()) kdRunAsObjectModelCode([o] { goDeleteChildren(o); });
}

bool KDInterface::isUserVisible() const {
    GObject *o = gobject();
    return o && IsHandleVisible(o);
}

void setupKDZOInterface(GObject *o) {
    KDClass *cls = kdClassFor(hoGetClass(o));
    // An object that already has an interface keeps it and only has its class replaced, so calling
    // this twice makes no second interface.
    if (KDInterface *zoi = ggo_zoi(o)) {
        zoi->setDatabaseClass(cls);
        return;
    }
    auto *zoi = new KDInterface(o, cls);
    // Must come before the delete, which relies on the object already holding the interface.
    sgo_zoi(o, zoi);
    delete zoi; /* the object's hold now keeps the interface */
}

GObject *kdInterfaceObject(const ZOInterface *zoi) { return zoi ? static_cast<GObject *>(zoi->getObject()) : nullptr; }

void zodReleaseInterface(KDInterface *zoi) {
    // Cleared first, so that from here on destroyChildren and destroyInstance find no object and
    // do nothing. The interface passed in must not be null.
    zoi->setObject(nullptr);
    zoi->unhold();
    zoi->getReference();
    delete zoi;
}

bool zodHasInstanceProperty(const GObject *o, const char *name) {
    KDInterface *zoi = ggo_zoi(o);
    return zoi && zoi->getInstanceProperty(name) != nullptr;
}


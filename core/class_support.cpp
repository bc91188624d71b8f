/* class_support.cpp — shared steps of the class constructors. */
#include "core/class_support.h"

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "ut.h"

namespace {

ClassMethods *class_methods(GraphicsClass &cls) {
    if (!cls.methods) {
        ClassMethods *m = newMethodTable();
        setDestroyMethod(m, goFreePrivateRecord);
        if (cls.setupMethods) cls.setupMethods(m);
        cls.methods = m;
    }
    return cls.methods;
}

}  // namespace

void goFinishClassObject(GObject *o, GraphicsClass &cls) {
    ClassMethods *m = class_methods(cls);
    goSetClassAndInterface(o, *cls.word);
    if (cls.privateSize) sgo_private(o, utCalloc(1, cls.privateSize));
    sgo_proptable(o, cls.list.records);
    sgo_nprops(o, cls.list.count);
    sgo_methods(o, m);
}

GObject *goNewClassObject(GraphicsClass &cls) {
    GObject *o = goNewObject();
    goFinishClassObject(o, cls);
    return o;
}

void goPublishClass(GraphicsClass &cls, GObject *(*defaultParent)(GObject *)) {
    kdRegisterZOClass(GObject_class, *cls.word, &cls.list, defaultParent, nullptr);
}

void goFreePrivateRecord(GObject *o) {
    utFree(ggo_private(o));
    sgo_private(o, nullptr);
}

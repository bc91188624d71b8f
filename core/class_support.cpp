/* class_support.cpp — shared steps of the class constructors. */
#include "core/class_support.h"

#include "bridge/zo_bridge.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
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

/* The class's merged table, built once; the class-table cache learns it
 * at the same time, so names of defaults parse without a throw-away
 * object. */
ClassPropertyTable *class_table(GraphicsClass &cls) {
    if (!cls.table) {
        auto *table = static_cast<ClassPropertyTable *>(utCalloc(1, sizeof(ClassPropertyTable)));
        goBuildPropertyTable(cls.list.records, cls.list.count, table);
        cls.table = table;
        classMapCache_Set(*cls.word, table);
    }
    return cls.table;
}

}  // namespace

void goFinishClassObject(GObject *o, GraphicsClass &cls) {
    ClassMethods *m = class_methods(cls);
    goSetClassAndInterface(o, *cls.word);
    if (cls.privateSize) sgo_private(o, utCalloc(1, cls.privateSize));
    sgo_proptable(o, cls.list.records);
    sgo_nprops(o, cls.list.count);
    goInstallPropertyTable(o, class_table(cls));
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

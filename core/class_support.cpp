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
        try {
            if (cls.setupMethods) cls.setupMethods(m);
        } catch (...) {
            utFree(m);
            throw;
        }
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
        try {
            goBuildPropertyTable(cls.list.records, cls.list.count, table);
        } catch (...) {
            utFree(table);
            throw;
        }
        cls.table = table;
        classMapCache_Set(*cls.word, table);
    }
    return cls.table;
}

}  // namespace

/* What may run out of memory comes before the object changes class; from
 * the private record on, the class's methods are in place, so that giving
 * the object up (out of memory in the initial values) frees what it holds. */
void goFinishClassObject(GObject *o, GraphicsClass &cls) {
    try {
        ClassMethods *m = class_methods(cls);
        ClassPropertyTable *table = class_table(cls);
        void *record = cls.privateSize ? utCalloc(1, cls.privateSize) : nullptr;
        goSetClassAndInterface(o, *cls.word);
        sgo_private(o, record);
        sgo_methods(o, m);
        if (cls.initRecord && record) cls.initRecord(o, record);
        sgo_proptable(o, cls.list.records);
        sgo_nprops(o, cls.list.count);
        if (cls.initPrivate) cls.initPrivate(o);
        goInstallPropertyTable(o, table);
    } catch (...) {
        goAbandonObject(o);
        throw;
    }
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

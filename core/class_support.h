/* class_support.h — what every class constructor does the same way: its
 * method table made once, its own property list, its private record, and
 * its publication to the object model. */
#pragma once

#include <cstddef>

#include "core/gobject.h"
#include "core/properties.h"

struct GraphicsClass {
    const int32_t *word;                   /* the exported class word */
    ClassPropertyList list;                /* the class's own records */
    size_t privateSize;                    /* zeroed private record; 0 for none */
    void (*setupMethods)(ClassMethods *);  /* the slots the class implements */
    ClassMethods *methods;                 /* made on the first object */
    ClassPropertyTable *table = nullptr;   /* built on the first object */
    /* Fills the private record before the initial values are applied; may
     * raise, the Destroy method then frees what it made. */
    void (*initPrivate)(GObject *) = nullptr;
    /* The same, handed the record itself. */
    void (*initRecord)(GObject *o, void *record) = nullptr;
};

/* A new object of the class through goNewObject. */
GObject *goNewClassObject(GraphicsClass &cls);
/* The class part of a constructor whose record is larger than GObject and
 * already passed goInitObject. */
void goFinishClassObject(GObject *o, GraphicsClass &cls);
/* Publishes the class under GObject with its default-parent function. */
void goPublishClass(GraphicsClass &cls, GObject *(*defaultParent)(GObject *));
/* Destroy method of classes whose private record holds nothing to free. */
void goFreePrivateRecord(GObject *o);

/* A graphics class of the tests' own, "gizmo", whose records cover what the
 * property layer must handle: a value with a Mode companion, strings, a
 * pointer value with a default initialiser, read-only, hidden, obsolete and
 * override records, a record without defaults, and runs of names that make
 * abbreviations unique, ambiguous or tie-broken.  Plus a fixture with the
 * library started and the class registered, and output capture. */
#pragma once

#include "support/host_capture.h"

#include <cstdio>
#include <string>

#include "core/class_support.h"
#include "core/converters.h"
#include "core/defaults.h"
#include "core/generic_ops.h"
#include "core/property_access.h"
#include "core/value_records.h"
#include "core/kd_fixture.h"

namespace gizmo {

// Defines the gizmo class from a static table of records, with accessors that store each value in
// the object's GizmoData. A Slot is at once a record's place in g_records and its index in the
// arrays of GizmoData, so the two orders must stay the same. registerClass() completes the
// records, registers the class and publishes it; newGizmo() works only after that. Fixture does
// this before each test, and only the first call has an effect.
enum Slot : int {
    Alpha,
    AlphaMode,
    Label,
    Count,
    Secret,
    OldName,
    Visible,
    Data,
    Level,
    LevelList,
    LevelStep,
    Gamma,
    GammaA,
    GammaB,
    GammaC,
    Locked,
    Render,
    RenderMode,
    Zeta,
    ZetaHidden,
    SlotCount
};

struct GizmoData {
    // Both arrays cover all slots, so a record's slot is a valid index whatever its type;
    // AlphaMode, for example, uses ints[1] and leaves doubles[1] alone.
    double doubles[SlotCount];
    int32_t ints[SlotCount];
    // Owned by the object: replaced by set_label and freed by destroy_gizmo. The same holds for
    // data below, with set_data.
    char *label;
    NReals *data;
    int sets[SlotCount]; /* calls of each record's set function */
};

// Stays at -1 until the class is registered, which registerClass() uses as its test for a first
// call.
inline int32_t GIZMO_object = -1;

inline GizmoData *data(GObject *o) { return static_cast<GizmoData *>(ggo_private(o)); }

PropertyRecord *record(Slot s);
// Declared early because the accessors below need it, while its definition needs g_records, whose
// initialiser in turn uses the accessors.
inline int slot_of(const PropertyRecord *rec);

inline EnumStrsItem g_modeItems[] = {{"manual", 0, utENUM_SHOWN, nullptr, nullptr},
                                     {"auto", 1, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_modeWords{2, g_modeItems};
// The place in the list is not the value: "on" comes first but stands for 1. The last word is
// hidden, to test that listings leave it out.
inline EnumStrsItem g_onOffItems[] = {{"on", 1, utENUM_SHOWN, nullptr, nullptr},
                                      {"off", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"maybe", 2, utENUM_HIDDEN, nullptr, nullptr}};
inline EnumStrs g_onOffWords{3, g_onOffItems};

inline ValueCell get_double(GObject *o, const PropertyRecord *rec) {
    ValueCell c{};
    c.kind = ValueCell::Double;
    c.d = data(o)->doubles[slot_of(rec)];
    return c;
}
// The count lets a test tell whether a setter ran, even when the stored value stays the same.
inline void set_double(GObject *o, ValueCell v, const PropertyRecord *rec) {
    data(o)->doubles[slot_of(rec)] = v.d;
    data(o)->sets[slot_of(rec)]++;
}
inline ValueCell get_int(GObject *o, const PropertyRecord *rec) {
    ValueCell c{};
    c.kind = ValueCell::Int;
    c.i = data(o)->ints[slot_of(rec)];
    return c;
}
inline void set_int(GObject *o, ValueCell v, const PropertyRecord *rec) {
    data(o)->ints[slot_of(rec)] = v.i;
    data(o)->sets[slot_of(rec)]++;
}
// The cell points at the object's own string, so it is good only until the next set_label or the
// object's destruction.
inline ValueCell get_label(GObject *o, const PropertyRecord *) {
    ValueCell c{};
    c.kind = ValueCell::Pointer;
    c.p = data(o)->label;
    return c;
}
// Copies before freeing, so that passing in the object's current label, as get_label returns it,
// still works.
inline void set_label(GObject *o, ValueCell v, const PropertyRecord *rec) {
    char *copy = utStrdup(static_cast<const char *>(v.p));
    utFree(data(o)->label);
    data(o)->label = copy;
    data(o)->sets[slot_of(rec)]++;
}
inline ValueCell get_data(GObject *o, const PropertyRecord *) {
    ValueCell c{};
    c.kind = ValueCell::Pointer;
    c.p = data(o)->data;
    return c;
}
// The same order as in set_label: the new value is copied before the old one is freed, in case
// they are the same.
inline void set_data(GObject *o, ValueCell v, const PropertyRecord *rec) {
    NReals *copy = copy_NReals(static_cast<const NReals *>(v.p));
    free_NReals(data(o)->data);
    data(o)->data = copy;
    data(o)->sets[slot_of(rec)]++;
}

// Chooses the accessors and converters by type, so a table row needs only name, slot, type, flags
// and visibility. Enum records get no converters here, and defaults, word lists and Mode links are
// added by registerClass().
inline PropertyRecord make(const char *name, Slot s, int type, uint32_t flags, int visibility) {
    PropertyRecord r{};
    r.name = name;
    r.type = type;
    r.flags = flags;
    r.visibility = visibility;
    switch (type) {
    case kTypeEnum:
        r.get = get_int;
        r.set = set_int;
        break;
    case kTypeString:
        r.get = get_label;
        r.set = set_label;
        r.getConvert = get_String_as_Matrix;
        r.setConvert = conv_String;
        break;
    case kTypeNReals:
        r.get = get_data;
        r.set = set_data;
        r.getConvert = get_NReals_as_Matrix;
        r.setConvert = conv_NReals;
        // A pointer value gets its default from a function, where doubles, enums and strings use
        // the constant default fields of the record.
        r.initDefault = initDefault_EmptyNReals;
        break;
    default:
        r.get = get_double;
        r.set = set_double;
        r.getConvert = get_Real_as_Matrix;
        r.setConvert = conv_Real;
        r.printValues = nullptr;
        break;
    }
    (void)s;
    return r;
}

// A new row must stand at the position of its Slot, or slot_of() leads the accessors to another
// property's value. The names are chosen for lookup: Alpha and Render each have a Mode companion,
// three public names begin with Level, and the Gamma run has hidden names between public ends.
inline PropertyRecord g_records[SlotCount] = {
    make("Alpha", Alpha, kTypeDouble, 0x3ff, kVisPublic),
    make("AlphaMode", AlphaMode, kTypeEnum, 0x3ff, kVisPublic),
    make("Label", Label, kTypeString, 0x3ff, kVisPublic),
    make("Count", Count, kTypeDouble, 0x380, kVisPublic),
    make("Secret", Secret, kTypeDouble, 0x3ff, kVisHidden),
    make("OldName", OldName, kTypeDouble, 0x3ff, kVisObsolete),
    make("Visible", Visible, kTypeEnum, 0x3ff, kVisOverride),
    make("Data", Data, kTypeNReals, 0x2ff, kVisPublic),
    make("Level", Level, kTypeDouble, 0x3ff, kVisPublic),
    make("LevelList", LevelList, kTypeDouble, 0x3ff, kVisPublic),
    make("LevelStep", LevelStep, kTypeDouble, 0x3ff, kVisPublic),
    make("Gamma", Gamma, kTypeDouble, 0x3ff, kVisPublic),
    make("GammaA", GammaA, kTypeDouble, 0x3ff, kVisHidden),
    make("GammaB", GammaB, kTypeDouble, 0x3ff, kVisGrandfathered),
    make("GammaC", GammaC, kTypeDouble, 0x3ff, kVisPublic),
    make("Locked", Locked, kTypeDouble, 0x3fd, kVisPublic),
    make("Render", Render, kTypeDouble, 0x3ff, kVisPublic),
    make("RenderMode", RenderMode, kTypeEnum, 0x3ff, kVisPublic),
    make("Zeta", Zeta, kTypeDouble, 0x3ff, kVisPublic),
    make("ZetaHidden", ZetaHidden, kTypeDouble, 0x3ff, kVisHidden),
};

// Works by the distance from the start of the table, so rec must point into g_records itself; a
// copy of a record would give a meaningless index. For Level the result is 8.
inline int slot_of(const PropertyRecord *rec) { return static_cast<int>(rec - g_records); }
inline PropertyRecord *record(Slot s) { return &g_records[s]; }

// g_class refers to this array from the start, but its entries are null until registerClass()
// fills them.
inline PropertyRecord *g_recordPointers[SlotCount];

inline void destroy_gizmo(GObject *o) {
    // An object may reach this without a private record, and then there is nothing of its own to
    // free.
    if (GizmoData *d = data(o)) {
        utFree(d->label);
        free_NReals(d->data);
    }
    // Comes last, because the label and the data are reached through the private record.
    goFreePrivateRecord(o);
}
inline void gizmo_methods(ClassMethods *m) { setDestroyMethod(m, destroy_gizmo); }

inline GraphicsClass g_class{&GIZMO_object, {SlotCount, g_recordPointers}, sizeof(GizmoData), gizmo_methods,
                             nullptr};

inline HObject *new_gizmo() { return asHObject(goNewClassObject(g_class)); }

/* Registers the class once per process, after the built-in ones. */
inline void registerClass() {
    // The fixture calls this for each test, but a second registration would create a second class.
    if (GIZMO_object >= 0) return;
    for (int k = 0; k < SlotCount; ++k) g_recordPointers[k] = &g_records[k];
    PropertyRecord &alpha = g_records[Alpha], &render = g_records[Render];
    alpha.defaultDouble = 1.5;
    // The link runs both ways: from the value to its mode and from the mode back to its value.
    // Render gets the same pair below.
    alpha.modeRecord = &g_records[AlphaMode];
    g_records[AlphaMode].valueRecord = &alpha;
    render.modeRecord = &g_records[RenderMode];
    g_records[RenderMode].valueRecord = &render;
    for (Slot s : {AlphaMode, RenderMode}) {
        g_records[s].enums = &g_modeWords;
        // Selects auto, the word with value 1.
        g_records[s].defaultInt = 1;
    }
    g_records[Visible].enums = &g_onOffWords;
    g_records[Visible].defaultInt = 0;
    g_records[Label].defaultString = "none";
    g_records[Secret].defaultDouble = 2;
    g_records[OldName].warningId = "VORMEL:Kodavine:RenamedProperty:OldName";
    g_records[OldName].warningFormat = "%s %s is now Alpha.";
    // make() gave Count the setter for doubles; removing it leaves the property without a way to
    // be written.
    g_records[Count].set = nullptr;
    // The id must be stored before publishing, because g_class holds the address of GIZMO_object.
    GIZMO_object = utRegisterObjectClass("gizmo", GObject_class, new_gizmo);
    goPublishClass(g_class, nullptr);
}

inline GObject *newGizmo() { return asGObject(utCreateQNObject(GIZMO_object)); }

using kdtest::errorOf;
using kdtest::outputOf;

class Fixture : public kdtest::Started {
protected:
    void SetUp() override {
        // The library has to be started before a class can be registered with it.
        kdtest::Started::SetUp();
        registerClass();
    }
};

}  // namespace gizmo

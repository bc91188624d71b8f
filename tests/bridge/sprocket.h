/* A graphics class of the bridge tests' own, "sprocket", whose records
 * cover what publication and the object-model path must handle: a value
 * with a Mode companion, enumeration words (shown, hidden, obsolete, two
 * that share a prefix), a string, a read-only record that still has a set
 * function, a set that raises a host error, an override of a common
 * record, hidden and grandfathered records, and a name that clashes with
 * another without regard to case (refused by the object model).  Plus a
 * fixture with the library started and the class registered. */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/kd_datatype.h"
#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/converters.h"
#include "core/generic_ops.h"
#include "core/kd_fixture.h"
#include "core/property_access.h"
#include "core/value_records.h"
#include "support/host_capture.h"

namespace sprocket {

enum Slot : int { Size, SizeMode, Mood, Name, Fixed, Fail, Visible, Secret, Legacy, Twin, SlotCount };

struct SprocketData {
    double doubles[SlotCount];
    int32_t ints[SlotCount];
    char *name;
    int sets[SlotCount]; /* calls of each record's set function */
};

inline int32_t SPROCKET_object = -1;

inline SprocketData *data(GObject *o) { return static_cast<SprocketData *>(ggo_private(o)); }
inline int slot_of(const PropertyRecord *rec);

inline EnumStrsItem g_modeItems[] = {{"manual", 0, utENUM_SHOWN, nullptr, nullptr},
                                     {"auto", 1, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_modeWords{2, g_modeItems};
inline EnumStrsItem g_moodItems[] = {{"calm", 0, utENUM_SHOWN, nullptr, nullptr},
                                     {"angry", 1, utENUM_SHOWN, nullptr, nullptr},
                                     {"antsy", 2, utENUM_SHOWN, nullptr, nullptr},
                                     {"quiet", 3, utENUM_HIDDEN, nullptr, "hush"},
                                     {"grumpy", 4, utENUM_OBSOLETE, "test:grumpy", "grumpy is old"}};
inline EnumStrs g_moodWords{5, g_moodItems};
inline EnumStrsItem g_onOffItems[] = {{"on", 1, utENUM_SHOWN, nullptr, nullptr},
                                      {"off", 0, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_onOffWords{2, g_onOffItems};

inline ValueCell get_double(GObject *o, const PropertyRecord *rec) {
    ValueCell c{};
    c.kind = ValueCell::Double;
    c.d = data(o)->doubles[slot_of(rec)];
    return c;
}
inline void set_double(GObject *o, ValueCell v, const PropertyRecord *rec) {
    data(o)->doubles[slot_of(rec)] = v.d;
    data(o)->sets[slot_of(rec)]++;
}
inline void set_fail(GObject *, ValueCell, const PropertyRecord *) {
    vxErrMsgIdAndTxt("test:sprocket:fail", "Fail refuses %d values", 1);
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
inline ValueCell get_name(GObject *o, const PropertyRecord *) {
    ValueCell c{};
    c.kind = ValueCell::Pointer;
    c.p = data(o)->name;
    return c;
}
inline void set_name(GObject *o, ValueCell v, const PropertyRecord *rec) {
    char *copy = utStrdup(static_cast<const char *>(v.p));
    utFree(data(o)->name);
    data(o)->name = copy;
    data(o)->sets[slot_of(rec)]++;
}

inline PropertyRecord make(const char *name, int type, uint32_t flags, int visibility) {
    PropertyRecord r{};
    r.name = name;
    r.type = type;
    r.flags = flags;
    r.visibility = visibility;
    if (type == kTypeEnum) {
        r.get = get_int;
        r.set = set_int;
    } else if (type == kTypeString) {
        r.get = get_name;
        r.set = set_name;
        r.getConvert = get_String_as_Matrix;
        r.setConvert = conv_String;
    } else {
        r.get = get_double;
        r.set = set_double;
        r.getConvert = get_Real_as_Matrix;
        r.setConvert = conv_Real;
    }
    return r;
}

inline PropertyRecord g_records[SlotCount] = {
    make("Size", kTypeDouble, 0x3ff, kVisPublic),
    make("SizeMode", kTypeEnum, 0x3ff, kVisPublic),
    make("Mood", kTypeEnum, 0x3ff, kVisPublic),
    make("Name", kTypeString, 0x3ff, kVisPublic),
    make("Fixed", kTypeDouble, 0x3fc, kVisPublic),
    make("Fail", kTypeDouble, 0x3fb, kVisPublic),
    make("Visible", kTypeEnum, 0x3ff, kVisPublic), /* a common name: becomes an override */
    make("Secret", kTypeDouble, 0x3ff, kVisHidden),
    make("Legacy", kTypeDouble, 0x3ff, kVisGrandfathered),
    make("size", kTypeDouble, 0x3fb, kVisHidden),
};

inline int slot_of(const PropertyRecord *rec) { return static_cast<int>(rec - g_records); }
inline PropertyRecord *record(Slot s) { return &g_records[s]; }
inline PropertyRecord *g_recordPointers[SlotCount];

inline void destroy_sprocket(GObject *o) {
    if (SprocketData *d = data(o)) utFree(d->name);
    goFreePrivateRecord(o);
}
inline void sprocket_methods(ClassMethods *m) { setDestroyMethod(m, destroy_sprocket); }

inline GraphicsClass g_class{&SPROCKET_object, {SlotCount, g_recordPointers}, sizeof(SprocketData),
                             sprocket_methods, nullptr};

inline HObject *new_sprocket() { return asHObject(goNewClassObject(g_class)); }
/* The parent a sprocket made through the object model asks for: the root,
 * which the tree rules refuse, so such a creation fails. */
inline GObject *default_parent(GObject *) { return get_root_object(); }

inline void registerClass() {
    if (SPROCKET_object >= 0) return;
    for (int k = 0; k < SlotCount; ++k) g_recordPointers[k] = &g_records[k];
    g_records[Size].defaultDouble = 1.5;
    g_records[Size].modeRecord = &g_records[SizeMode];
    g_records[SizeMode].valueRecord = &g_records[Size];
    g_records[SizeMode].enums = &g_modeWords;
    g_records[SizeMode].defaultInt = 1;
    g_records[Mood].enums = &g_moodWords;
    g_records[Visible].enums = &g_onOffWords;
    g_records[Visible].defaultInt = 1;
    g_records[Name].defaultString = "none";
    g_records[Fail].set = set_fail;
    SPROCKET_object = utRegisterObjectClass("sprocket", GObject_class, new_sprocket);
    goPublishClass(g_class, default_parent);
}

inline GObject *newSprocket() { return asGObject(utCreateQNObject(SPROCKET_object)); }

using kdtest::errorOf;

/* A listener whose reaction is a lambda. */
class Probe : public ZOListener {
public:
    explicit Probe(std::function<void(ZOEvent *)> fn) : fn_(std::move(fn)) {}
    bool processEvent(ZOEvent *e) override {
        fn_(e);
        return true;
    }

private:
    std::function<void(ZOEvent *)> fn_;
};

class Fixture : public kdtest::Started {
protected:
    void SetUp() override {
        kdtest::Started::SetUp();
        registerClass();
    }
};

}  // namespace sprocket

/* The typed property exports on a test class, "toy", with one record of
 * each storage kind: names, abbreviations, defaults and factory values,
 * map indices, the variable-argument forms, and pointers copied and
 * released. */
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/class_support.h"
#include "core/converters.h"
#include "core/defaults.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"
#include "core/value_records.h"
#include "core/kd_fixture.h"

namespace toy {

// Each value is the index of one property in g_records, ToyData::values and ToyData::sets alike. A
// new property goes before SlotCount and needs its record filled in registerClass.
enum Slot : int { Count, Level, LevelMode, Target, Name, Values, Color, Frozen, Doom, SlotCount };

// Stays -1 until registerClass has run, which also uses it to tell whether the work is already
// done.
int32_t TOY_object = -1;

// The private part of each toy. The pointers in values belong to the object: set_value replaces
// them and destroy_toy frees them. sets counts the calls that reached set_value, so a test can
// tell a refused set from one that stored the same value.
struct ToyData {
    ValueCell values[SlotCount];
    int sets[SlotCount];
    int releases; /* of the fresh copies Name's get hands out */
};

PropertyRecord g_records[SlotCount];
// The class table takes an array of pointers, while the records themselves lie side by side in
// g_records so that slot_of can work.
PropertyRecord *g_recordPointers[SlotCount];
// The distance from the start of g_records is the slot, so this holds only for the toy's own
// records. An inherited one such as Visible lies elsewhere and would give a meaningless index.
int slot_of(const PropertyRecord *rec) { return static_cast<int>(rec - g_records); }
ToyData *data(GObject *o) { return static_cast<ToyData *>(ggo_private(o)); }

// Hands out the stored cell itself. A pointer got this way still belongs to the object, so the
// caller must not free it.
ValueCell get_value(GObject *o, const PropertyRecord *rec) { return data(o)->values[slot_of(rec)]; }
/* Keeps its own copy of a pointer value, as class records do. */
void set_value(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const PropertyTypeRow &row = propertyTypeTable[rec->type];
    ValueCell &slot = data(o)->values[slot_of(rec)];
    if (row.kind == kStorePointer) {
        // The copy is made before the old value is freed, so a set may be given the stored pointer
        // itself. A null pointer is stored as null.
        void *copy = v.p ? row.copy(v.p, rec) : nullptr;
        if (slot.p) row.free(slot.p, rec);
        slot.p = copy;
    } else {
        slot = v;
    }
    // The kind comes from the record's type and not from the caller's cell, so later readers can
    // rely on it.
    slot.kind = static_cast<ValueCell::Kind>(row.kind);
    data(o)->sets[slot_of(rec)]++;
}
/* Name hands out a fresh copy, given back through its release. */
ValueCell get_name(GObject *o, const PropertyRecord *rec) {
    ValueCell v = get_value(o, rec);
    // A null value reads as an empty string, but still as a fresh allocation, so every get of Name
    // needs one release.
    v.p = utStrdup(v.p ? static_cast<const char *>(v.p) : "");
    return v;
}
// Counts on the object as well as freeing, so the object must still exist when the string is given
// back.
void release_name(void *p, const PropertyRecord *, GObject *o) {
    utFree(p);
    data(o)->releases++;
}
// Deletes the object in the middle of its own set, whatever the value. Code that calls a set
// function must therefore find the object again before it touches it.
void set_doom(GObject *o, ValueCell, const PropertyRecord *) { HO_Delete(o); }

EnumStrsItem g_modeItems[] = {{"manual", 0, utENUM_SHOWN, nullptr, nullptr}, {"auto", 1, utENUM_SHOWN, nullptr, nullptr}};
// The mode holds the item's value: 0 is manual and 1 is auto, the numbers the tests compare with.
EnumStrs g_modes{2, g_modeItems};

// Builds a record with the plain get and set and the converters for its type. What a property
// needs beyond that is written over the result by the caller.
PropertyRecord make(const char *name, int type, uint32_t flags = 0x3ff) {
    PropertyRecord r{};
    r.name = name;
    r.get = get_value;
    r.set = set_value;
    r.flags = flags;
    r.type = type;
    switch (type) {
    case kTypeInt: r.getConvert = get_Int_as_Matrix, r.setConvert = conv_Int; break;
    case kTypeString: r.getConvert = get_String_as_Matrix, r.setConvert = conv_String; break;
    case kTypeNReals: r.getConvert = get_NReals_as_Matrix, r.setConvert = conv_NReals; break;
    // Enum records get no converters: both stay null from the empty initialisation above.
    case kTypeEnum: break;
    // Doubles and handles both land here, since a handle is held as a double.
    default: r.getConvert = get_Real_as_Matrix, r.setConvert = conv_Real; break;
    }
    return r;
}

void destroy_toy(GObject *o) {
    if (ToyData *d = data(o))
        for (int k = 0; k < SlotCount; ++k)
            if (propertyTypeTable[g_records[k].type].kind == kStorePointer && d->values[k].p)
                propertyTypeTable[g_records[k].type].free(d->values[k].p, &g_records[k]);
    goFreePrivateRecord(o);
}
void toy_methods(ClassMethods *m) { setDestroyMethod(m, destroy_toy); }

// Holds the address of TOY_object, not its value, so the id that registration stores later is seen
// through it. The size given here is that of the private record of each new toy.
GraphicsClass g_class{&TOY_object, {SlotCount, g_recordPointers}, sizeof(ToyData), toy_methods, nullptr};
HObject *new_toy() { return asHObject(goNewClassObject(g_class)); }

void registerClass() {
    // SetUp runs before every test, but the class and its records are set up once for the process.
    if (TOY_object >= 0) return;
    PropertyRecord *r = g_records;
    r[Count] = make("Count", kTypeInt);
    r[Count].defaultInt = 3;
    r[Level] = make("Level", kTypeDouble);
    r[Level].defaultDouble = 1.5;
    r[LevelMode] = make("LevelMode", kTypeEnum);
    r[LevelMode].enums = &g_modes;
    r[LevelMode].defaultInt = 1;
    // The two records point at each other. Through modeRecord a set of Level finds LevelMode and
    // turns it manual.
    r[Level].modeRecord = &r[LevelMode];
    r[LevelMode].valueRecord = &r[Level];
    r[Target] = make("Target", kTypeHandle, 0x3c1);
    // -1 means no object; 0 would name the root.
    r[Target].defaultDouble = -1;
    r[Name] = make("Name", kTypeString);
    r[Name].get = get_name;
    r[Name].release = release_name;
    r[Name].defaultString = "none";
    r[Values] = make("Values", kTypeNReals);
    r[Values].initDefault = initDefault_EmptyNReals;
    r[Color] = make("Color", kTypeDouble);
    r[Frozen] = make("Frozen", kTypeDouble, 0x380); /* read-only for users */
    r[Doom] = make("Doom", kTypeInt, 0x3fb); /* not applied at creation */
    r[Doom].set = set_doom;
    // The pointers must be filled before goPublishClass below, which is handed the class
    // description that refers to them.
    for (int k = 0; k < SlotCount; ++k) g_recordPointers[k] = &g_records[k];
    TOY_object = utRegisterObjectClass("toy", GObject_class, new_toy);
    goPublishClass(g_class, nullptr);
}

// Gives each test a fresh toy under the root, with zero counters.
class Api : public kdtest::Started {
protected:
    void SetUp() override {
        // The base comes first: the class registration and the root used below need a started
        // library.
        Started::SetUp();
        registerClass();
        o = kdtest::makeChild(TOY_object, root);
        // Links the toy's defaults to those of the root, so that a "Default" name not found on the
        // toy is looked up there next.
        defaults_SetParent(ggo_defaults(o), ggo_defaults(root));
    }
    // Reads the cell directly, past the getters under test. Meant for number slots only; for a
    // pointer slot the result means nothing.
    double value(Slot s) { return data(o)->values[s].kind == ValueCell::Int ? data(o)->values[s].i : data(o)->values[s].d; }
    int sets(Slot s) { return data(o)->sets[s]; }
    GObject *o = nullptr;
};

/* api-1: each kind of value, set and read back; pointers are copied in. */
TEST_F(Api, EachKindRoundTrips) {
    goSetInt(o, "Count", 42);
    EXPECT_EQ(goGetInt(o, "Count"), 42);
    goSetDouble(o, "Level", 2.25);
    EXPECT_EQ(goGetDouble(o, "Level"), 2.25);
    GObject *other = kdtest::makeChild(TOY_object, root);
    goSetHandle(o, "Target", hoGetHandle(other));
    EXPECT_EQ(goGetHandle(o, "Target"), hoGetHandle(other));

    char name[] = "first";
    goSetPointer(o, "Name", name);
    // Overwrites the caller's buffer after the set; if the property had kept the pointer, it would
    // now read "xxxxx".
    std::strcpy(name, "xxxxx");
    auto *got = static_cast<char *>(goGetPointer(o, "Name"));
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, "first") << "the set kept its own copy";
    goReleasePointer(o, "Name", got);
    EXPECT_EQ(data(o)->releases, 1) << "given back through the record's release";

    double numbers[] = {1, 2, 3};
    NReals values{3, numbers};
    goSetPointer(o, "Values", &values);
    // Values has no release of its own and its get gives the stored pointer, so only the copy made
    // here is the test's to free.
    auto *copy = static_cast<NReals *>(goCopyPointer(o, "Values", goGetPointer(o, "Values")));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, goGetPointer(o, "Values"));
    EXPECT_TRUE(equal_NReals(copy, &values));
    free_NReals(copy);
    EXPECT_EQ(goCopyPointer(o, "Count", &values), nullptr) << "int values have no copy function";
    EXPECT_EQ(goCopyPointer(o, "Nothing", &values), nullptr);

    /* The handle family reaches the same object. */
    const double h = hoGetHandle(o);
    hSetInt(h, "Count", 7);
    hSetDouble(h, "Level", 8.5);
    EXPECT_EQ(hGetInt(h, "Count"), 7);
    EXPECT_EQ(hGetDouble(h, "Level"), 8.5);
    EXPECT_EQ(hGetHandle(h, "Target"), hoGetHandle(other));
    got = static_cast<char *>(hGetPointer(h, "Name"));
    hReleasePointer(h, "Name", got);
    EXPECT_EQ(data(o)->releases, 2);
}

/* api-2: a typed call on another storage kind converts numbers (doubles
 * held to the int range) and never mixes numbers and pointers. */
TEST_F(Api, KindsConvertBetweenNumbersOnly) {
    // The fraction is cut off, so 7.9 becomes 7; 1e20 is held to 2147483647; NaN has no integer
    // value and becomes 0. Count stays at that 0 for the checks that follow.
    goSetDouble(o, "Count", 7.9);
    EXPECT_EQ(goGetInt(o, "Count"), 7);
    goSetDouble(o, "Count", 1e20);
    EXPECT_EQ(goGetInt(o, "Count"), INT_MAX);
    goSetDouble(o, "Count", std::nan(""));
    EXPECT_EQ(goGetInt(o, "Count"), 0);
    goSetInt(o, "Level", 4);
    EXPECT_EQ(goGetDouble(o, "Level"), 4.0);
    EXPECT_EQ(goGetDouble(o, "Count"), 0.0);

    // Name's counter is noted so that an integer set on a string can be shown never to reach its
    // set function.
    const int before = sets(Name);
    goSetInt(o, "Name", 5);
    goSetPointer(o, "Count", o);
    EXPECT_EQ(sets(Name), before);
    EXPECT_EQ(goGetInt(o, "Count"), 0);
    EXPECT_EQ(goGetPointer(o, "Count"), nullptr);
    EXPECT_EQ(goGetHandle(o, "Name"), -1.0);
    EXPECT_EQ(data(o)->releases, 0) << "a pointer was never read, so none is left unreleased";
}

/* api-3: what names nothing does nothing; a handle getter never answers
 * 0.0, which is the root. */
TEST_F(Api, NothingFoundIsSilent) {
    // A known value first: any name below that wrongly found Count would change it to 9.
    goSetDouble(o, "Count", 5);
    // The cast on the null is needed because all items of the list must have one type, const char
    // *. The others cover an unknown property, an unknown class, and prefixes with no class or no
    // property after them.
    for (const char *name : {"Bogus", "Co", "", static_cast<const char *>(nullptr), "DefaultToyBogus",
                             "DefaultBananaCount", "Factory", "DefaultToy", "DefaultSliderListenerDataX"}) {
        goSetInt(o, name, 9);
        goSetDouble(o, name, 9);
        goSetPointer(o, name, o);
        EXPECT_EQ(goGetInt(o, name), 0) << (name ? name : "null");
        EXPECT_EQ(goGetDouble(o, name), 0.0);
        EXPECT_EQ(goGetHandle(o, name), -1.0);
        EXPECT_EQ(goGetPointer(o, name), nullptr);
        EXPECT_FALSE(goHasProperty(o, name));
    }
    EXPECT_EQ(goGetInt(o, "Count"), 5) << "'Co' is ambiguous (Color, Count)";
    // None of these is the handle of a live object. The set of 1 must be dropped, which the last
    // check shows by finding 5 in Count.
    for (double stale : {12345.5, -1.0, std::nan(""), 1e300}) {
        hSetInt(stale, "Count", 1);
        EXPECT_EQ(hGetInt(stale, "Count"), 0);
        EXPECT_EQ(hGetDouble(stale, "Level"), 0.0);
        EXPECT_EQ(hGetHandle(stale, "Target"), -1.0);
        EXPECT_EQ(hGetPointer(stale, "Name"), nullptr);
        hReleasePointer(stale, "Name", nullptr);
    }
    EXPECT_EQ(goGetInt(nullptr, "Count"), 0);
    EXPECT_EQ(goGetInt(o, "Count"), 5);
}

/* api-4: abbreviations and the Mode tie-break; Mode goes manual; the
 * access flags are not consulted. */
TEST_F(Api, AbbreviationsModesAndReadOnly) {
    // Asserted first, so that the later 0 is a change made by the set and not the starting value.
    ASSERT_EQ(goGetInt(o, "LevelMode"), 1) << "auto at creation";
    goSetDouble(o, "lev", 6);
    EXPECT_EQ(value(Level), 6) << "'lev' names Level before LevelMode";
    EXPECT_EQ(goGetInt(o, "LevelMode"), 0) << "a set makes its Mode manual";
    // Visible comes from GObject, so abbreviations are matched against inherited properties as
    // well as the toy's own.
    goSetInt(o, "Vis", 0);
    EXPECT_FALSE(ggo_visible(o));
    goSetDouble(o, "Frozen", 3);
    EXPECT_EQ(value(Frozen), 3) << "read-only to users, not to this API";
}

/* api-5: "Default" names store own defaults and read the nearest along the
 * chain; "Factory" names read factory values and set nothing. */
TEST_F(Api, DefaultsAndFactoryValues) {
    // Stored on the root only. The toy has none of its own yet, so its look-up follows the link
    // made in SetUp and finds 2, while the factory value stays 1.5.
    goSetDouble(root, "DefaultToyLevel", 2);
    EXPECT_EQ(goGetDouble(o, "DefaultToyLevel"), 2) << "the root's, through the object's chain";
    EXPECT_EQ(goGetDouble(root, "FactoryToyLevel"), 1.5);
    EXPECT_EQ(goGetDouble(o, "DefaultToyColor"), 0.0) << "no default: the factory value";
    goSetDouble(o, "DefaultToyLevel", 4);
    EXPECT_EQ(goGetDouble(o, "DefaultToyLevel"), 4) << "the object's own is nearer";
    EXPECT_EQ(goGetDouble(root, "DefaultToyLevel"), 2);

    // A set through a "Factory" name is dropped without an error. It must not write to the record,
    // which all toys share and which stays in place for later tests.
    goSetInt(root, "FactoryToyCount", 9);
    EXPECT_EQ(goGetInt(root, "FactoryToyCount"), 3);
    EXPECT_EQ(g_records[Count].defaultInt, 3);

    /* A pointer default is taken over; reading it gives the stored pointer,
     * and releasing that name gives nothing back. */
    char *mine = utStrdup("kept");
    // From here on the string belongs to the defaults, so the test must not free it.
    goSetPointer(root, "DefaultToyName", mine);
    EXPECT_EQ(goGetPointer(o, "DefaultToyName"), mine);
    // Must do nothing: passing it on to Name's release would free the stored default, and the read
    // below would use dead memory.
    goReleasePointer(o, "DefaultToyName", mine);
    EXPECT_STREQ(static_cast<const char *>(goGetPointer(root, "DefaultToyName")), "kept");
    EXPECT_STREQ(static_cast<const char *>(goGetPointer(root, "FactoryToyName")), "none");
    EXPECT_EQ(data(o)->releases, 0);

    vxTemporaryScope scope;
    // The same default read the way the commands do it, as an array instead of a typed value.
    vxArray *listed = GO_Get(root, "DefaultToyLevel");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(vxGetScalar(listed), 2) << "the commands see the same default";
}

/* api-6: map indices. */
TEST_F(Api, MapIndices) {
    PropertyMap *map = newPropertyMap("toy");
    const char *names[] = {"Count", "Level", "Target", "Name"};
    const int indices[] = {0, 1, 2, 3};
    // Ties each small index to a property name of the class the map was made for; the calls below
    // pass the index in place of the name.
    addPropertiesToPropertyMap(map, 4, names, indices);
    pmoSetInt(o, map, 0, 11);
    pmoSetDouble(o, map, 1, 1.25);
    pmoSetHandle(o, map, 2, 0.0);
    char text[] = "mapped";
    pmoSetPointer(o, map, 3, text);
    EXPECT_EQ(pmoGetInt(o, map, 0), 11);
    EXPECT_EQ(pmoGetDouble(o, map, 1), 1.25);
    EXPECT_EQ(pmoGetHandle(o, map, 2), 0.0) << "the root is a real answer";
    // Name's get runs through the map as well, so the string is a fresh copy and has to be given
    // back.
    void *p = pmoGetPointer(o, map, 3);
    EXPECT_STREQ(static_cast<const char *>(p), "mapped");
    pmoReleasePointer(o, map, 3, p);
    EXPECT_EQ(data(o)->releases, 1);

    const double h = hoGetHandle(o);
    pmSetHandle(h, map, 1, 3.5); /* the same function as pmSetDouble */
    EXPECT_EQ(pmGetDouble(h, map, 1), 3.5);
    pmSetInt(h, map, 0, 12);
    EXPECT_EQ(pmGetInt(h, map, 0), 12);

    /* Unmapped: beyond the map, never added, negative, or the object of
     * another class. */
    for (int index : {4, 40, -1, 1 << 20}) {
        EXPECT_EQ(pmoGetHandle(o, map, index), -1.0);
        EXPECT_EQ(pmoGetDouble(o, map, index), 0.0);
        EXPECT_EQ(pmoGetPointer(o, map, index), nullptr);
        pmoSetInt(o, map, index, 99);
    }
    EXPECT_EQ(pmoGetHandle(root, map, 2), -1.0) << "a toy's map on the root";
    EXPECT_EQ(pmGetHandle(12345.5, map, 2), -1.0);
    EXPECT_EQ(pmoGetHandle(o, nullptr, 2), -1.0);
    EXPECT_EQ(pmGetInt(h, map, 0), 12);
    freePropertyMap(map);
}

/* api-7: the variable-argument sets stop at the first name or index that
 * does not resolve, so no value is read at the wrong width. */
TEST_F(Api, VarargsStopAtWhatDoesNotResolve) {
    char text[] = "many";
    // Each value is read at the width of its property's kind, so an int property needs 5 and a
    // double one 2.5; the compiler converts nothing here. A null name ends the list, as does the
    // empty one used further down.
    goSet(o, "Count", 5, "Level", 2.5, "Name", static_cast<void *>(text), static_cast<const char *>(nullptr));
    EXPECT_EQ(value(Count), 5);
    EXPECT_EQ(value(Level), 2.5);
    EXPECT_STREQ(static_cast<const char *>(data(o)->values[Name].p), "many");

    // The kind of an unknown name is not known, so 99.0 cannot be stepped over and reading has to
    // stop. Count was set before that and keeps its 1.
    goSet(o, "Count", 1, "Bogus", 99.0, "Level", 7.0, "");
    EXPECT_EQ(value(Count), 1);
    EXPECT_EQ(value(Level), 2.5) << "nothing after the unknown name";
    // A "Factory" name does resolve, so its value is read at the right width and dropped, and the
    // list goes on to the default that follows.
    hSet(hoGetHandle(o), "FactoryToyLevel", 8.0, "DefaultToyCount", 6, "");
    EXPECT_EQ(goGetInt(o, "DefaultToyCount"), 6);
    EXPECT_EQ(g_kdFlags.erasePending, 0) << "the batch is closed";

    PropertyMap *map = newPropertyMap("toy");
    addPropertyToPropertyMap(map, "Count", 0);
    addPropertyToPropertyMap(map, "Level", 1);
    // Pairs of index and value, ended by a negative index: Count gets 21 and Level 0.5.
    pmoSet(o, map, 0, 21, 1, 0.5, -1);
    EXPECT_EQ(value(Count), 21);
    EXPECT_EQ(value(Level), 0.5);
    // Index 5 is not in the map, so its 9.0 is never read and the valid pair after it is lost too;
    // only Count changes.
    pmoSet(o, map, 0, 22, 5, 9.0, 1, 9.0, -1);
    EXPECT_EQ(value(Count), 22);
    EXPECT_EQ(value(Level), 0.5) << "nothing after the unmapped index";
    pmSet(12345.5, map, 0, 1, -1);
    freePropertyMap(map);

    /* A set that deletes the object ends the list there. */
    const double h = hoGetHandle(o);
    // The pair for Level must be left alone: writing it would go into the deleted toy.
    goSet(o, "Doom", 1, "Level", 3.0, "");
    EXPECT_EQ(handle2gobject(h), nullptr);
}

/* api-8: the root's own properties through the handle 0. */
TEST_F(Api, RootThroughHandleZero) {
    EXPECT_EQ(hGetHandle(0, "CurrentFigure"), -1.0) << "no figure";
    EXPECT_EQ(hGetInt(0, "RecursionLimit"), 2147483647);
    // Each get makes a new array, so both have to be released below.
    auto *size = static_cast<double *>(hGetPointer(0, "ScreenSize"));
    auto *again = static_cast<double *>(hGetPointer(0, "ScreenSize"));
    ASSERT_NE(size, nullptr);
    EXPECT_NE(size, again) << "a fresh value on each get";
    EXPECT_EQ(size[2], 1280);
    hReleasePointer(0, "ScreenSize", size);
    hReleasePointer(0, "ScreenSize", again);
}

}  // namespace toy

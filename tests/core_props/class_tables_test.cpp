/* Class tables: the merge of own and common records, the type-table
 * columns, and property maps. */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "core/properties.h"
#include "core_props/gizmo.h"

namespace {

using gizmo::Fixture;

/* Frees a table built by a test: the common copies, the arrays. */
void freeTable(ClassPropertyTable &t, PropertyRecord **own, int n) {
    // The records in own belong to the caller and are left alone. Everything else in the table is
    // a copy made by the build and has to be freed here.
    for (int i = 0; i < t.count; ++i)
        if (std::find(own, own + n, t.records[i]) == own + n) {
            // The value goes before its record, because freeing it needs the record.
            if (t.records[i]->defaultPointer) prop_FreeValue(t.records[i], t.records[i]->defaultPointer);
            utFree(t.records[i]);
        }
    utFree(t.records);
    utFree(t.names.names);
}

TEST_F(Fixture, MergedTableIsSortedNumberedAndOverridesCommonRecords) {
    GObject *o = gizmo::newGizmo();
    const ClassPropertyTable *t = goGetPropertyTable(o);
    ASSERT_NE(t, nullptr);
    const ClassPropertyList *common = get_GObject_PropertyList();
    /* gizmo's Visible overrides the common one; nothing else is shared. */
    EXPECT_EQ(t->count, gizmo::SlotCount + common->count - 1);
    int visibles = 0;
    for (int i = 0; i < t->count; ++i) {
        // A record's position must equal its index, since a position found by lookup is used to
        // index per-class arrays.
        EXPECT_EQ(t->records[i]->position, i);
        EXPECT_STREQ(t->names.names[i], t->records[i]->name);
        if (i > 0) {
            // The order ignores case. Comparing each name with the one before it covers the whole
            // table.
            EXPECT_LE(utStrcmpi(t->names.names[i - 1], t->names.names[i]), 0) << t->names.names[i];
        }
        if (std::strcmp(t->records[i]->name, "Visible") == 0) {
            ++visibles;
            // The entry must be the gizmo's own record itself, not a copy and not the common one.
            EXPECT_EQ(t->records[i], gizmo::record(gizmo::Visible));
        }
    }
    EXPECT_EQ(visibles, 1);
    /* The override's factory value (off) is what a new gizmo gets. */
    EXPECT_EQ(gizmo::data(o)->ints[gizmo::Visible], 0);
    zodDestroyObject(o);
}

TEST_F(Fixture, CommonRecordsAreCopiedPerClassAndOwnRecordsAreNot) {
    GObject *a = gizmo::newGizmo();
    // Any second class would do; it only has to receive the common Tag record as well.
    GObject *line = kdtest::makeChild(LINE_object, nullptr);
    const ClassPropertyTable *gt = goGetPropertyTable(a), *lt = goGetPropertyTable(line);
    PropertyRecord *gTag = nullptr, *lTag = nullptr, *alpha = nullptr;
    ASSERT_EQ(FindPropertyByName(gt, "Tag", &gTag, nullptr), 1);
    ASSERT_EQ(FindPropertyByName(lt, "Tag", &lTag, nullptr), 1);
    ASSERT_EQ(FindPropertyByName(gt, "Alpha", &alpha, nullptr), 1);
    // A record stores its position in one class table, so two classes cannot share a single Tag
    // record.
    EXPECT_NE(gTag, lTag);
    EXPECT_EQ(alpha, gizmo::record(gizmo::Alpha));
    /* A second object shares the class's table. */
    GObject *b = gizmo::newGizmo();
    // The table belongs to the class: the second object gets the same pointer and nothing is built
    // again.
    EXPECT_EQ(goGetPropertyTable(b), gt);
    zodDestroyObject(a);
    zodDestroyObject(b);
    zodDestroyObject(line);
}

TEST_F(Fixture, DuplicateOfVisibilityZeroKeepsOneRecordAndInitDefaultRunsOnce) {
    // Static, because the hook below is a plain function pointer and its lambda cannot capture a
    // local.
    static int inits = 0;
    static PropertyRecord own[2] = {};
    // Has the same name as a common record, so the build has to choose between the two.
    own[0].name = "Tag";
    own[0].type = kTypeString;
    own[1].name = "Zed";
    own[1].type = kTypeNReals;
    // Counts its runs, so the test can tell whether a second build calls it again.
    own[1].initDefault = [](PropertyRecord *r) {
        ++inits;
        r->defaultPointer = nullptr;
    };
    PropertyRecord *ptrs[2] = {&own[0], &own[1]};
    ClassPropertyTable t{};
    int n = goBuildPropertyTable(ptrs, 2, &t);
    // Two own records plus the common ones, less one because Tag is in both.
    EXPECT_EQ(n, 2 + get_GObject_PropertyList()->count - 1);
    // A set drops repeated names, so a size equal to n means that no name occurs twice.
    std::set<std::string> names(t.names.names, t.names.names + t.count);
    EXPECT_EQ(names.size(), static_cast<size_t>(n));
    EXPECT_EQ(inits, 1);
    // The build clears the hook after running it. That is why the second build below leaves inits
    // at 1.
    EXPECT_EQ(own[1].initDefault, nullptr);
    ClassPropertyTable again{};
    goBuildPropertyTable(ptrs, 2, &again);
    EXPECT_EQ(inits, 1);
    // Each table has its own copies of the common records, so both are freed, while the two own
    // records they share are skipped.
    freeTable(t, ptrs, 2);
    freeTable(again, ptrs, 2);
}

TEST_F(Fixture, TypeTableColumnsRecordWinsAndOutOfRangeTypesYieldNothing) {
    // A zeroed record brings no functions of its own, so the results come from the row of its
    // type.
    PropertyRecord r{};
    r.type = kTypeEnum;
    EXPECT_EQ(prop_get_convert_fcn(&r), propertyTypeTable[kTypeEnum].getConvert);
    EXPECT_EQ(prop_StorageKind(&r), kStoreInt);
    // A function set in the record wins over the table, but for that one column only: the default
    // is still applied as an int.
    r.getConvert = get_Real_as_Matrix;
    EXPECT_EQ(prop_get_convert_fcn(&r), get_Real_as_Matrix);
    EXPECT_EQ(prop_ApplyDefaultFcn(&r), applyDefault_Int);
    r.type = kTypeNReals;
    EXPECT_EQ(prop_ApplyDefaultFcn(&r), applyDefault_Pointer);
    EXPECT_EQ(prop_CopyPropertyFcn(&r), copyProperty_Pointer);
    EXPECT_EQ(prop_DefaultSlotFcn(&r), defaultSlot_Pointer);
    r.type = kTypeString;
    EXPECT_EQ(prop_DefaultSlotFcn(&r), defaultSlot_String);
    // The first value is one past the last type. The record still has its own getConvert at this
    // point, yet the result is null, so the range check comes before the record's functions.
    for (int bad : {kPropertyTypeCount, 1000, -1}) {
        r.type = bad;
        EXPECT_EQ(prop_get_convert_fcn(&r), nullptr) << bad;
        EXPECT_EQ(prop_set_convert_fcn(&r), nullptr) << bad;
        EXPECT_EQ(prop_ApplyDefaultFcn(&r), nullptr) << bad;
        EXPECT_EQ(prop_DefaultSlotFcn(&r), nullptr) << bad;
        EXPECT_EQ(prop_EqualFcn(&r), nullptr) << bad;
        EXPECT_EQ(prop_MatrixToValueFcn(&r), nullptr) << bad;
    }
}

TEST_F(Fixture, FactorySlotsShareOneBuffer) {
    PropertyRecord a{}, b{};
    a.defaultInt = 3;
    b.defaultDouble = 2.5;
    const ValueCell *first = defaultSlot_Int(&a);
    EXPECT_EQ(first->i, 3);
    const ValueCell *second = defaultSlot_Double(&b);
    // Both calls return the same address. The second overwrites the first result, so a caller must
    // read or copy a slot before asking for another.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->d, 2.5);
}

/* ------------------------------------------------------------ property maps */

TEST_F(Fixture, PropertyMapMapsNamesBothWaysAndSkipsUnknownNames) {
    PropertyMap *map = newPropertyMap("gizmo");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(propertyMapClassNum(map), gizmo::GIZMO_object);
    // The middle name is unknown. Its index 1 stays unmapped and reads -1, but the count is still
    // 3 because Label is placed at index 2.
    const char *names[] = {"Alpha", "NoSuchThing", "Label"};
    const int indices[] = {0, 1, 2};
    addPropertiesToPropertyMap(map, 3, names, indices);
    int alpha = -1, label = -1;
    ASSERT_EQ(FindClassProperty(gizmo::GIZMO_object, "Alpha", &alpha), 1);
    ASSERT_EQ(FindClassProperty(gizmo::GIZMO_object, "Label", &label), 1);
    EXPECT_EQ(propertyMapCount(map), 3);
    EXPECT_EQ(propertyMapClassIndex(map, 0), alpha);
    EXPECT_EQ(propertyMapClassIndex(map, 1), -1);
    EXPECT_EQ(propertyMapClassIndex(map, 2), label);
    // The reverse direction, from class position back to local index.
    EXPECT_EQ(propertyMapLocalIndex(map, alpha), 0);
    EXPECT_EQ(propertyMapLocalIndex(map, label), 2);
    // An index outside the map, negative ones included, reads as unmapped.
    for (int beyond : {3, 100, -1}) EXPECT_EQ(propertyMapClassIndex(map, beyond), -1) << beyond;
    freePropertyMap(map);
    EXPECT_EQ(newPropertyMap("nosuchclass"), nullptr);
}

TEST_F(Fixture, PropertyMapAddingASmallerIndexKeepsEarlierMappings) {
    PropertyMap *map = newPropertyMap("gizmo");
    // The count is the highest index plus one, so index 20 gives 21 and leaves the indices below
    // it unmapped.
    ASSERT_EQ(addPropertyToPropertyMap(map, "Label", 20), 1);
    // A smaller index must not shrink the map or drop Label. The name is matched without regard to
    // case.
    ASSERT_EQ(addPropertyToPropertyMap(map, "alpha", 3), 1);
    EXPECT_EQ(propertyMapCount(map), 21);
    int label = -1;
    FindClassProperty(gizmo::GIZMO_object, "Label", &label);
    EXPECT_EQ(propertyMapClassIndex(map, 20), label);
    EXPECT_EQ(propertyMapLocalIndex(map, label), 20);
    /* Lookup results other than found come back unchanged. */
    EXPECT_EQ(addPropertyToPropertyMap(map, "lev", 4), 2);
    EXPECT_EQ(addPropertyToPropertyMap(map, "bogus", 4), 0);
    // Neither the result 2 nor the result 0 maps anything, so index 4 is still empty.
    EXPECT_EQ(propertyMapClassIndex(map, 4), -1);
    /* Remapping an index drops its old reverse entry. */
    ASSERT_EQ(addPropertyToPropertyMap(map, "Zeta", 20), 1);
    // Index 20 now belongs to Zeta, so Label's position must no longer lead to it.
    EXPECT_EQ(propertyMapLocalIndex(map, label), -1);
    // Wild indices are refused with 0. For INT32_MAX the count, index plus one, would not even fit
    // in an int.
    for (int wild : {-5, 1 << 30, INT32_MAX}) EXPECT_EQ(addPropertyToPropertyMap(map, "Alpha", wild), 0) << wild;
    const char *names[] = {"Alpha"};
    const int huge[] = {INT32_MAX};
    // The form for several names returns no status here, so the unchanged count shows that the
    // index was refused.
    addPropertiesToPropertyMap(map, 1, names, huge);
    EXPECT_EQ(propertyMapCount(map), 21);
    freePropertyMap(map);
}

}  // namespace

/* Reading and writing through records: typed sets with the Mode rule and
 * update marking, sets from host values with their value words, errors and
 * listings of one object's values. */
#include <string>

#include "core/root.h"
#include "core/value_conversion.h"
#include "core_props/gizmo.h"

namespace {

using gizmo::outputOf;
using gizmo::errorOf;
using gizmo::Fixture;

// A failed lookup is reported with the name, and the null reference is returned all the same.
PropertyReference *lookup(GObject *o, const char *name) {
    PropertyReference *ref = nullptr;
    EXPECT_TRUE(hoLookupProperty(o, name, &ref)) << name;
    return ref;
}

// A null label reads as empty text, because a std::string cannot be built from a null pointer.
std::string labelOf(GObject *o) {
    const char *s = gizmo::data(o)->label;
    return s ? s : "";
}

// Writes the flag straight into the root's data. It affects the listings of every object, so a
// test that turns it off has to turn it on again.
void setHideUndocumented(bool on) {
    static_cast<RootData *>(ggo_private(get_root_object()))->hideUndocumented = on ? 1 : 0;
}

class Access : public Fixture {
protected:
    // The fixture must be up before a gizmo can be made, and TearDown undoes the two in the
    // opposite order.
    void SetUp() override {
        Fixture::SetUp();
        o = gizmo::newGizmo();
    }
    void TearDown() override {
        zodDestroyObject(o);
        Fixture::TearDown();
    }
    GObject *o = nullptr;
};

TEST_F(Access, NewObjectHoldsFactoryValues) {
    gizmo::GizmoData *d = gizmo::data(o);
    // Later tests rely on these factory values: Alpha 1.5, AlphaMode 1 (auto) and Label "none".
    EXPECT_EQ(d->doubles[gizmo::Alpha], 1.5);
    EXPECT_EQ(d->ints[gizmo::AlphaMode], 1);
    EXPECT_EQ(labelOf(o), "none");
    ASSERT_NE(d->data, nullptr);
    EXPECT_EQ(d->data->count, 0);
    /* Installing initial values leaves Mode alone. */
    EXPECT_EQ(d->sets[gizmo::AlphaMode], 1);
}

TEST_F(Access, SettingAValueForcesItsModeToManualUnlessInternal) {
    // Mode is put to 1 first, so that the 0 found below can only come from setting Alpha.
    gizmo::data(o)->ints[gizmo::AlphaMode] = 1;
    // Cleared by hand, so the pending update checked below must have been raised by this one set.
    static_cast<RootData *>(ggo_private(root))->updatePending = 0;
    prop_SetDouble(gizmo::record(gizmo::Alpha), o, 4);
    EXPECT_EQ(gizmo::data(o)->doubles[gizmo::Alpha], 4);
    EXPECT_EQ(gizmo::data(o)->ints[gizmo::AlphaMode], 0);
    EXPECT_TRUE(isDatabaseUpdatePending());

    gizmo::data(o)->ints[gizmo::AlphaMode] = 1;
    // The call returns the earlier state, which is put back right after the set. While the flag is
    // on, Alpha becomes 5 but AlphaMode stays 1.
    bool previous = goSetInternalSet(true);
    prop_SetDouble(gizmo::record(gizmo::Alpha), o, 5);
    goSetInternalSet(previous);
    EXPECT_EQ(gizmo::data(o)->doubles[gizmo::Alpha], 5);
    EXPECT_EQ(gizmo::data(o)->ints[gizmo::AlphaMode], 1);
}

TEST_F(Access, SetByHostValueConvertsAndSets) {
    // The lower-case name finds Alpha, since lookups ignore case.
    PropertyReference *ref = lookup(o, "alpha");
    EXPECT_EQ(prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(7)), 0);
    EXPECT_EQ(gizmo::data(o)->doubles[gizmo::Alpha], 7);
    // A set from a host value follows the same Mode rule as the typed set.
    EXPECT_EQ(gizmo::data(o)->ints[gizmo::AlphaMode], 0);
    vxArray *v = prop_GetMatrix(o, ref->record);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(vxGetScalar(v), 7);
    hoReleasePropRef(ref);
}

TEST_F(Access, ValueWordsDefaultFactoryRemoveAndTheirEscapes) {
    PropertyReference *ref = lookup(o, "Label");
    // A bare "default", "factory" or "remove" is an instruction, and here each ends at the factory
    // value because the gizmo has no parent chain. A leading backslash makes the word plain text
    // and is dropped. The match is exact in case, so "Default" is stored as it stands.
    struct Case {
        const char *given;
        const char *stored;
    } cases[] = {
        {"custom", "custom"},   {"factory", "none"},   {"\\default", "default"}, {"\\factory", "factory"},
        {"\\remove", "remove"}, {"default", "none"},   {"Default", "Default"},   {"remove", "none"},
    };
    // One object runs through all the rows in order. Each row expecting "none" follows one that
    // stored something else, so the "none" cannot be left over from before.
    for (const Case &c : cases) {
        ASSERT_EQ(prop_SetFromMatrix(o, ref, vxCreateString(c.given)), 0) << c.given;
        EXPECT_EQ(labelOf(o), c.stored) << c.given;
    }
    /* With a parent chain, "default" takes the nearest ancestor's default. */
    PropertyReference *def = lookup(root, "DefaultGizmoLabel");
    hoSetProperty(root, def, vxCreateString("from root"));
    // Links the gizmo's defaults to the root's by hand, which gives "default" an ancestor to look
    // in.
    defaults_SetParent(ggo_defaults(o), ggo_defaults(root));
    ASSERT_EQ(prop_SetFromMatrix(o, ref, vxCreateString("default")), 0);
    EXPECT_EQ(labelOf(o), "from root");
    // "factory" passes over the chain, so the root's default has no say.
    ASSERT_EQ(prop_SetFromMatrix(o, ref, vxCreateString("factory")), 0);
    EXPECT_EQ(labelOf(o), "none");
    // Unlinked again before the gizmo and the root are taken down.
    defaults_SetParent(ggo_defaults(o), nullptr);
}

TEST_F(Access, ReadOnlyAndReadDeniedProperties) {
    PropertyReference *ref = lookup(o, "Count");
    EXPECT_EQ(errorOf([&] { prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(1)); }),
              "Attempt to modify read-only gizmo property: 'Count'");
    // With property errors off, the same refusal comes back as the result 1 instead of an error.
    bool previous = goSetPropertyErrorsEnabled(false);
    EXPECT_EQ(prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(1)), 1);
    goSetPropertyErrorsEnabled(previous);

    // A copy, so that taking away its getter leaves the record used by the whole class as it was.
    PropertyRecord writeOnly = *gizmo::record(gizmo::Zeta);
    writeOnly.get = nullptr;
    EXPECT_EQ(errorOf([&] { prop_GetMatrix(o, &writeOnly); }), "Read access denied for gizmo property: 'Zeta'");
}

// A converter that refuses every value, used to reach the path for bad values.
int reject(const vxArray *, GObject *, const PropertyRecord *, DefaultValueNode *, const char *, const EnumStrs *) {
    return kConvertRejected;
}

TEST_F(Access, RejectedValueReportsBadValueAndFreesItsStringOnceWhenErrorsAreOff) {
    PropertyRecord *zeta = gizmo::record(gizmo::Zeta);
    // The record is shared by all gizmos, so its converter is saved here and restored at the end.
    PropSetConvertFcn saved = zeta->setConvert;
    zeta->setConvert = reject;
    PropertyReference *ref = lookup(o, "Zeta");
    EXPECT_EQ(errorOf([&] { prop_SetFromMatrix(o, ref, vxCreateString("text")); }),
              "Bad value for gizmo property: 'Zeta'");
    bool previous = goSetPropertyErrorsEnabled(false);
    // With errors off the call returns normally and hands back the converter's own code. The plain
    // text and the escaped word below both run through this path.
    EXPECT_EQ(prop_SetFromMatrix(o, ref, vxCreateString("text")), kConvertRejected);
    EXPECT_EQ(prop_SetFromMatrix(o, ref, vxCreateString("\\remove")), kConvertRejected);
    goSetPropertyErrorsEnabled(previous);
    zeta->setConvert = saved;
}

TEST_F(Access, ErrorWithDetailNamesTheSetInProgress) {
    PropertyRecord *zeta = gizmo::record(gizmo::Zeta);
    PropSetConvertFcn saved = zeta->setConvert;
    // The lambda has no return statement and depends on prop_ErrorWithDetail not returning. The
    // detail lands on a second line, under the message naming the property being set.
    zeta->setConvert = [](const vxArray *, GObject *, const PropertyRecord *, DefaultValueNode *, const char *,
                          const EnumStrs *) -> int { prop_ErrorWithDetail("Value must be shiny"); };
    PropertyReference *ref = lookup(o, "Zeta");
    EXPECT_EQ(errorOf([&] { prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(1)); }),
              "Bad value for gizmo property: 'Zeta'\nValue must be shiny");
    zeta->setConvert = saved;
}

TEST_F(Access, NoValuePrintsThePossibleValues) {
    PropertyReference *alpha = lookup(o, "Alpha"), *mode = lookup(o, "AlphaMode");
    // A null value asks for the choices instead of setting anything, and that counts as success.
    EXPECT_EQ(outputOf([&] { EXPECT_EQ(prop_SetFromMatrix(o, alpha, nullptr), 0); }),
              "A gizmo's \"Alpha\" property does not have a fixed set of property values.\n");
    std::string words = outputOf([&] { prop_SetFromMatrix(o, mode, nullptr); });
    // AlphaMode has a fixed set of words, and "auto" is printed in braces.
    EXPECT_NE(words.find("{auto}"), std::string::npos) << words;
    EXPECT_EQ(words.back(), '\n');
}

TEST_F(Access, ACreationMarkStopsASecondValue) {
    PropertyReference *ref = lookup(o, "Zeta");
    // The marks are one entry per property, indexed by the property's position in the class table.
    alloc_propmarks(o, 0);
    // Marks Zeta as already given, so the next set is skipped. It still answers 0, and only the
    // unchanged value shows that nothing was stored.
    o->propertyMarks[ref->position] = 1;
    EXPECT_EQ(prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(9)), 0);
    EXPECT_NE(gizmo::data(o)->doubles[gizmo::Zeta], 9);
    o->propertyMarks[ref->position] = 0;
    // With the mark cleared the value is stored, and the set puts the mark back so that a further
    // value would be skipped.
    EXPECT_EQ(prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(9)), 0);
    EXPECT_EQ(o->propertyMarks[ref->position], 1);
    free_propmarks(o);
}

TEST_F(Access, ObsoletePropertiesWarnOnGetAndSet) {
    PropertyReference *ref = lookup(o, "OldName");
    // Reset before each access, so the warning read afterwards comes from that access and not from
    // an earlier one.
    vxSetLastWarning("", "");
    prop_SetFromMatrix(o, ref, vxCreateDoubleScalar(2));
    EXPECT_STREQ(vxGetLastWarnId(), "VORMEL:Kodavine:RenamedProperty:OldName");
    EXPECT_STREQ(vxGetLastWarnMsg(), "gizmo OldName is now Alpha.");
    vxSetLastWarning("", "");
    vxDestroyArray(prop_GetMatrix(o, ref->record));
    EXPECT_STREQ(vxGetLastWarnId(), "VORMEL:Kodavine:RenamedProperty:OldName");
    vxSetLastWarning("", "");
    // Reading the property under its new name raises no warning.
    vxDestroyArray(prop_GetMatrix(o, gizmo::record(gizmo::Alpha)));
    EXPECT_STREQ(vxGetLastWarnId(), "");
}

TEST_F(Access, AllPropertiesLeaveHiddenOnesOutWhileHideUndocumentedIsOn) {
    // With false the listing holds current values; with true, further down, it holds what can be
    // set. A negative field number means the name is not listed.
    vxArray *all = object_GetAllProperties(o, false);
    EXPECT_GE(vxGetFieldNumber(all, "Alpha"), 0);
    EXPECT_GE(vxGetFieldNumber(all, "Visible"), 0); /* an override is listed here */
    EXPECT_LT(vxGetFieldNumber(all, "Secret"), 0);
    EXPECT_EQ(vxGetScalar(vxGetField(all, 0, "Alpha")), 1.5);

    vxArray *settable = object_GetAllProperties(o, true);
    // Count is read-only, so the settable listing leaves it out.
    EXPECT_LT(vxGetFieldNumber(settable, "Count"), 0);
    // In the settable listing a field holds the possible words and not the current value: a 2 by 1
    // cell for AlphaMode.
    vxArray *modes = vxGetField(settable, 0, "AlphaMode");
    ASSERT_TRUE(vxIsCell(modes));
    EXPECT_EQ(vxGetM(modes), 2u);
    EXPECT_EQ(vxGetN(modes), 1u);

    vxArray *onOff = EnumValuesCell(gizmo::record(gizmo::Visible));
    // One of the three words of Visible is hidden, so the cell has two entries while the flag is
    // on and three once it is off.
    EXPECT_EQ(vxGetNumberOfElements(onOff), 2u);
    setHideUndocumented(false);
    EXPECT_EQ(vxGetNumberOfElements(EnumValuesCell(gizmo::record(gizmo::Visible))), 3u);
    EXPECT_GE(vxGetFieldNumber(object_GetAllProperties(o, false), "Secret"), 0);
    setHideUndocumented(true);
    // A property without a fixed set of words gives an empty cell and not a null pointer.
    vxArray *none = EnumValuesCell(gizmo::record(gizmo::Alpha));
    EXPECT_EQ(vxGetNumberOfElements(none), 0u);
    EXPECT_TRUE(vxIsCell(none));
}

}  // namespace

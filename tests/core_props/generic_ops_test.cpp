/* The generic operations of objects: the function table, settable values
 * and listings, trapped get / convert / compare, batches of sets, reset and
 * the extension entries. */
#include <cmath>
#include <string>

#include "core/objects.h"
#include "interp.h"
#include "core_props/gizmo.h"

namespace {

using gizmo::outputOf;
using gizmo::errorOf;
using gizmo::Fixture;

// Each test works on one fresh gizmo, o, and sends it through the generic GO_ functions, the ho
// calls built on them or the extension entries, then checks the result in the gizmo's private
// data, in returned cells or in captured output. Settings such as g_kdFlags and the gizmo records
// are shared by the whole process, so a test that patches one puts it back before it ends.
// Properties are named through ref(), which turns a name into the reference that the generic
// functions take.
class Ops : public Fixture {
protected:
    void SetUp() override {
        // The base class has to run first: it registers the gizmo class, and until then
        // GIZMO_object is -1 and newGizmo() has no class to create from.
        Fixture::SetUp();
        o = gizmo::newGizmo();
    }
    void TearDown() override {
        // The gizmo goes while the library is still up, so its destroy method can free the label
        // and the data.
        zodDestroyObject(o);
        Fixture::TearDown();
    }
    // Uses EXPECT_NE because the ASSERT macros of GoogleTest return without a value and so cannot
    // be used in a function that returns one. On a failed lookup the caller gets null, and the
    // name is in the message.
    PropertyReference *ref(const char *name) {
        PropertyReference *r = nullptr;
        hoLookupProperty(o, name, &r);
        EXPECT_NE(r, nullptr) << name;
        return r;
    }
    GObject *o = nullptr;
};

TEST_F(Ops, EveryObjectGetsAllElevenSlots) {
    const HObjectFunctionTable *t = o->functions;
    EXPECT_EQ(t->lookup, GO_LookupProperty);
    EXPECT_EQ(t->get, object_GetPropertyValue);
    EXPECT_EQ(t->set, GO_SetValue);
    EXPECT_EQ(t->setMany, GO_SetValues);
    EXPECT_EQ(t->printAll, GO_PrintAll);
    EXPECT_EQ(t->setInfo, GO_SetInfo);
    EXPECT_EQ(t->reset, GO_Reset);
    EXPECT_EQ(t->getTrapped, GO_GetTrapped);
    EXPECT_EQ(t->convertTrapped, GO_ConvertTrapped);
    EXPECT_EQ(t->compare, GO_CompareValue);
    EXPECT_EQ(t->destroy, GO_Delete);
}

// The cell borrows the array: only the pointer is stored, so both cell and caller refer to the
// same vxArray.
ValueCell arrayCell(vxArray *a) {
    ValueCell c{};
    c.kind = ValueCell::Pointer;
    c.p = a;
    return c;
}
ValueCell doubleCell(double d) {
    ValueCell c{};
    c.kind = ValueCell::Double;
    c.d = d;
    return c;
}

// Runs the same five pairs through both forms of comparison, which must agree. Plain == would fail
// the NaN pair, since NaN never equals itself, and a bytewise comparison would fail 0.0 against
// -0.0, whose sign bits differ.
TEST_F(Ops, CompareTreatsNaNAsEqualOnlyToNaN) {
    const double nan = std::nan("");
    struct Case {
        double a, b;
        bool equal;
    } cases[] = {{5, 5, true}, {nan, nan, true}, {5, nan, false}, {nan, 5, false}, {0.0, -0.0, true}};
    PropertyReference *asArrays = ref("Data"); /* no value-comparison flag: host arrays */
    PropertyReference *asValues = ref("Alpha");
    for (const Case &c : cases) {
        // The kind of cell must suit the record: Data is compared through host arrays, Alpha
        // through raw doubles.
        ValueCell a = arrayCell(vxCreateDoubleScalar(c.a)), b = arrayCell(vxCreateDoubleScalar(c.b));
        EXPECT_EQ(GO_CompareValue(o, asArrays, &a, &b), c.equal) << c.a << " " << c.b;
        ValueCell x = doubleCell(c.a), y = doubleCell(c.b);
        EXPECT_EQ(GO_CompareValue(o, asValues, &x, &y), c.equal) << c.a << " " << c.b;
    }
}

TEST_F(Ops, TrappedGetGivesRawValuesOrArraysAndKeepsErrorsIn) {
    ValueReleaseFcn release = nullptr;
    // Starts as true so that the check after the first call proves that a successful get clears
    // it.
    bool err = true;
    // Alpha has the value-comparison flag, so its value comes back as a raw double, here the class
    // default of 1.5, with no array made.
    ValueCell alpha = GO_GetTrapped(o, ref("Alpha"), &release, &err);
    EXPECT_FALSE(err);
    EXPECT_EQ(alpha.kind, ValueCell::Double);
    EXPECT_EQ(alpha.d, 1.5);

    ValueCell data = GO_GetTrapped(o, ref("Data"), &release, &err);
    EXPECT_FALSE(err);
    // Data comes back as a new array, and the release function handed out with it is how the
    // caller gives it up.
    ASSERT_NE(release, nullptr);
    ASSERT_NE(data.p, nullptr);
    EXPECT_TRUE(vxIsDouble(static_cast<vxArray *>(data.p)));
    release(&data);

    PropertyRecord *zeta = gizmo::record(gizmo::Zeta);
    // The record is shared by all gizmos in the process, so the converter and the flag changed
    // below are restored at the end of the test.
    PropGetConvertFcn saved = zeta->getConvert;
    zeta->getConvert = [](const PropertyRecord *, GObject *, int, const ValueCell *, const EnumStrs *) -> vxArray * {
        vxCreateDoubleScalar(1); /* left on the trap's list */
        vxErrMsgTxt("broken");
    };
    // Without this flag the get has to build an array, as for Data, and so reaches the failing
    // converter. With it the raw double would do.
    zeta->flags &= ~kPropCompareValues;
    const size_t before = vxLiveArrayCount();
    GO_GetTrapped(o, ref("Zeta"), &release, &err);
    EXPECT_TRUE(err);
    // An unchanged count shows that the scalar made before the error was freed by the trap and did
    // not leak.
    EXPECT_EQ(vxLiveArrayCount(), before);
    zeta->getConvert = saved;
    zeta->flags |= kPropCompareValues;
}

TEST_F(Ops, TrappedConvertReportsBadValuesWithoutRaising) {
    ValueReleaseFcn release = nullptr;
    bool err = false;
    ValueCell v = GO_ConvertTrapped(o, ref("Alpha"), vxCreateDoubleScalar(3), &release, &err);
    EXPECT_FALSE(err);
    EXPECT_EQ(v.kind, ValueCell::Double);
    EXPECT_EQ(v.d, 3);
    // A cell array cannot become a double. The failure shows only in err, and control comes back
    // here as usual.
    GO_ConvertTrapped(o, ref("Alpha"), vxCreateCellMatrix(1, 1), &release, &err);
    EXPECT_TRUE(err);
    const vxArray *given = vxCreateDoubleScalar(2);
    // Data is compared as an array, so no conversion is needed: the very pointer passed in comes
    // back, and a null release tells the caller that there is nothing to free.
    ValueCell same = GO_ConvertTrapped(o, ref("Data"), given, &release, &err);
    EXPECT_EQ(same.p, given);
    EXPECT_EQ(release, nullptr);
}

TEST_F(Ops, SettableValuesAndTheirErrors) {
    vxArray *all = GO_SetInfo(o, nullptr);
    // The result has one field per settable property. A field number below zero means that there
    // is no such field, which is how the read-only Count shows up.
    EXPECT_GE(vxGetFieldNumber(all, "AlphaMode"), 0);
    EXPECT_LT(vxGetFieldNumber(all, "Count"), 0);
    // One element for each word of the mode, manual and auto.
    EXPECT_EQ(vxGetNumberOfElements(GO_SetInfo(o, ref("AlphaMode"))), 2u);
    EXPECT_EQ(errorOf([&] { GO_SetInfo(o, ref("Count")); }), "Attempt to modify read-only gizmo property: 'Count'");
    PropertyReference *factory = nullptr;
    hoLookupProperty(root, "FactoryGizmoAlpha", &factory);
    EXPECT_EQ(errorOf([&] { GO_SetInfo(root, factory); }), "Factory properties can only be queried, not set");
    EXPECT_EQ(errorOf([&] { goPrintSetInfo(root, "FactoryGizmoAlpha"); }),
              "Factory properties can only be queried, not set");
    PropertyReference *defaults = nullptr;
    // The return value is not checked, because a name without a property part can return false and
    // still fill in the reference, as "defaultgizmo" does in the lookup tests.
    hoLookupProperty(root, "Default", &defaults);
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(vxIsStruct(GO_SetInfo(root, defaults)));
}

TEST_F(Ops, ListingsOfGetAndSet) {
    std::string got = outputOf([&] { hoGetAll(o); });
    EXPECT_NE(got.find("\tAlpha = [1.5]\n"), std::string::npos) << got;
    EXPECT_NE(got.find("\tLabel = none\n"), std::string::npos);
    EXPECT_NE(got.find("\tCount = [0]\n"), std::string::npos);
    EXPECT_EQ(got.find("\tSecret"), std::string::npos);
    EXPECT_NE(got.find("\tTag = ''\n"), std::string::npos); /* the common records follow */
    // The listing closes with an empty line. Output shorter than two characters would make size()
    // - 2 wrap around, and substr would then throw.
    EXPECT_EQ(got.substr(got.size() - 2), "\n\n");

    std::string settable = outputOf([&] { goPrintSetInfo(o, nullptr); });
    // The braces mark the default word; AlphaMode has defaultInt 1, which is auto.
    EXPECT_NE(settable.find("\tAlphaMode: [ manual | {auto} ]\n"), std::string::npos) << settable;
    // A property without a word list shows nothing after the colon.
    EXPECT_NE(settable.find("\tAlpha: \n"), std::string::npos);
    EXPECT_EQ(settable.find("\tCount"), std::string::npos);
    // "maybe" is a hidden word of Visible's list, so it must not be offered as a choice.
    EXPECT_EQ(settable.find("maybe"), std::string::npos);

    EXPECT_EQ(outputOf([&] { goPrintSetInfo(o, "alphamode"); }), "[ manual | {auto} ]\n");
    bool previous = goSetPropertyErrorsEnabled(false);
    // With errors switched off, an unknown name falls back to the full listing, the same text as
    // for a null name.
    EXPECT_EQ(outputOf([&] { goPrintSetInfo(o, "nosuch"); }), settable);
    goSetPropertyErrorsEnabled(previous);

    /* The user stopping a long listing ends it before the next record. */
    ioSetStopPrinting(true);
    // Stopping also suppresses the closing empty line, so nothing at all is printed.
    EXPECT_EQ(outputOf([&] { hoGetAll(o); }), "");
    ioSetStopPrinting(false);
}

// Stands in for a setter that erases the object: it clears the flag that the batch reads
// afterwards, then stores the value as usual.
void erasing_set(GObject *o, ValueCell v, const PropertyRecord *rec) {
    g_kdFlags.erasePending = 0; /* what erasing a non-normal EraseMode object does */
    gizmo::set_double(o, v, rec);
}

TEST_F(Ops, ManyPairsInsideTheSetCommandRedrawOnceAfterAnErase) {
    PropertyRecord *zeta = gizmo::record(gizmo::Zeta);
    PropertyReference *refs[2] = {ref("Zeta"), ref("Level")};
    const vxArray *values[2] = {vxCreateDoubleScalar(1), vxCreateDoubleScalar(2)};
    g_kdFlags.inSet = 1;
    // Cleared first, so that the dirty check below reports only what the batch itself did.
    o->flags &= ~kFlagNeedsRedraw;
    hoSetProperties(o, refs, values, 2);
    // The ordinary setters leave erasePending at 1, so no erase took place and the object needs no
    // redraw.
    EXPECT_FALSE(ggo_dirty(o));
    EXPECT_EQ(g_kdFlags.erasePending, 1);

    PropSetFcn saved = zeta->set;
    zeta->set = erasing_set;
    hoSetProperties(o, refs, values, 2);
    // Zeta's setter cleared erasePending during the batch, and that alone makes the object dirty.
    EXPECT_TRUE(ggo_dirty(o));
    EXPECT_EQ(g_kdFlags.drawNow, 0);
    zeta->set = saved;
    g_kdFlags.inSet = 0;
    g_kdFlags.erasePending = 0;
    EXPECT_EQ(gizmo::data(o)->doubles[gizmo::Level], 2);
}

TEST_F(Ops, ResetRestoresFactoryValuesOrTheInheritedDefault) {
    // Both values are moved to 9 first, so a reset that did nothing would fail the checks.
    hoSetProperty(o, ref("Alpha"), vxCreateDoubleScalar(9));
    hoSetProperty(o, ref("Zeta"), vxCreateDoubleScalar(9));
    PropertyReference *def = nullptr;
    hoLookupProperty(root, "DefaultGizmoZeta", &def);
    hoSetProperty(root, def, vxCreateDoubleScalar(4));
    // The gizmo was made without a parent, so both chains to the root are linked by hand. Through
    // them Zeta finds the root's default of 4, while Alpha, with no default set there, falls back
    // to its factory value of 1.5.
    defaults_SetParent(ggo_defaults(o), ggo_defaults(root));
    zoiSetParent(ggo_zoi(o), ggo_zoi(root));
    hoReset(o);
    EXPECT_EQ(gizmo::data(o)->doubles[gizmo::Alpha], 1.5);
    EXPECT_EQ(gizmo::data(o)->doubles[gizmo::Zeta], 4);
    EXPECT_EQ(gizmo::data(o)->ints[gizmo::AlphaMode], 1);
    // Unlinked again in reverse order, so that TearDown destroys a gizmo that stands alone as it
    // was created.
    zoiSetParent(ggo_zoi(o), nullptr);
    defaults_SetParent(ggo_defaults(o), nullptr);
}

TEST_F(Ops, ExtensionEntriesRefuseNonObjects) {
    // The number is no object's handle. The set entry reports this by returning 1, where 0 means
    // success, and the get entry by returning null.
    EXPECT_EQ(gsDoVexSet(12345.5, "Alpha", vxCreateDoubleScalar(1)), 1);
    EXPECT_EQ(gsDoVexGet(12345.5, "Alpha"), nullptr);
    const int32_t drawNow = g_kdFlags.drawNow;
    EXPECT_EQ(gsDoVexSet(hoGetHandle(o), "Alpha", vxCreateDoubleScalar(6)), 0);
    // A set made through the extension entry must leave the draw flag as it found it.
    EXPECT_EQ(g_kdFlags.drawNow, drawNow);
    vxArray *v = gsDoVexGet(hoGetHandle(o), "Alpha");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(vxGetScalar(v), 6);
}

TEST_F(Ops, CopyPropertiesTakesCopyableSettableRecords) {
    hoSetProperty(o, ref("Alpha"), vxCreateDoubleScalar(8));
    hoSetProperty(o, ref("Label"), vxCreateString("copied"));
    GObject *copy = gizmo::newGizmo();
    prop_CopyProperties(copy, o);
    EXPECT_EQ(gizmo::data(copy)->doubles[gizmo::Alpha], 8);
    EXPECT_STREQ(gizmo::data(copy)->label, "copied");
    // Each gizmo frees its own label when destroyed, so a shared pointer would be freed twice.
    EXPECT_NE(gizmo::data(copy)->label, gizmo::data(o)->label);
    zodDestroyObject(copy);
}

}  // namespace

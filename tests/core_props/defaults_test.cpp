/* Defaults and factory values: storing, finding along the chain, applying
 * at creation and reset, and the listings. */
#include <cmath>
#include <string>

#include "core/root.h"
#include "core_props/gizmo.h"

namespace {

using gizmo::outputOf;
using gizmo::errorOf;
using gizmo::Fixture;

// A failed lookup is reported under its name, and the null is still returned to the caller.
PropertyReference *lookup(GObject *o, const char *name) {
    PropertyReference *ref = nullptr;
    hoLookupProperty(o, name, &ref);
    EXPECT_NE(ref, nullptr) << name;
    return ref;
}

// The name may be a plain property or begin with Default or Factory; the reference found decides
// what is set.
void set(GObject *o, const char *name, vxArray *value) {
    PropertyReference *ref = lookup(o, name);
    hoSetProperty(o, ref, value);
    hoReleasePropRef(ref);
}

vxArray *get(GObject *o, const char *name) {
    PropertyReference *ref = nullptr;
    hoLookupProperty(o, name, &ref);
    vxArray *v = hoGetProperty(o, ref);
    hoReleasePropRef(ref);
    return v;
}

// Text that cannot be converted becomes a marker string, so a comparison fails with a readable
// message instead of reading a null pointer.
std::string text(const vxArray *v) {
    char *s = vxArrayToString(v);
    std::string out = s ? s : "<not text>";
    vxFree(s);
    return out;
}

// Counts only the object's own defaults. The list runs on into the parent's, and the parent's head
// node, which has no record, marks where the own part ends.
int ownCount(GObject *o) {
    int n = 0;
    for (DefaultValueNode *d = ggo_defaults(o)->next; d && d->record; d = d->next) ++n;
    return n;
}

/* An object of the class made as a creation command makes it: Parent
 * given as a pair, applied last. */
GObject *create(int32_t classId, GObject *parent, const char *tag = nullptr) {
    GObject *o = asGObject(utCreateQNObject(classId));
    // Names and values alternate, and n below counts array elements, not pairs.
    const vxArray *args[4] = {vxCreateString("Parent"), vxCreateDoubleScalar(hoGetHandle(parent))};
    int n = 2;
    // With a tag the Tag pair comes first and the Parent pair moves behind it, which tests a given
    // value against defaults that arrive with the parent.
    if (tag) {
        args[0] = vxCreateString("Tag");
        args[1] = vxCreateString(tag);
        args[2] = vxCreateString("Parent");
        args[3] = vxCreateDoubleScalar(hoGetHandle(parent));
        n = 4;
    }
    goApplyCreateArgs(&o, 1, n, args, nullptr, nullptr);
    return o;
}

TEST_F(Fixture, NearestDefaultWinsAtCreation) {
    set(root, "DefaultLineTag", vxCreateString("root's"));
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    // Neither the axes nor the figure has a default for the line's Tag, so the search goes up to
    // the root.
    EXPECT_EQ(text(get(create(LINE_object, ax), "Tag")), "root's");
    set(fig, "DefaultLineTag", vxCreateString("figure's"));
    // A new line is made because a default takes effect when an object is created.
    GObject *line = create(LINE_object, ax);
    EXPECT_EQ(text(get(line, "Tag")), "figure's");
    /* A value given at creation beats every default. */
    EXPECT_EQ(text(get(create(LINE_object, ax, "given"), "Tag")), "given");
    /* The query reads the same chain from the object up. */
    EXPECT_EQ(text(get(ax, "DefaultLineTag")), "figure's");
    // The figure's default hides the root's for objects below the figure but does not change it.
    EXPECT_EQ(text(get(root, "DefaultLineTag")), "root's");
    EXPECT_EQ(text(get(root, "FactoryLineTag")), "");
    /* Reparenting relinks the chain. */
    set(line, "Parent", vxCreateDoubleScalar(hoGetHandle(create(AXES_object, create(FIGURE_object, root)))));
    // The new axes hang under a new figure that has no defaults, so the search reaches the root
    // again.
    EXPECT_EQ(text(get(get_parent_axes(line), "DefaultLineTag")), "root's");
}

TEST_F(Fixture, SettingADefaultTwiceKeepsOneNodeAtTheEndAndRemoveDropsIt) {
    set(root, "DefaultGizmoAlpha", vxCreateDoubleScalar(2));
    set(root, "DefaultGizmoZeta", vxCreateDoubleScalar(3));
    set(root, "DefaultGizmoAlpha", vxCreateDoubleScalar(4));
    // Three sets leave two nodes. Setting Alpha again drops its old node and adds a new one at the
    // end, so the order is Zeta, then Alpha.
    ASSERT_EQ(ownCount(root), 2);
    DefaultValueNode *first = ggo_defaults(root)->next;
    EXPECT_STREQ(first->name, "gizmoZeta");
    EXPECT_STREQ(first->next->name, "gizmoAlpha");
    EXPECT_EQ(first->next->value.d, 4);
    EXPECT_EQ(vxGetScalar(get(root, "DefaultGizmoAlpha")), 4);

    set(root, "DefaultGizmoAlpha", vxCreateString("remove"));
    // Only Zeta's node is left. Asking for Alpha's default still works and falls through to the
    // factory value.
    EXPECT_EQ(ownCount(root), 1);
    EXPECT_EQ(vxGetScalar(get(root, "DefaultGizmoAlpha")), 1.5); /* the factory value */
    /* 'default' on the root has no chain above it: the factory value. */
    set(root, "DefaultGizmoAlpha", vxCreateString("default"));
    EXPECT_EQ(vxGetScalar(get(root, "DefaultGizmoAlpha")), 1.5);
    // Unlike "remove", "default" stores a node holding the value it resolved to, so the count goes
    // back to 2.
    EXPECT_EQ(ownCount(root), 2);
    /* '\remove' is a plain word; Label takes it as text. */
    set(root, "DefaultGizmoLabel", vxCreateString("\\remove"));
    EXPECT_EQ(text(get(root, "DefaultGizmoLabel")), "remove");
}

TEST_F(Fixture, DefaultsOfARecordWithoutDefaultAccessAreRefused) {
    // Locked allows neither setting nor querying a default. The cases below show that a read-only
    // property and a factory value are refused with messages of their own.
    EXPECT_EQ(errorOf([&] { set(root, "DefaultGizmoLocked", vxCreateDoubleScalar(1)); }),
              "Default can not be set for gizmo property: 'Locked'");
    EXPECT_EQ(errorOf([&] { get(root, "DefaultGizmoLocked"); }),
              "Default can not be queried for gizmo property: 'Locked'");
    EXPECT_EQ(errorOf([&] { set(root, "DefaultGizmoCount", vxCreateDoubleScalar(1)); }),
              "Attempt to modify read-only gizmo property: 'Count'");
    EXPECT_EQ(errorOf([&] { set(root, "FactoryGizmoAlpha", vxCreateDoubleScalar(1)); }),
              "Factory properties can only be queried, not set");
    // None of the refused sets left a node behind.
    EXPECT_EQ(ownCount(root), 0);
}

TEST_F(Fixture, DefaultWithoutValuePrintsPossibleValues) {
    PropertyReference *ref = lookup(root, "DefaultGizmoAlpha");
    std::string out = outputOf([&] {
        // A null value asks for the possible values. With a null last argument they are printed;
        // the second call below passes a pointer and gets them back as a cell.
        EXPECT_EQ(prop_SetDefaultFromMatrix(ref->classId, ref->record, nullptr, ggo_defaults(root), nullptr), 0);
    });
    EXPECT_EQ(out, "A gizmo's 'Alpha' property does not have a fixed set of property values.\n");
    vxArray *words = nullptr;
    PropertyReference *mode = lookup(root, "DefaultGizmoAlphaMode");
    prop_SetDefaultFromMatrix(mode->classId, mode->record, nullptr, ggo_defaults(root), &words);
    ASSERT_NE(words, nullptr);
    // The two words of AlphaMode.
    EXPECT_EQ(vxGetNumberOfElements(words), 2u);
}

TEST_F(Fixture, ListingsNameEntriesWithACapitalisedClassAndListOnlyOwnDefaults) {
    set(root, "DefaultGizmoAlpha", vxCreateDoubleScalar(3));
    GObject *fig = create(FIGURE_object, root);
    set(fig, "DefaultLineTag", vxCreateString("t"));
    vxArray *own = get(root, "Default");
    ASSERT_TRUE(vxIsStruct(own));
    // The root has set one default, so its listing has one field. The field name is "default", the
    // class with a capital, then the property.
    EXPECT_EQ(vxGetNumberOfFields(own), 1);
    EXPECT_EQ(vxGetScalar(vxGetField(own, 0, "defaultGizmoAlpha")), 3);
    // The figure's listing leaves out the default inherited from the root.
    EXPECT_EQ(vxGetNumberOfFields(get(fig, "Default")), 1);
    EXPECT_GE(vxGetFieldNumber(get(fig, "Default"), "defaultLineTag"), 0);
    // Restricted to gizmo, the figure has nothing of its own, although the root has a gizmo
    // default. The result is a structure without fields, not an error.
    EXPECT_EQ(vxGetNumberOfFields(get(fig, "DefaultGizmo")), 0);

    // Here -1 lists the defaults of all classes; the null and false arguments give the printed
    // form.
    std::string printed = outputOf([&] { listDefaultValues(ggo_defaults(root), -1, nullptr, false); });
    EXPECT_EQ(printed, "\tdefaultGizmoAlpha : [3]\n");

    vxArray *factory = get(root, "FactoryGizmo");
    EXPECT_EQ(vxGetScalar(vxGetField(factory, 0, "factoryGizmoAlpha")), 1.5);
    EXPECT_LT(vxGetFieldNumber(factory, "factoryGizmoLocked"), 0); /* no default access */
    EXPECT_LT(vxGetFieldNumber(factory, "factoryGizmoSecret"), 0); /* hidden */
    EXPECT_GE(vxGetFieldNumber(factory, "factoryGizmoVisible"), 0); /* an override is listed */
    /* The whole factory listing spans the built-in classes only. */
    vxArray *all = get(root, "Factory");
    EXPECT_GE(vxGetFieldNumber(all, "factoryLineTag"), 0);
    EXPECT_GE(vxGetFieldNumber(all, "factoryFigureVisible"), 0);
    EXPECT_LT(vxGetFieldNumber(all, "factoryGizmoAlpha"), 0);
}

TEST_F(Fixture, DefaultNamesAreNotLimitedInLength) {
    // The record, the class and its id are static because the class stays registered after the
    // test and its functions may not refer to locals.
    static PropertyRecord longRecord{};
    static PropertyRecord *records[1] = {&longRecord};
    static int32_t longClass = -1;
    static GraphicsClass cls{&longClass, {1, records}, sizeof(gizmo::GizmoData), nullptr, nullptr};
    // Holds the value for every object of the class, since the getter and setter below do not use
    // the object.
    static double stored = 0;
    // Starts from Zeta's record for its type and access, then replaces the accessors and the name.
    longRecord = *gizmo::record(gizmo::Zeta);
    longRecord.get = [](GObject *, const PropertyRecord *) {
        ValueCell c{};
        c.kind = ValueCell::Double;
        c.d = stored;
        return c;
    };
    longRecord.set = [](GObject *, ValueCell v, const PropertyRecord *) { stored = v.d; };
    longRecord.name = "AnExtraordinarilyLongPropertyNameForTheBuffer";
    // The id has to be stored before the class is published, because cls refers to it through its
    // address.
    longClass = utRegisterObjectClass("averyveryverylongclassnameindeed", GObject_class,
                                      [] { return asHObject(goNewClassObject(cls)); });
    goPublishClass(cls, nullptr);
    // The class part of the name is written with a capital here, as a user would write it.
    const char *name = "DefaultAveryveryverylongclassnameindeedAnExtraordinarilyLongPropertyNameForTheBuffer";
    set(root, name, vxCreateDoubleScalar(8));
    EXPECT_EQ(vxGetScalar(get(root, name)), 8);
    // The node is stored under the class name as registered, followed by the property, without the
    // word Default.
    EXPECT_STREQ(ggo_defaults(root)->next->name,
                 "averyveryverylongclassnameindeedAnExtraordinarilyLongPropertyNameForTheBuffer");
}

TEST_F(Fixture, ScriptValueKeepsOnlyValuesThatDifferFromTheDefaultInEffect) {
    GObject *o = gizmo::newGizmo();
    const PropertyRecord *alpha = gizmo::record(gizmo::Alpha);
    // Null means there is nothing to write, because creating the object again would give the same
    // value.
    EXPECT_EQ(prop_ScriptValue(o, alpha), nullptr); /* the factory value */
    gizmo::data(o)->doubles[gizmo::Alpha] = 2;
    ASSERT_NE(prop_ScriptValue(o, alpha), nullptr);
    /* Back at the factory value while an ancestor's default differs: kept. */
    gizmo::data(o)->doubles[gizmo::Alpha] = 1.5;
    set(root, "DefaultGizmoAlpha", vxCreateDoubleScalar(3));
    // The default in effect for Alpha is now 3, so the factory value 1.5 has to be written out or
    // a new object would get 3.
    defaults_SetParent(ggo_defaults(o), ggo_defaults(root));
    ASSERT_NE(prop_ScriptValue(o, alpha), nullptr);
    /* NaN against a NaN factory value is no difference. */
    PropertyRecord *zeta = gizmo::record(gizmo::Zeta);
    // The factory value is in the record shared by all gizmos, so it is saved here and restored
    // below.
    const double saved = zeta->defaultDouble;
    zeta->defaultDouble = std::nan("");
    gizmo::data(o)->doubles[gizmo::Zeta] = std::nan("");
    // NaN never equals itself, so a plain comparison would report a difference here.
    EXPECT_EQ(prop_ScriptValue(o, zeta), nullptr);
    gizmo::data(o)->doubles[gizmo::Zeta] = 5;
    EXPECT_NE(prop_ScriptValue(o, zeta), nullptr);
    zeta->defaultDouble = saved;
    // Unlinks the gizmo's defaults from the root's before the gizmo is destroyed.
    defaults_SetParent(ggo_defaults(o), nullptr);
    zodDestroyObject(o);
}

TEST_F(Fixture, ABareClassNameTakesNoValue) {
    // The name stops after the class, so no property is left to set and the message shows an empty
    // name.
    EXPECT_EQ(errorOf([&] { set(root, "DefaultGizmo", vxCreateDoubleScalar(1)); }), "Invalid gizmo property: ''");
}

TEST_F(Fixture, CopyOwnAndFreeOwnKeepTheChainLinked) {
    GObject *fig = create(FIGURE_object, root);
    set(fig, "DefaultLineTag", vxCreateString("x"));
    set(fig, "DefaultGizmoData", vxCreateDoubleScalar(1));
    // The copies need a head node of their own, which is then linked to the root's defaults as the
    // figure's is.
    DefaultValueNode *copy = defaults_NewNode();
    defaults_CopyOwn(ggo_defaults(fig), copy);
    defaults_SetParent(copy, ggo_defaults(root));
    int n = 0;
    // Stops at the root's head node, which has no record, so only the two copies are counted.
    for (DefaultValueNode *d = copy->next; d && d->record; d = d->next) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(defaults_ParentList(copy), ggo_defaults(root));
    /* The copies own their values: freeing the source leaves them whole. */
    defaults_FreeOwn(ggo_defaults(fig));
    // Freeing the own nodes keeps the head node and joins it to the root's list again.
    EXPECT_EQ(defaults_ParentList(ggo_defaults(fig)), ggo_defaults(root));
    EXPECT_STREQ(static_cast<const char *>(copy->next->value.p), "x");
    // Frees the copied nodes together with the head made above.
    defaults_FreeList(copy);
}

TEST_F(Fixture, ResetReturnsToTheNearestInheritedDefaultAndDropsOwnDefaults) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    GObject *line = create(LINE_object, ax);
    set(line, "Tag", vxCreateString("changed"));
    set(line, "Visible", vxCreateString("off"));
    set(fig, "DefaultLineTag", vxCreateString("figure's"));
    set(fig, "Tag", vxCreateString("fig tag"));
    set(fig, "DefaultAxesTag", vxCreateString("axes default"));
    // The line was created before the figure's default was set. Reset looks the default up again,
    // so Tag goes to "figure's" and not back to the value it had at creation.
    hoReset(line);
    EXPECT_EQ(text(get(line, "Tag")), "figure's");
    // No default for Visible exists along the chain, so the factory value is used.
    EXPECT_EQ(text(get(line, "Visible")), "on");
    EXPECT_TRUE(ggo_dirty(line));
    // No marks are left behind, since a leftover mark would make later sets be skipped.
    EXPECT_EQ(line->propertyMarks, nullptr);
    hoReset(fig);
    // The root has no default for the figure's Tag, so it falls back to the factory value.
    EXPECT_EQ(text(get(fig, "Tag")), "");
    // Both defaults set on the figure are gone, the one for lines and the one for axes.
    EXPECT_EQ(ownCount(fig), 0);
    // Dropping the figure's own defaults must not cut it off from the root's, or objects below it
    // would lose the inherited ones.
    EXPECT_EQ(defaults_ParentList(ggo_defaults(fig)), ggo_defaults(root));
}

}  // namespace

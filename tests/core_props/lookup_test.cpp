/* Finding properties by name: the name search, the tie-break, and lookup
 * on objects with its "Default"/"Factory" names and its errors. */
#include <string>

#include "core_props/gizmo.h"

namespace {

using gizmo::errorOf;
using gizmo::Fixture;

// Checks name lookup layer by layer: the plain search over a sorted list, the tie-break on a class
// table, then lookup on objects with its references and error texts. The first two are driven by
// tables of cases, where 0 means no match, 1 a single match and 2 an ambiguous name. For the plain
// search, first and last are the inclusive ends of the matching run, or -1 where nothing matches.
// The object tests also follow a reference from lookup to release.
struct SearchCase {
    const char *query;
    int result;
    int first, last;
};

TEST(SearchPropertyNames, FindsExactMatchesUniquePrefixesAndWholeAmbiguousRuns) {
    // Sorted, so that all names with a common prefix lie side by side and two positions can
    // describe them.
    const char *sorted[] = {"Alpha", "AlphaMode", "Color", "Data", "Level",
                            "LevelList", "LevelStep", "Render", "RenderMode"};
    const PropertyNames names{9, sorted};
    // "lev" gives 2 with the run 4 to 6, but "level" gives 1 at position 4, because an exact match
    // wins over the longer names that follow. The empty query is a prefix of every name and gives
    // the whole list, 0 to 8.
    const SearchCase cases[] = {
        {"alpha", 1, 0, 0},      {"alp", 2, 0, 1},       {"lev", 2, 4, 6},   {"level", 1, 4, 4},
        {"levell", 1, 5, 5},     {"LEVELSTEP", 1, 6, 6}, {"c", 1, 2, 2},     {"x", 0, -1, -1},
        {"", 2, 0, 8},           {"rendermode", 1, 8, 8}, {"renderModeX", 0, -1, -1},
        {"A", 2, 0, 1},          {"d", 1, 3, 3},
    };
    for (const SearchCase &c : cases) {
        int first = -1, last = -1;
        EXPECT_EQ(SearchPropertyNames(&names, c.query, &first, &last), c.result) << c.query;
        // The positions count only when something was found.
        if (c.result) {
            EXPECT_EQ(first, c.first) << c.query;
            EXPECT_EQ(last, c.last) << c.query;
        }
    }
    int first, last;
    const PropertyNames empty{0, nullptr};
    // The name array is null here, so a count of zero must end the search before any name is read.
    EXPECT_EQ(SearchPropertyNames(&empty, "a", &first, &last), 0);
}

struct FindCase {
    const char *query;
    int result;
    // Null both for no match and for an ambiguous name, since neither yields a record.
    const char *name; /* the record found */
};

TEST_F(Fixture, TieBreakDropsNonPublicEndsPrefersTheModeOwnerAndSeesTheWholeRun) {
    GObject *o = gizmo::newGizmo();
    // The table also holds the common records, which is why "c" is ambiguous although Count is the
    // only gizmo record that starts with C.
    const ClassPropertyTable *t = goGetPropertyTable(o);
    const FindCase cases[] = {
        {"alph", 1, "Alpha"},      /* Alpha and AlphaMode: the Mode rule */
        {"rend", 1, "Render"},     {"RenderM", 1, "RenderMode"},
        {"lev", 2, nullptr},       /* three public names */
        {"gam", 2, nullptr},       /* two public names with hidden ones between them */
        {"gammaa", 1, "GammaA"},   /* an exact name is found whatever its visibility */
        {"zet", 1, "Zeta"},        /* the hidden end of the run is dropped */
        {"sec", 1, "Secret"},      /* a unique prefix of a hidden name */
        {"vis", 1, "Visible"},     {"c", 2, nullptr},
        {"nosuch", 0, nullptr},    {"alphamodes", 0, nullptr},
    };
    for (const FindCase &c : cases) {
        PropertyRecord *rec = nullptr;
        int position = -1;
        EXPECT_EQ(FindPropertyByName(t, c.query, &rec, &position), c.result) << c.query;
        if (c.name) {
            ASSERT_NE(rec, nullptr) << c.query;
            EXPECT_STREQ(rec->name, c.name);
            // The position must lead back to the same record in the class table.
            EXPECT_EQ(t->records[position], rec);
        } else {
            EXPECT_EQ(rec, nullptr) << c.query;
        }
    }
    zodDestroyObject(o);
}

TEST_F(Fixture, LookupReportsInvalidAndAmbiguousNamesWithTheClassName) {
    GObject *o = gizmo::newGizmo();
    // Made without a parent, so nothing else will destroy it and the test does so at the end.
    GObject *line = kdtest::makeChild(LINE_object, nullptr);
    PropertyReference *ref = nullptr;
    EXPECT_EQ(errorOf([&] { hoLookupProperty(o, "lev", &ref); }), "Ambiguous gizmo property: 'lev'");
    EXPECT_EQ(errorOf([&] { hoLookupProperty(o, "nosuch", &ref); }), "Invalid gizmo property: 'nosuch'");
    EXPECT_EQ(errorOf([&] { hoLookupProperty(line, "c", &ref); }), "Ambiguous line property: 'c'");
    ASSERT_TRUE(hoLookupProperty(line, "vis", &ref));
    EXPECT_STREQ(ref->record->name, "Visible");
    EXPECT_EQ(ref->kind, kRefValue);
    // An ordinary property belongs to the object at hand, so no class id is given; only Default
    // and Factory names carry one.
    EXPECT_EQ(ref->classId, -1);
    EXPECT_EQ(goGetPropertyTable(line)->records[ref->position], ref->record);
    hoReleasePropRef(ref);

    bool previous = goSetPropertyErrorsEnabled(false);
    EXPECT_FALSE(hoLookupProperty(o, "nosuch", &ref));
    // ref still held the released pointer from above, so null here proves that a failed lookup
    // overwrites it.
    EXPECT_EQ(ref, nullptr);
    // The class part resolves and only the property part fails; with errors off this too is a
    // quiet false.
    EXPECT_FALSE(hoLookupProperty(o, "DefaultGizmoNosuch", &ref));
    EXPECT_EQ(ref, nullptr);
    goSetPropertyErrorsEnabled(previous);
    zodDestroyObject(o);
    zodDestroyObject(line);
}

TEST_F(Fixture, DefaultAndFactoryNamesResolveToTheNamedClass) {
    PropertyReference *ref = nullptr;
    // The name splits into Default, the class Gizmo and the abbreviation Alp, which goes through
    // the same tie-break as on an object and picks Alpha over AlphaMode.
    ASSERT_TRUE(hoLookupProperty(root, "DefaultGizmoAlp", &ref));
    EXPECT_EQ(ref->kind, kRefDefault);
    EXPECT_EQ(ref->classId, gizmo::GIZMO_object);
    EXPECT_EQ(ref->record, gizmo::record(gizmo::Alpha));
    hoReleasePropRef(ref);

    /* A bare class name keeps a reference without a record. */
    EXPECT_FALSE(hoLookupProperty(root, "defaultgizmo", &ref));
    // False does not mean that there is no reference: a caller has to look at ref as well, must
    // not follow its null record, and still has to release it.
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->record, nullptr);
    EXPECT_EQ(ref->kind, kRefDefault);
    EXPECT_EQ(ref->classId, gizmo::GIZMO_object);
    hoReleasePropRef(ref);

    ASSERT_TRUE(hoLookupProperty(root, "FactoryGizmoLabel", &ref));
    // Factory names resolve in the same way as Default names and differ in the kind.
    EXPECT_EQ(ref->kind, kRefFactory);
    hoReleasePropRef(ref);
}

TEST_F(Fixture, DefaultAndFactoryNameErrors) {
    // The figure hangs under the root and is left to it, while the line below has no parent and is
    // destroyed by hand.
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *line = kdtest::makeChild(LINE_object, nullptr);
    PropertyReference *ref = nullptr;
    struct Case {
        GObject *o;
        const char *name;
        // The quoted part depends on how far the name was resolved: everything after Default when
        // the class is unknown ('NosuchTag'), only the property part once the class is known
        // ('Lev'), and the full name when the object cannot hold such a default.
        const char *message;
    } cases[] = {
        {fig, "FactoryGizmoAlpha", "Factory properties can only be queried on root object"},
        {root, "DefaultNosuchTag", "Can't resolve object type in default property 'NosuchTag'"},
        {root, "DefaultGizmoLev", "Ambiguous gizmo property: 'Lev'"},
        {root, "DefaultGizmoWhat", "Invalid gizmo property: 'What'"},
        {line, "DefaultAxesTag", "Invalid default property for line property: 'DefaultAxesTag'"},
    };
    for (const Case &c : cases) EXPECT_EQ(errorOf([&] { hoLookupProperty(c.o, c.name, &ref); }), c.message);
    zodDestroyObject(line);
}

TEST_F(Fixture, KeptReferenceOutlivesItsTemporaryList) {
    GObject *o = gizmo::newGizmo();
    PropertyReference *ref = nullptr;
    {
        // Arrays and references made inside this block are on its temporary list and go away when
        // it closes.
        vxTemporaryScope command;
        ASSERT_TRUE(hoLookupProperty(o, "Label", &ref));
        EXPECT_EQ(ref->onList, 1);
        // Takes the reference off the list, so the end of the block leaves it alone and the test
        // now has to release it.
        hoKeepPropRef(ref);
        EXPECT_EQ(ref->onList, 0);
    }
    EXPECT_STREQ(ref->record->name, "Label"); /* still readable: ASan would object otherwise */
    hoReleasePropRef(ref);
    // Releasing null is allowed and does nothing.
    hoReleasePropRef(nullptr);
    zodDestroyObject(o);
}

}  // namespace

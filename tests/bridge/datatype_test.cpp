/* The data types of published properties: kinds and sizes, conversions
 * from and to host values with their exceptions, enumeration words,
 * pattern matching, the colormap type, and names that collide in the type
 * repository. */
#include "sprocket.h"

#include <typeinfo>

namespace sprocket {
namespace {

// The cast is unchecked and relies on the slot's record having a prop info whose type is a
// KDDataType.
KDDataType *type_of(Slot s) { return static_cast<KDDataType *>(zopiGetDataType(record(s)->propInfo)); }

std::string text_of(const vxArray *a) {
    // The buffer starts out empty and holds 63 characters plus the terminator, enough for the
    // short words compared here.
    char buf[64] = "";
    vxGetString(a, buf, sizeof buf);
    return buf;
}

TEST_F(Fixture, KindsDecideTypeCodeBitsAndStorage) {
    struct Case {
        Slot slot;
        // Bits are eight times the bytes, as in 64 and 8 for a double. An object is stored as a
        // pointer, so its sizes follow the platform.
        int type, bits, size;
    } cases[] = {
        {Size, ZO_TYPE_DOUBLE, 64, 8},
        {Mood, ZO_TYPE_INT, 32, 4},
        {Name, ZO_TYPE_OBJECT, static_cast<int>(8 * sizeof(void *)), static_cast<int>(sizeof(void *))},
    };
    for (const Case &c : cases) {
        KDDataType *t = type_of(c.slot);
        SCOPED_TRACE(t->getName());
        EXPECT_EQ(t->getType(), c.type);
        EXPECT_EQ(t->getNumberOfBits(), c.bits);
        EXPECT_EQ(t->getStorageSize(), c.size);
        EXPECT_STREQ(t->getCategory(), "Fundamental");
    }
    PropertyRecord odd = make("Odd", kTypeDouble, 0, kVisPublic);
    // A type code outside the known kinds still reports the object type, but with -1 bits and no
    // storage. It cannot compare or copy either: even a value and itself are not equal.
    odd.type = 99;
    KDDataType none(&odd, "test");
    EXPECT_EQ(none.getType(), ZO_TYPE_OBJECT);
    EXPECT_EQ(none.getNumberOfBits(), -1);
    EXPECT_EQ(none.getStorageSize(), 0);
    int one = 1;
    EXPECT_FALSE(none.isEqual(&one, &one));
    EXPECT_EQ(none.copy(&one), nullptr);
}

TEST_F(Fixture, HostValuesConvertThroughTheRecord) {
    // The host arrays created inline below are never destroyed by hand and are left to this scope.
    vxTemporaryScope scope;
    KDDataType *size = type_of(Size), *mood = type_of(Mood), *name = type_of(Name);
    // The result is storage that the caller owns and must hand back to destroy of the same data
    // type, as is the result of copy.
    auto *two = static_cast<double *>(size->convertFromVormel(vxCreateDoubleScalar(2)));
    EXPECT_EQ(*two, 2.0);
    EXPECT_EQ(vxGetScalar(size->convertToVormel(two)), 2.0);
    void *copy = size->copy(two);
    EXPECT_TRUE(size->isEqual(two, copy));
    EXPECT_EQ(size->compare(two, copy), 0);
    size->destroy(copy);
    size->destroy(two);

    try {
        size->convertFromVormel(vxCreateString("big"));
        ADD_FAILURE() << "text is not a size";
    } catch (const GenericException &e) {
        EXPECT_STRNE(e.getMessage(), "") << "the host's message";
    }
    // Words match without regard to case, and the value reads back in the spelling of the list:
    // "ANGRY" is stored as 1 and returns as "angry".
    auto *angry = static_cast<int32_t *>(mood->convertFromVormel(vxCreateString("ANGRY")));
    EXPECT_EQ(*angry, 1);
    EXPECT_EQ(text_of(mood->convertToVormel(angry)), "angry");
    mood->destroy(angry);
    try {
        mood->convertFromVormel(vxCreateString("furious"));
        ADD_FAILURE();
    } catch (const InvalidEnumValueException &e) {
        EXPECT_STREQ(e.getMessage(), "furious");
    }
    try {
        // Both "angry" and "antsy" begin with "an", so this is reported differently from an
        // unknown word. In both cases the message is only the word given.
        mood->convertFromVormel(vxCreateString("an"));
        ADD_FAILURE();
    } catch (const AmbiguousEnumValueException &e) {
        EXPECT_STREQ(e.getMessage(), "an");
    }
    auto *text = static_cast<char *>(name->convertFromVormel(vxCreateString("gear")));
    EXPECT_STREQ(text, "gear");
    EXPECT_TRUE(name->getRegexpComparison()->matches(text, "^ge"));
    EXPECT_FALSE(name->matches(text, "^x"));
    // Only the text type has a pattern comparison here; for a double the pointer is null and must
    // be checked before use.
    EXPECT_EQ(size->getRegexpComparison(), nullptr);
    name->destroy(text);

    /* No value at all, by type. */
    EXPECT_EQ(text_of(mood->convertToVormel(nullptr)), "");
    EXPECT_TRUE(vxIsChar(name->convertToVormel(nullptr)));
    vxArray *empty = size->convertToVormel(nullptr);
    // A missing double is an empty 0-by-0 array and not a zero, so it cannot be confused with a
    // real value.
    EXPECT_TRUE(vxIsDouble(empty) && vxGetM(empty) == 0 && vxGetN(empty) == 0);
    PropertyRecord colour = make("Edge", kTypeDouble, 0, kVisPublic);
    colour.type = kTypeColorOrNone;
    // The type refers to the record, so it is declared after it and therefore destroyed before it.
    KDDataType edge(&colour, "test");
    EXPECT_EQ(text_of(edge.convertToVormel(nullptr)), "none");
}

TEST_F(Fixture, EnumerationWordsListOnlyTheShownOnes) {
    vxTemporaryScope scope;
    KDDataType *mood = type_of(Mood);
    EnumerationType *e = mood->getEnumerationType();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getNumberOfValues(), 3);
    int hidden = 3, obsolete = 4, nothing = 9;
    // The result is a position in the shown list, not the number itself: 3 leads to position 1 and
    // 4 to position 2. A number without any word gives -1.
    EXPECT_EQ(e->findValue(&hidden), 1);
    EXPECT_EQ(e->findValue(&obsolete), 2);
    EXPECT_EQ(e->findValue(&nothing), -1);
    // Null means either ambiguous or unknown; isAmbiguous tells the two apart.
    EXPECT_EQ(e->stringToValue("an"), nullptr);
    EXPECT_TRUE(e->isAmbiguous("an"));
    EXPECT_EQ(e->stringToValue("furious"), nullptr);
    auto *first = static_cast<int *>(e->stringToValue("calm"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, 0);
    auto *second = static_cast<int *>(e->stringToValue("angry"));
    // Each successful call overwrites the same int, so a caller must read the value before the
    // next lookup: *first changes from 0 to 1 here.
    EXPECT_EQ(first, second) << "one scratch int";
    EXPECT_EQ(*first, 1);
    EXPECT_STREQ(e->getValueData("quiet"), "hush");
    EXPECT_EQ(e->getValueData("qu"), nullptr) << "the data belongs to the whole word";
    int calm = 0;
    EXPECT_STREQ(e->valueToString(&calm), "calm");

    vxArray *words = mood->getPossibleValuesAsVormel();
    ASSERT_EQ(vxGetNumberOfElements(words), 3u);
    EXPECT_EQ(vxGetN(words), 1u);
    EXPECT_EQ(text_of(vxGetCell(words, 0)), "calm");
    EXPECT_EQ(text_of(vxGetCell(words, 2)), "antsy");
    // The walk belongs to the caller and is deleted below. Each element is copied as it comes, so
    // the list does not depend on how long the pointers stay valid.
    Enumeration *walk = mood->getPossibleValues();
    std::vector<int> seen;
    while (walk->hasMoreElements()) seen.push_back(*static_cast<int *>(walk->nextElement()));
    delete walk;
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(type_of(Size)->getEnumerationType(), nullptr);
    EXPECT_EQ(type_of(Size)->getPossibleValuesAsVormel(), nullptr);
}

vxArray *test_get_colormap(const PropertyRecord *, GObject *, int, const ValueCell *, const EnumStrs *) {
    return vxCreateDoubleMatrix(0, 0, vxREAL);
}
vxArray *test_check_colormap(const vxArray *value) {
    // The error leaves the function at once, so only a double array with three columns gets past
    // this line. What is returned is the argument itself and not a copy.
    if (!vxIsDouble(value) || vxGetN(value) != 3) vxErrMsgTxt("Colormap must have 3 columns");
    return const_cast<vxArray *>(value);
}

TEST_F(Fixture, ColormapsAreCheckedAndStoredAsTheirValues) {
    vxTemporaryScope scope;
    // The converters are global, so they are installed before the prop info is built and removed
    // at the end of the test.
    kdSetColormapConverters(test_get_colormap, test_check_colormap);
    PropertyRecord map = make("Colormap", kTypeNReals, 0x3ff, kVisPublic);
    map.getConvert = test_get_colormap;
    {
        KDPropInfo prop(&map, "gizmo"); /* the figure class has its own */
        // The record points back at the prop info, and that link must be cleared when the prop
        // info is destroyed at the end of this block.
        map.propInfo = &prop;
        auto *type = dynamic_cast<KDColormapType *>(prop.getDataType());
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->getName(), "gizmoColormapType");
        auto *values = static_cast<NReals *>(type->convertFromVormel(vxCreateDoubleMatrix(2, 3, vxREAL)));
        ASSERT_NE(values, nullptr);
        // Two rows of three columns are stored as a flat list of six numbers.
        EXPECT_EQ(values->count, 6);
        type->destroy(values);
        try {
            type->convertFromVormel(vxCreateDoubleMatrix(2, 2, vxREAL));
            ADD_FAILURE();
        } catch (const GenericException &e) {
            EXPECT_STREQ(e.getMessage(), "Colormap must have 3 columns");
        }
    }
    EXPECT_EQ(ZOTypeRepository::getType("gizmoColormapType"), nullptr) << "gone with its prop info";
    EXPECT_EQ(map.propInfo, nullptr) << "the record is unlinked from a prop info that goes";
    kdSetColormapConverters(nullptr, nullptr);
}

TEST_F(Fixture, TheRepositoryForgetsOnlyTheTypeItHolds) {
    /* "ab" + "cType" and "abc" + "Type" make the same type name. */
    PropertyRecord first = make("cType", kTypeDouble, 0, kVisPublic);
    PropertyRecord second = make("Type", kTypeDouble, 0, kVisPublic);
    auto *a = new KDDataType(&first, "ab");
    auto *b = new KDDataType(&second, "abc");
    // With the common ending, "ab" + "cType" + "Type" and "abc" + "Type" + "Type" both give
    // "abcTypeType".
    EXPECT_STREQ(a->getName(), b->getName());
    EXPECT_EQ(ZOTypeRepository::getType("abcTypeType"), a);
    // The first type registered keeps the name. Removal must therefore compare the type itself,
    // since going by name alone would drop a while it is still in use.
    delete b;
    EXPECT_EQ(ZOTypeRepository::getType("abcTypeType"), a) << "the other one stays registered";
    delete a;
    EXPECT_EQ(ZOTypeRepository::getType("abcTypeType"), nullptr);
}

}  // namespace
}  // namespace sprocket

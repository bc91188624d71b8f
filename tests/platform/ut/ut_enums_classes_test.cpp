/* ut_enums_classes_test.cpp — enumeration lookup and the class registry. */
#include <gtest/gtest.h>

#include <string>

#include "ut.h"

namespace {

// Checks word lookup in enumeration tables, both static ones and ones built at run time, and the
// registry that numbers object classes. The registry publishes its names as such a table, so the
// last test uses the lookups of the first ones on it. Registered classes stay for the rest of the
// process, so each test picks names of its own.
EnumStrsItem kInterruptibleItems[] = {
    {"on", 1, utENUM_SHOWN, nullptr, nullptr},
    {"off", 0, utENUM_SHOWN, nullptr, nullptr},
    {"no", 0, utENUM_OBSOLETE, "obsolete:id", "no is obsolete"},
    {"yes", 1, utENUM_OBSOLETE, "obsolete:id", "yes is obsolete"},
    {"flat", 2, utENUM_SHOWN, nullptr, nullptr},
    {"flatter", 3, utENUM_SHOWN, nullptr, nullptr},
    {"secret", 4, utENUM_HIDDEN, nullptr, nullptr},
    {"several", 5, utENUM_HIDDEN, nullptr, nullptr},
    {"obscure", 6, utENUM_HIDDEN, nullptr, nullptr},
};
// The count must equal the number of items above.
EnumStrs kInterruptible = {9, kInterruptibleItems};

// An exact word wins, then a beginning that fits a single word: "flatt" gives 3, while "fl" fits
// both flat and flatter and is ambiguous. An empty text finds nothing, although every word begins
// with it.
TEST(UtEnums, LookupByTextPrefixAndCase) {
    struct Case {
        const char *text;
        int result;
        int value;
        const char *messageText;
    } cases[] = {
        {"on", utENUM_FOUND, 1, nullptr},
        {"OFF", utENUM_FOUND, 0, nullptr},
        {"of", utENUM_FOUND, 0, nullptr},
        {"o", utENUM_AMBIGUOUS, -1, nullptr},         /* on, off */
        {"flat", utENUM_FOUND, 2, nullptr},           /* exact beats the longer word */
        {"flatt", utENUM_FOUND, 3, nullptr},
        {"fl", utENUM_AMBIGUOUS, -1, nullptr},
        {"n", utENUM_FOUND, 0, "no is obsolete"},     /* only an obsolete word begins so */
        {"Yes", utENUM_FOUND, 1, "yes is obsolete"},
        {"sec", utENUM_FOUND, 4, nullptr},            /* hidden words are still accepted */
        {"se", utENUM_AMBIGUOUS, -1, nullptr},        /* two hidden words */
        {"ob", utENUM_FOUND, 6, nullptr},
        {"onx", utENUM_NOT_FOUND, -1, nullptr},
        {"", utENUM_NOT_FOUND, -1, nullptr},
    };
    for (const Case &c : cases) {
        // Starts at 99, a value no row expects, so the -1 of the failing rows must have been
        // written by the call.
        int value = 99;
        const char *id = nullptr, *text = nullptr;
        int r = utEnumStrs_string_to_EnumValue(&kInterruptible, c.text, &value, &id, &text);
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (c.messageText) {
            EXPECT_STREQ(text, c.messageText);
            EXPECT_STREQ(id, "obsolete:id");
        } else {
            EXPECT_EQ(text, nullptr) << c.text;
        }
    }
    int value = 0;
    // The places for the message and its identifier may be null. A null table counts as not found
    // and still sets the value to -1.
    EXPECT_EQ(utEnumStrs_string_to_EnumValue(&kInterruptible, "on", &value, nullptr, nullptr), utENUM_FOUND);
    EXPECT_EQ(utEnumStrs_string_to_EnumValue(nullptr, "on", &value, nullptr, nullptr), utENUM_NOT_FOUND);
    EXPECT_EQ(value, -1);
}

TEST(UtEnums, ValueToStringPrefersShownWords) {
    EXPECT_STREQ(utEnumStrs_EnumValue_to_string(&kInterruptible, 1), "on");
    EXPECT_STREQ(utEnumStrs_EnumValue_to_string(&kInterruptible, 4), "secret");
    EXPECT_EQ(utEnumStrs_EnumValue_to_string(&kInterruptible, 42), nullptr);

    // Both words stand for 7 and the obsolete one comes first, so the choice rests on the flag and
    // not on the order.
    EnumStrsItem items[] = {{"old", 7, utENUM_OBSOLETE, nullptr, "old"}, {"new", 7, utENUM_SHOWN, nullptr, nullptr}};
    EnumStrs t = {2, items};
    EXPECT_STREQ(utEnumStrs_EnumValue_to_string(&t, 7), "new");
    utFree_EnumStrs(&t); /* a static table is left alone */
    EXPECT_EQ(utEnumStrs_Count(&t), 2);
}

TEST(UtEnums, BuiltTablesOwnTheirStrings) {
    EnumStrs *t = utNew_EnumStrs();
    std::string name = "alpha";
    // The text passed is a temporary that is gone when the statement ends, so the table has to
    // copy it. The value returned is the index of the new item.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(utAdd_EnumStrs(t, (name + std::to_string(i)).c_str(), i), i);
    utAdd_EnumStrs(t, "beta", 100, utENUM_OBSOLETE, "b:id", "beta is old");
    name = "changed";
    ASSERT_EQ(utEnumStrs_Count(t), 21);
    EXPECT_STREQ(utEnumStrs_Item(t, 3)->name, "alpha3");
    // The 21 items have indexes 0 to 20; the first one past the end gives null.
    EXPECT_EQ(utEnumStrs_Item(t, 21), nullptr);
    int value;
    const char *text;
    EXPECT_EQ(utEnumStrs_string_to_EnumValue(t, "alpha1", &value, nullptr, &text), utENUM_FOUND);
    EXPECT_EQ(value, 1); /* exact, though alpha10..19 begin with it too */
    EXPECT_EQ(utEnumStrs_string_to_EnumValue(t, "b", &value, nullptr, &text), utENUM_FOUND);
    EXPECT_STREQ(text, "beta is old");
    utFree_EnumStrs(t);
}

int g_constructed = 0;
HObject *constructThing() {
    ++g_constructed;
    static int object;
    // Nothing uses the object itself; its address merely has to be non-null for the creation to
    // count as successful.
    return reinterpret_cast<HObject *>(&object);
}

TEST(UtClasses, IdsIncreaseAndInstanceOfFollowsParents) {
    int32_t base = utRegisterObjectClass("TestBase", -1, nullptr);
    // A parent is named by its number and so must be registered first, which also makes its number
    // lower than its children's.
    int32_t mid = utRegisterObjectClass("TestMid", base, nullptr);
    int32_t leaf = utRegisterObjectClass("TestLeaf", mid, constructThing);
    int32_t other = utRegisterObjectClass("TestOther", -1, nullptr);
    ASSERT_GE(base, 0);
    EXPECT_LT(base, mid);
    EXPECT_LT(mid, leaf);
    EXPECT_LT(leaf, other);

    // The walk goes up through mid to base. A class is an instance of itself, but a parent is not
    // one of its child, and -1 on either side gives false.
    EXPECT_TRUE(utInstanceOf(leaf, base));
    EXPECT_TRUE(utInstanceOf(leaf, leaf));
    EXPECT_FALSE(utInstanceOf(base, leaf));
    EXPECT_FALSE(utInstanceOf(other, base));
    EXPECT_FALSE(utInstanceOf(-1, base));
    EXPECT_FALSE(utInstanceOf(leaf, -1));
    EXPECT_EQ(utGetParentClass(leaf), mid);
    EXPECT_EQ(utGetParentClass(base), -1);

    EXPECT_STREQ(utGetClassName(mid), "TestMid");
    EXPECT_STREQ(utGetClassName(9999), "");
    EXPECT_EQ(utGetClassNum("testmid"), mid); /* names match without regard to case */
    EXPECT_EQ(utGetClassNum("TestNone"), -1);

    // Refused registrations return -1: a name taken in another case, a parent that does not exist,
    // an empty name.
    EXPECT_EQ(utRegisterObjectClass("TESTMID", -1, nullptr), -1); /* taken */
    EXPECT_EQ(utRegisterObjectClass("TestOrphan", 9999, nullptr), -1);
    EXPECT_EQ(utRegisterObjectClass("", -1, nullptr), -1);

    int before = g_constructed;
    EXPECT_NE(utCreateQNObject(leaf), nullptr);
    EXPECT_EQ(g_constructed, before + 1);
    EXPECT_EQ(utCreateQNObject(base), nullptr); /* no constructor */
}

TEST(UtClasses, ClassNameTableFollowsTheRegistry) {
    EnumStrs *names = utGetQNTClassesEnumStrs();
    int32_t id = utRegisterObjectClass("TestListed", -1, nullptr);
    // The table stays at the same address when a class is added, so a pointer obtained earlier
    // sees the new name.
    ASSERT_EQ(utGetQNTClassesEnumStrs(), names);
    EXPECT_STREQ(utEnumStrs_EnumValue_to_string(names, id), "TestListed");
    int value;
    EXPECT_EQ(utEnumStrs_string_to_EnumValue(names, "testlisted", &value, nullptr, nullptr), utENUM_FOUND);
    EXPECT_EQ(value, id);

    utUnregisterObjectClass(id);
    // Removing the class also takes its name out of the table already held.
    EXPECT_EQ(utEnumStrs_EnumValue_to_string(names, id), nullptr);
    EXPECT_EQ(utGetClassNum("TestListed"), -1);
    int32_t again = utRegisterObjectClass("TestListed", -1, nullptr);
    // A number kept from before the removal therefore cannot come to mean the new class, even
    // under the same name.
    EXPECT_GT(again, id); /* ids are not reused */
}

}  // namespace

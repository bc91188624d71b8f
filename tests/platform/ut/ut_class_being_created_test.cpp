/* ut_class_being_created_test.cpp — one constructor serving several classes
 * learns which one it is making, also when constructors nest or raise. */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ut.h"

namespace {

// Registers classes that share a constructor and records in g_seen which class number each
// constructor call is told. Setting g_inner makes the next call create another object from inside
// itself, so the record shows the number changing and coming back. Outside a construction the
// number must be -1.
std::vector<int32_t> g_seen;
int32_t g_inner = -1;

HObject *sharedConstructor() {
    g_seen.push_back(utGetClassBeingCreated());
    if (g_inner >= 0) {
        const int32_t inner = g_inner;
        // Reset before the nested creation, which enters this same constructor and would otherwise
        // nest without end.
        g_inner = -1;
        utCreateQNObject(inner);
        g_seen.push_back(utGetClassBeingCreated()); /* the outer one again */
    }
    return reinterpret_cast<HObject *>(&g_seen);
}

HObject *raisingConstructor() { throw std::runtime_error("refused"); }

TEST(UtClasses, ConstructorKnowsTheClassItMakes) {
    const int32_t a = utRegisterObjectClass("TestSharedA", -1, sharedConstructor);
    const int32_t b = utRegisterObjectClass("TestSharedB", -1, sharedConstructor);
    const int32_t bad = utRegisterObjectClass("TestRaising", -1, raisingConstructor);
    EXPECT_EQ(utGetClassBeingCreated(), -1);
    utCreateQNObject(b);
    utCreateQNObject(a);
    EXPECT_EQ(g_seen, (std::vector<int32_t>{b, a}));

    g_seen.clear();
    g_inner = b;
    utCreateQNObject(a);
    EXPECT_EQ(g_seen, (std::vector<int32_t>{a, b, a}));
    EXPECT_EQ(utGetClassBeingCreated(), -1);

    EXPECT_THROW(utCreateQNObject(bad), std::runtime_error);
    EXPECT_EQ(utGetClassBeingCreated(), -1) << "put back when the constructor raises";
    // An unregistered number gives null without raising.
    EXPECT_EQ(utCreateQNObject(9999), nullptr);
    EXPECT_EQ(utGetClassBeingCreated(), -1);
}

}  // namespace

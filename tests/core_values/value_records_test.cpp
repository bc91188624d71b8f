/* Equality, copy and free of the value records. */
#include <cstring>

#include "core/value_conversion.h"
#include "core/value_records.h"
#include "values_fixture.h"

using namespace vt;

namespace {

// The temporary record only borrows the pointers of the initialiser list, which are gone after the
// call, so a deep copy is returned and the caller frees it. The cast is needed because the field
// is not const; the literals themselves are only read.
NStrings *strings(std::initializer_list<const char *> items, int kind = 0) {
    NStrings src{static_cast<int>(items.size()), const_cast<char **>(std::data(items)), kind};
    return copy_NStrings(&src);
}

// The vector is passed by value and dies on return, so the list handed back must be a copy with
// values of its own.
NReals *reals(std::vector<double> v) {
    NReals src{static_cast<int>(v.size()), v.data()};
    return copy_NReals(&src);
}

}  // namespace

/* The double rule: equal numbers (0 and -0 too) or both NaN; a NaN differs
 * from every number, so 5 -> NaN and NaN -> 5 are changes. */
TEST(ValueEquality, DoublesFollowTheNaNRule) {
    // There is no tolerance: 1 + 1e-15 is a different double from 1, since neighbouring doubles
    // there are about 2.2e-16 apart, and so it counts as unequal.
    struct Case {
        double a, b;
        bool equal;
    } cases[] = {
        {5, 5, true},     {NaN, NaN, true}, {5, NaN, false}, {NaN, 5, false},      {0.0, -0.0, true},
        {Inf, Inf, true}, {-Inf, Inf, false}, {NaN, Inf, false}, {1, 1 + 1e-15, false},
    };
    // Each pair goes through every comparison that follows the number rule, alone and as one
    // member of a larger value whose other members are equal, so the result depends on the pair
    // alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(equal_Real(c.a, c.b), c.equal);
        ValueCell x{}, y{};
        x.kind = y.kind = ValueCell::Double;
        x.d = c.a;
        y.d = c.b;
        EXPECT_EQ(equal_Real(&x, &y, nullptr), c.equal);

        RealPoint p{c.a, 1}, q{c.b, 1};
        EXPECT_EQ(equal_RealPoint(&p, &q), c.equal);
        EnumReal e{kEnumExplicit, c.a}, f{kEnumExplicit, c.b};
        EXPECT_EQ(equal_EnumReal(&e, &f), c.equal);
        // Colours are built directly here, with numbers such as 5 or NaN that Matrix_to_ColorPtr
        // would reject.
        ColorPtr ca = make_ColorPtr(0, c.a, 0), cb = make_ColorPtr(0, c.b, 0);
        EXPECT_EQ(equal_ColorPtr(ca, cb), c.equal);
        destroy_ColorPtr(ca);
        destroy_ColorPtr(cb);
        NReals *ra = reals({1, c.a}), *rb = reals({1, c.b});
        EXPECT_EQ(equal_NReals_values(ra, rb), c.equal);
        free_NReals(ra);
        free_NReals(rb);
    }
}

/* Fixed blocks and number lists compare their bytes. */
TEST(ValueEquality, BlocksCompareBytes) {
    // 0.0 and -0.0 are equal numbers but differ in the sign bit, so a byte comparison tells them
    // apart. Two NaNs made from the same constant have the same bytes and are equal.
    RealRect r1{0.0, 1, 2, 3}, r2{-0.0, 1, 2, 3}, r3{NaN, 1, 2, 3}, r4{NaN, 1, 2, 3};
    EXPECT_FALSE(equal_RealRect(&r1, &r2));
    EXPECT_TRUE(equal_RealRect(&r3, &r4));
    RealPoint3 p{1, 2, 3}, q{1, 2, 3.5};
    EXPECT_FALSE(equal_RealPoint3(&p, &q));
    NReals *a = reals({0.0}), *b = reals({-0.0}), *c = reals({0.0});
    EXPECT_FALSE(equal_NReals(a, b));
    EXPECT_TRUE(equal_NReals(a, c));
    // The same two lists were unequal by bytes above and are equal by value here, so the two
    // functions cannot stand in for each other.
    EXPECT_TRUE(equal_NReals_values(a, b));
    free_NReals(a);
    free_NReals(b);
    free_NReals(c);
    double v1[2] = {1, 2}, v2[2] = {1, 2};
    EXPECT_TRUE(equal_Vector(v1, v2));
    Point pt1{3, 4}, pt2{3, 5};
    EXPECT_FALSE(equal_Point(&pt1, &pt2));
}

TEST(ValueEquality, NullsAndKinds) {
    NStrings *a = strings({"x", "y"}), *b = strings({"x", "y"}), *c = strings({"x", "y"}, 1);
    EXPECT_TRUE(equal_NStrings(a, b));
    EXPECT_FALSE(equal_NStrings(a, c)); /* same strings, other kind */
    EXPECT_FALSE(equal_NStrings(a, nullptr));
    // The cast gives the argument a type to select the function by. Two null lists are equal, one
    // null against a list is not.
    EXPECT_TRUE(equal_NStrings(static_cast<NStrings *>(nullptr), nullptr));
    // Two nulls are unequal here, the opposite of equal_NStrings above.
    EXPECT_FALSE(equal_NReals_values(nullptr, nullptr));
    EXPECT_TRUE(equal_String("Tag", "Tag"));
    EXPECT_FALSE(equal_String("Tag", "tag"));
    EXPECT_FALSE(equal_String("", nullptr));
    // Both colours are null, so the mode alone has to tell the records apart.
    EnumColor e1{0, nullptr}, e2{1, nullptr};
    EXPECT_FALSE(equal_EnumColor(&e1, &e2));
    free_NStrings(a);
    free_NStrings(b);
    free_NStrings(c);
}

/* The bounded forms give up on large values. */
TEST(ValueEquality, BoundedFormsGiveUpOnLargeValues) {
    // All n entries point to one literal, and the vector is gone on return, so the list is copied
    // before it is handed out.
    auto list = [](int n) {
        std::vector<const char *> items(static_cast<size_t>(n), "s");
        NStrings src{n, const_cast<char **>(items.data()), 0};
        return copy_NStrings(&src);
    };
    // 63 strings are still compared, 64 are not. False from a bounded form therefore does not
    // prove a difference: the unbounded form finds the same 64 equal.
    NStrings *s63a = list(63), *s63b = list(63), *s64a = list(64), *s64b = list(64);
    EXPECT_TRUE(equal_NStrings_bounded(s63a, s63b));
    EXPECT_FALSE(equal_NStrings_bounded(s64a, s64b));
    EXPECT_TRUE(equal_NStrings(s64a, s64b));
    for (NStrings *s : {s63a, s63b, s64a, s64b}) free_NStrings(s);

    // For numbers the step lies between 31999 and 32000 elements.
    NReals *r1 = reals(std::vector<double>(31999, 1.0)), *r2 = reals(std::vector<double>(31999, 1.0));
    NReals *r3 = reals(std::vector<double>(32000, 1.0)), *r4 = reals(std::vector<double>(32000, 1.0));
    EXPECT_TRUE(equal_NReals_bounded(r1, r2));
    EXPECT_FALSE(equal_NReals_bounded(r3, r4));
    for (NReals *r : {r1, r2, r3, r4}) free_NReals(r);

    vxTemporaryScope scope;
    vxArray *m1 = mat(1, 32000), *m2 = mat(1, 32000), *m3 = row({1, NaN}), *m4 = row({1, NaN});
    EXPECT_TRUE(equal_Matrix(m1, m2));
    EXPECT_FALSE(equal_Matrix_bounded(m1, m2));
    EXPECT_FALSE(equal_Matrix(m3, m4)); /* host arrays: no NaN equality */
}

TEST(ValueCopies, AreDeepAndOwnTheirStrings) {
    NStrings *a = strings({"alpha", "", "gamma"}, 1);
    NStrings *b = copy_NStrings(a);
    // Only the first list is changed; a copy that shared its strings would now read "Alpha".
    a->strings[0][0] = 'A';
    EXPECT_STREQ(b->strings[0], "alpha");
    EXPECT_EQ(b->kind, 1);
    // Releasing the old strings before copying would destroy the source in this case.
    assign_NStrings(a, a); /* to itself: unchanged */
    EXPECT_EQ(a->count, 3);
    // Copying null gives an empty list that must be freed, not null.
    NStrings *empty = copy_NStrings(nullptr);
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->strings, nullptr);
    assign_NStrings(b, empty); /* empty source: emptied, kind kept */
    EXPECT_EQ(b->count, 0);
    EXPECT_EQ(b->kind, 1);
    for (NStrings *s : {a, b, empty}) free_NStrings(s);
    free_NStrings(nullptr);

    NInts *ni = copy_NInts(nullptr);
    EXPECT_EQ(ni->count, 0);
    // A list of ints is released through the function for doubles, so the two structs must keep a
    // matching layout.
    free_NReals(reinterpret_cast<NReals *>(ni)); /* one free for both shapes */

    NReals dst{};
    assign_NReals(&dst, nullptr);
    EXPECT_EQ(dst.count, 0);
    EXPECT_EQ(dst.values, nullptr);

    // The record is on the stack and only its colour is destroyed by hand, while the copy is freed
    // as a whole. Were the colour shared, it would be released twice.
    EnumColor src{kEnumExplicit, make_ColorPtr(1, 0, 0)};
    EnumColor *copy = copy_EnumColor(&src);
    EXPECT_NE(copy->color, src.color);
    EXPECT_TRUE(equal_EnumColor(copy, &src));
    free_EnumColor(copy);
    destroy_ColorPtr(src.color);

    // New points start at zero, so an entry can be read before it is set.
    NPoints *pts = create_NPoints(3);
    EXPECT_EQ(pts->points[2].h, 0);
    pts->points[1] = Point{7, 8};
    NPoints *pts2 = copy_NPoints(pts);
    EXPECT_EQ(pts2->points[1].h, 8);
    free_NPoints(pts);
    free_NPoints(pts2);
    // A null rectangle stays null when copied, unlike the lists above, which become empty ones.
    EXPECT_EQ(copy_RealRect(static_cast<const RealRect *>(nullptr)), nullptr);
}

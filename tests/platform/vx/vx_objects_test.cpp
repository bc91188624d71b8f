/* vx_objects_test.cpp — host object arrays: the references their elements
 * hold through shared copies, containers, reshapes and writes, their class
 * name, equality, conversion to numbers, and the refusals. */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vx.h"

namespace {

/* Things referenced by arrays of the class "thing": a count per thing. */
struct Thing {
    // The value the number callback reports when an array is converted.
    double number;
    // Changed only by ref and unref. It counts and does not own: reaching zero destroys nothing.
    int refs = 0;
};

// The callbacks receive elements as untyped pointers, so whatever is stored in these classes has
// to be a Thing.
void ref(void *t) { ++static_cast<Thing *>(t)->refs; }
void unref(void *t) { --static_cast<Thing *>(t)->refs; }
double number(void *t) { return static_cast<Thing *>(t)->number; }

class VxObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered again before each test, so repeating a registration must succeed as well.
        ASSERT_TRUE(vxRegisterObjectClass("thing", {ref, unref, number}));
        // Same reference counting but no number callback, which makes this class impossible to
        // convert to numbers.
        ASSERT_TRUE(vxRegisterObjectClass("mute", {ref, unref, nullptr}));
        live_ = vxLiveArrayCount();
    }
    void TearDown() override {
        // The scope's arrays give back their references as they go, so it must end before the
        // counts are checked. The things are fixture members and still exist at this point.
        delete scope_;
        EXPECT_EQ(vxLiveArrayCount(), live_);
        EXPECT_EQ(a.refs + b.refs, 0) << "every reference was given back";
    }
    // Fills the elements in storage order and leaves the rest null, so an empty list with a 1x1
    // shape gives one null element.
    vxArray *things(std::initializer_list<Thing *> elems, size_t m, size_t n, const char *cls = "thing") {
        vxArray *arr = vxCreateObjectMatrix(cls, m, n);
        size_t i = 0;
        for (Thing *t : elems) vxSetObjectElement(arr, i++, t);
        return arr;
    }
    Thing a{4.0}, b{7.5};
    vxTemporaryScope *scope_ = new vxTemporaryScope;
    size_t live_ = 0;
};

TEST_F(VxObjects, ClassNameShapeAndElements) {
    vxArray *h = things({&a, nullptr, &b}, 1, 3);
    EXPECT_EQ(vxGetClassID(h), vxOBJECT_CLASS);
    EXPECT_STREQ(vxGetClassName(h), "thing");
    EXPECT_TRUE(vxIsA(h, "thing"));
    EXPECT_FALSE(vxIsA(h, "handle"));
    EXPECT_FALSE(vxIsA(h, "numeric"));
    EXPECT_EQ(vxGetNumberOfElements(h), 3u);
    EXPECT_EQ(vxGetObjectElement(h, 0), &a);
    EXPECT_EQ(vxGetObjectElement(h, 1), nullptr);
    EXPECT_EQ(vxGetObjectElement(h, 3), nullptr) << "out of range";
    // An array of another class gives null on reading, while writing to one throws.
    EXPECT_EQ(vxGetObjectElement(vxCreateDoubleScalar(1), 0), nullptr);
    EXPECT_EQ(vxGetData(h), nullptr) << "no numeric data to write through";
    EXPECT_EQ(a.refs, 1);
    // The element gives back its reference to a and takes one to b, which is now held by elements
    // 0 and 2.
    vxSetObjectElement(h, 0, &b);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 2);
    vxSetObjectElement(h, 0, &b);
    EXPECT_EQ(b.refs, 2) << "the same element again takes nothing";
    size_t dims[3] = {2, 0, 3};
    EXPECT_EQ(vxGetNumberOfDimensions(vxCreateObjectArray("thing", 3, dims)), 3u);
}

TEST_F(VxObjects, CopiesAndContainersHoldReferencesOfTheirOwn) {
    vxArray *h = things({&a, &b}, 2, 1);
    // The copy is on no list, so the scope will not clean it up and the test destroys it itself.
    vxArray *shared = vxCreateSharedCopyNotOnArrayList(h);
    EXPECT_EQ(a.refs, 1) << "shared data, one reference";
    // Writing first gives the copy its own data, with a reference to each thing, raising both
    // counts to 2. Storing null then gives back the one to b, leaving a at 2 and b at 1.
    vxSetObjectElement(shared, 1, nullptr);
    EXPECT_EQ(a.refs, 2) << "written: data of its own";
    EXPECT_EQ(b.refs, 1);
    EXPECT_EQ(vxGetObjectElement(h, 1), &b) << "the original is untouched";
    vxDestroyArray(shared);
    EXPECT_EQ(a.refs, 1);

    vxArray *cell = vxCreateCellMatrix(1, 2);
    vxSetCell(cell, 0, vxDuplicateArray(h));
    // The cell takes over h itself, so destroying the cell later releases it and h must not be
    // used after that.
    vxSetCell(cell, 1, h);
    const char *names[] = {"f"};
    vxArray *s = vxCreateStructMatrix(1, 1, 1, names);
    // The cell holds a twice, through h and its duplicate; the deep copy adds two more, which
    // makes 4.
    vxSetFieldByNumber(s, 0, 0, vxDuplicateArray(cell));
    EXPECT_EQ(a.refs, 4) << "h, its duplicate, and a deep copy of both";
    vxDestroyArray(s);
    vxDestroyArray(cell);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
}

TEST_F(VxObjects, ReshapesGrowWithNullsAndGiveBackWhatTheyDrop) {
    vxArray *h = things({&a, &b, &a}, 1, 3);
    // The two new elements are null and take no references, so a stays at 2.
    vxSetN(h, 5);
    EXPECT_EQ(vxGetObjectElement(h, 4), nullptr);
    EXPECT_EQ(a.refs, 2);
    // Only the first element remains: the dropped b and the second a are given back.
    vxSetN(h, 1);
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 0);
    vxDestroyArray(h);
    EXPECT_EQ(a.refs, 0);
}

TEST_F(VxObjects, EqualityAndConversionToNumbers) {
    vxArray *h = things({&a, nullptr, &b}, 1, 3);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(h, things({&a, nullptr, &b}, 1, 3), 0));
    // The same things in another order are not equal; elements are compared position by position.
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(h, things({&b, nullptr, &a}, 1, 3), 0));
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(h, things({&a, nullptr, &b}, 3, 1), 0));
    // The elements and shape agree, so the class name alone makes the difference.
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(h, things({&a, nullptr, &b}, 1, 3, "mute"), 0));

    // Each element goes through the number callback, and a null element becomes -1 without
    // reaching it.
    vxArray *d = vxCreateConvertedCopy(h, vxDOUBLE_CLASS);
    ASSERT_TRUE(vxIsDouble(d));
    EXPECT_EQ(vxGetN(d), 3u);
    EXPECT_EQ(vxGetPr(d)[0], 4.0);
    EXPECT_EQ(vxGetPr(d)[1], -1.0) << "a null element";
    EXPECT_EQ(vxGetPr(d)[2], 7.5);
    vxArray *full = vxMustBeFullDouble(h);
    EXPECT_NE(full, h);
    EXPECT_EQ(vxGetPr(full)[2], 7.5);
    vxArray *i8 = vxCreateConvertedCopy(h, vxINT8_CLASS);
    // 7.5 rounds to 8, as a double of that value would.
    EXPECT_EQ(static_cast<int8_t *>(vxGetData(i8))[2], 8) << "rounded as numbers are";

    // Two separate refusals: a class without a number callback, and a target class that does not
    // hold numbers.
    const vxArray *refused[] = {things({&a}, 1, 1, "mute"), h};
    vxClassID targets[] = {vxDOUBLE_CLASS, vxCELL_CLASS};
    for (int k = 0; k < 2; ++k) {
        try {
            vxCreateConvertedCopy(refused[k], targets[k]);
            ADD_FAILURE() << k;
        } catch (const HostError &e) {
            EXPECT_EQ(e.identifier(), "VORMEL:invalidConversion");
        }
    }
}

TEST_F(VxObjects, RefusalsOfClassesAndWrites) {
    // Counting needs both ref and unref; only the number callback may be left out.
    EXPECT_FALSE(vxRegisterObjectClass("half", {ref, nullptr, nullptr}));
    EXPECT_FALSE(vxRegisterObjectClass("", {ref, unref, nullptr}));
    EXPECT_FALSE(vxIsObjectClassRegistered("half"));
    EXPECT_TRUE(vxIsObjectClassRegistered("thing"));
    try {
        vxCreateObjectMatrix("half", 1, 1);
        ADD_FAILURE();
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Undefined class 'half'.");
    }
    // The array has one element, so index 1 is out of range.
    EXPECT_THROW(vxSetObjectElement(things({}, 1, 1), 1, &a), HostError);
    EXPECT_THROW(vxSetObjectElement(vxCreateDoubleScalar(1), 0, &a), HostError);
    // The refused writes must fail before taking a reference to a.
    EXPECT_EQ(a.refs, 0);
}

}  // namespace

/* vx_arrays_test.cpp — host arrays: shapes, shared copies, containers,
 * struct fields, conversions and equality. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "vx.h"

namespace {

/* Each test runs inside a command-like scope and checks that nothing
 * outlives it. */
class VxArrays : public ::testing::Test {
protected:
    // The scope was already made with the fixture but is still empty, so the count covers only
    // what existed before the test.
    void SetUp() override { live_ = vxLiveArrayCount(); }
    void TearDown() override {
        // Ending the scope destroys the arrays still on its list, so it must come before the
        // count. Tests may therefore drop arrays without destroying them, yet an array that left
        // the list and was lost still shows up as a difference.
        delete scope_;
        scope_ = nullptr;
        EXPECT_EQ(vxLiveArrayCount(), live_);
    }
    // Held by pointer so that TearDown can end it; a plain member would live until the fixture is
    // destroyed, after the count is compared.
    vxTemporaryScope *scope_ = new vxTemporaryScope;
    size_t live_ = 0;
};

// Makes a 1-by-n real double array from the list. It lands on the current scope's list, so callers
// can pass it straight into another call.
vxArray *row(std::initializer_list<double> v) {
    vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
    std::copy(v.begin(), v.end(), vxGetPr(a));
    return a;
}

TEST_F(VxArrays, ShapesKeepTwoDimensionsAndDropTrailingOnes) {
    // Each case gives the requested dimensions, then the expected ones with M, N and the element
    // count. N is the product of all dimensions after the first: 2x3x4 has M 2, N 3 * 4 = 12 and
    // 24 elements, and 2x0x4 has N 0.
    struct Case {
        std::vector<size_t> in;
        std::vector<size_t> dims;
        size_t m, n, numel;
    } cases[] = {
        {{}, {0, 0}, 0, 0, 0},
        {{5}, {5, 1}, 5, 1, 5},
        {{2, 3}, {2, 3}, 2, 3, 6},
        {{2, 3, 1, 1}, {2, 3}, 2, 3, 6},
        {{2, 3, 4}, {2, 3, 4}, 2, 12, 24},
        {{2, 0, 4}, {2, 0, 4}, 2, 0, 0},
    };
    for (const Case &c : cases) {
        vxArray *a = vxCreateNumericArray(c.in.size(), c.in.data(), vxINT16_CLASS, vxREAL);
        // Has to hold before the next line, which reads as many dimensions as the case expects.
        ASSERT_EQ(vxGetNumberOfDimensions(a), c.dims.size());
        EXPECT_TRUE(std::equal(c.dims.begin(), c.dims.end(), vxGetDimensions(a)));
        EXPECT_EQ(vxGetM(a), c.m);
        EXPECT_EQ(vxGetN(a), c.n);
        EXPECT_EQ(vxGetNumberOfElements(a), c.numel);
        EXPECT_EQ(vxIsEmpty(a), c.numel == 0);
    }
}

TEST_F(VxArrays, StringsAndCharMatrices) {
    vxArray *s = vxCreateString("abc");
    EXPECT_EQ(vxGetM(s), 1u);
    EXPECT_EQ(vxGetN(s), 3u);
    EXPECT_STREQ(vxGetClassName(s), "char");
    vxArray *e = vxCreateString("");
    EXPECT_EQ(vxGetM(e), 0u);
    EXPECT_EQ(vxGetN(e), 0u);

    const char *rows[] = {"ab", "cde"};
    // The matrix is as wide as the longest string: 2 rows by 3 columns, stored as the columns a c,
    // b d, NUL e.
    vxArray *m = vxCreateCharMatrixFromStrings(2, rows);
    ASSERT_EQ(vxGetM(m), 2u);
    ASSERT_EQ(vxGetN(m), 3u);
    const vxChar *c = vxGetChars(m);
    /* column major, short rows padded with NUL */
    EXPECT_EQ(std::string(c, 6), std::string("acbd\0e", 6));

    char buf[4];
    // Four bytes hold the three characters and the closing NUL, and 0 reports that everything
    // fitted.
    EXPECT_EQ(vxGetString(s, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "abc");
    // With room for three bytes the text is cut to "ab" plus the NUL, and 1 reports the cut.
    EXPECT_EQ(vxGetString(s, buf, 3), 1);
    EXPECT_STREQ(buf, "ab");
    // An array that is not char also gives 1, but still leaves the buffer terminated.
    EXPECT_EQ(vxGetString(row({1}), buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "");
    char *t = vxArrayToString(m);
    // Compares four bytes only, because the fifth character is the padding NUL of the short row.
    EXPECT_EQ(std::memcmp(t, "acbd", 4), 0);
    vxFree(t);
    EXPECT_EQ(vxArrayToString(row({1})), nullptr);
}

TEST_F(VxArrays, SharedCopyShareDataUntilUnshared) {
    vxArray *a = row({1, 2, 3});
    vxArray *b = vxCreateSharedDataCopy(a);
    EXPECT_EQ(vxGetPr(a), vxGetPr(b));
    vxUnshareArray(b);
    // Stops the test if the data is still shared, since the write to b below would then change a
    // as well.
    ASSERT_NE(vxGetPr(a), vxGetPr(b));
    vxGetPr(b)[0] = 9;
    EXPECT_EQ(vxGetPr(a)[0], 1);

    /* the last holder of shared data keeps it when the other goes */
    vxArray *c = vxCreateSharedDataCopy(a);
    double *data = vxGetPr(a);
    vxDestroyArray(a);
    EXPECT_EQ(vxGetPr(c), data);
    EXPECT_EQ(vxGetPr(c)[2], 3);
    vxUnshareArray(c); /* sole holder: nothing to copy */
    EXPECT_EQ(vxGetPr(c), data);
}

TEST_F(VxArrays, UnshareShallowKeepsElementsSharedUnshareDeepDoesNot) {
    vxArray *cell = vxCreateCellMatrix(1, 1);
    vxSetCell(cell, 0, row({1, 2}));
    vxArray *copy = vxCreateSharedDataCopy(cell);

    // The copy gets element arrays of its own, but their numbers still share storage with the
    // originals.
    vxUnshareShallow(copy);
    ASSERT_NE(vxGetCell(copy, 0), vxGetCell(cell, 0));
    EXPECT_EQ(vxGetPr(vxGetCell(copy, 0)), vxGetPr(vxGetCell(cell, 0)));
    vxSetCell(copy, 0, vxCreateString("x")); /* the original's element stays */
    EXPECT_TRUE(vxIsDouble(vxGetCell(cell, 0)));

    vxArray *deep = vxCreateSharedDataCopy(cell);
    // Goes down into the elements, so the write of 7 below stays out of the original cell.
    vxUnshareArray(deep);
    ASSERT_NE(vxGetPr(vxGetCell(deep, 0)), vxGetPr(vxGetCell(cell, 0)));
    vxGetPr(vxGetCell(deep, 0))[0] = 7;
    EXPECT_EQ(vxGetPr(vxGetCell(cell, 0))[0], 1);
}

TEST_F(VxArrays, CellsOwnTheirElements) {
    vxArray *cell = vxCreateCellMatrix(2, 1);
    // Taken before x exists: creating x adds one to the list and putting it into the cell takes it
    // off again.
    size_t before = vxCurrentArrayListCount();
    vxArray *x = row({1});
    vxSetCell(cell, 0, x);
    EXPECT_EQ(vxCurrentArrayListCount(), before); /* taken off the list */
    EXPECT_EQ(vxGetCell(cell, 0), x);
    vxDestroyArray(x); /* refused: the cell holds it */
    EXPECT_EQ(vxGetCell(cell, 0), x);
    EXPECT_EQ(vxGetCell(cell, 1), nullptr);
    // Reading past the end gives null, just like the unset element above, while writing past the
    // end throws, as the end of this test shows.
    EXPECT_EQ(vxGetCell(cell, 2), nullptr);

    /* an element held by another container goes in as a copy */
    vxArray *other = vxCreateCellMatrix(1, 1);
    vxSetCell(other, 0, x);
    EXPECT_NE(vxGetCell(other, 0), x);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(vxGetCell(other, 0), x, 0));

    /* a cell set into itself is copied, not made circular */
    vxSetCell(cell, 1, cell);
    vxArray *inner = vxGetCell(cell, 1);
    ASSERT_NE(inner, cell);
    // The copy was taken before the assignment, so its own second element is still unset.
    EXPECT_EQ(vxGetCell(inner, 1), nullptr);
    /* nor is a container set into its own element */
    vxArray *outer = vxCreateCellMatrix(1, 1);
    vxSetCell(outer, 0, vxCreateCellMatrix(1, 1));
    vxSetCell(vxGetCell(outer, 0), 0, outer);
    EXPECT_NE(vxGetCell(vxGetCell(outer, 0), 0), outer);

    EXPECT_THROW(vxSetCell(cell, 5, row({1})), HostError);
    // The target must be a cell; a double array is refused whatever the value.
    EXPECT_THROW(vxSetCell(row({1}), 0, nullptr), HostError);
}

TEST_F(VxArrays, StructFieldsAddRemoveAndSet) {
    const char *names[] = {"a", "b"};
    vxArray *s = vxCreateStructMatrix(1, 2, 2, names);
    // Element 1 of field "b" gets a value that the additions and removals below must carry along.
    vxSetField(s, 1, "b", row({2}));
    EXPECT_EQ(vxGetFieldNumber(s, "b"), 1);
    EXPECT_EQ(vxGetFieldNumber(s, "z"), -1);

    EXPECT_EQ(vxAddField(s, "c"), 2);
    EXPECT_EQ(vxAddField(s, "a"), 0); /* an existing field keeps its number */
    EXPECT_EQ(vxAddField(s, ""), -1);
    // Only structs have fields; another array answers -1 instead of throwing.
    EXPECT_EQ(vxAddField(row({1}), "x"), -1);
    EXPECT_EQ(vxGetScalar(vxGetField(s, 1, "b")), 2); /* values keep their places */

    vxSetFieldByNumber(s, 0, 2, vxCreateString("c0"));
    // Removing "a" renumbers the rest: "b" goes from 1 to 0 and "c" from 2 to 1. The values move
    // with their names, so look numbers up again after a removal.
    vxRemoveField(s, 0);
    EXPECT_EQ(vxGetNumberOfFields(s), 2);
    EXPECT_STREQ(vxGetFieldNameByNumber(s, 0), "b");
    EXPECT_STREQ(vxGetFieldNameByNumber(s, 1), "c");
    EXPECT_EQ(vxGetScalar(vxGetField(s, 1, "b")), 2);
    EXPECT_TRUE(vxIsChar(vxGetField(s, 0, "c")));
    vxRemoveField(s, 7); /* ignored */

    vxSetField(s, 0, "new", row({5})); /* adds the field */
    EXPECT_EQ(vxGetNumberOfFields(s), 3);
    // The field is added for the whole array, but only element 0 received a value.
    EXPECT_EQ(vxGetField(s, 1, "new"), nullptr);
    // The struct has two elements, so index 2 is out of range, and unlike an unknown field name it
    // is not made to fit.
    EXPECT_THROW(vxSetField(s, 2, "b", nullptr), HostError);
    const char *twice[] = {"x", "x"};
    EXPECT_THROW(vxCreateStructMatrix(1, 1, 2, twice), HostError);

    /* a shared copy of a struct keeps its fields when the original changes */
    vxArray *copy = vxCreateSharedDataCopy(s);
    // Field 0 is "b" by now. The original loses it, while the copy still has all three fields and
    // the value 2.
    vxRemoveField(s, 0);
    EXPECT_EQ(vxGetNumberOfFields(copy), 3);
    EXPECT_EQ(vxGetScalar(vxGetField(copy, 1, "b")), 2);
}

TEST_F(VxArrays, ReshapeKeepsStorageAndCountInStep) {
    vxArray *a = row({1, 2, 3});
    // Growing from 1x3 to 1x5 keeps the old values in place and fills the new elements with zero.
    vxSetN(a, 5);
    ASSERT_EQ(vxGetNumberOfElements(a), 5u);
    EXPECT_EQ(vxGetPr(a)[2], 3);
    EXPECT_EQ(vxGetPr(a)[4], 0);
    size_t dims[] = {5, 1};
    // The count stays 5, so the same elements become a column.
    vxSetDimensions(a, 2, dims);
    EXPECT_EQ(vxGetM(a), 5u);
    vxArray *c = vxCreateCellMatrix(1, 3);
    vxSetCell(c, 2, row({1}));
    // Drops elements 1 and 2. The array held by element 2 has to be destroyed with them, or the
    // live count in TearDown would not match.
    vxSetN(c, 1);
    EXPECT_EQ(vxGetCell(c, 2), nullptr);
}

TEST_F(VxArrays, ConversionsRoundSaturateAndRefuse) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Values beyond the range stop at
    // its ends, so 300 becomes 127 in int8 and -300 becomes 0 in uint8. NaN becomes 0 in an
    // integer class.
    struct Case {
        double in;
        vxClassID cls;
        double out;
    } cases[] = {
        {2.5, vxINT8_CLASS, 3},     {-2.5, vxINT8_CLASS, -3},     {300, vxINT8_CLASS, 127},
        {-300, vxUINT8_CLASS, 0},   {NAN, vxINT32_CLASS, 0},      {INFINITY, vxINT16_CLASS, 32767},
        {0.25, vxSINGLE_CLASS, 0.25}, {-0.0, vxLOGICAL_CLASS, 0}, {3, vxLOGICAL_CLASS, 1},
        {65, vxCHAR_CLASS, 65},
    };
    for (const Case &c : cases) {
        vxArray *out = vxCreateConvertedCopy(vxCreateDoubleScalar(c.in), c.cls);
        EXPECT_EQ(vxGetClassID(out), c.cls);
        EXPECT_EQ(vxGetScalar(out), c.out) << c.in << " to " << vxGetClassName(out);
    }
    // NaN is neither true nor false, so logical refuses it where the integer classes give 0.
    EXPECT_THROW(vxCreateConvertedCopy(vxCreateDoubleScalar(NAN), vxLOGICAL_CLASS), HostError);
    try {
        vxCreateConvertedCopy(vxCreateCellMatrix(1, 1), vxDOUBLE_CLASS);
        FAIL();
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Conversion to double from cell is not possible.");
    }

    vxArray *d = row({1, 2});
    // A real double array comes back as itself, not as a copy. A caller may destroy the result
    // only after checking that it differs from the argument.
    EXPECT_EQ(vxMustBeFullDouble(d), d);
    vxArray *l = vxCreateLogicalScalar(true);
    vxArray *ld = vxMustBeFullDouble(l);
    EXPECT_NE(ld, l);
    EXPECT_TRUE(vxIsDouble(ld));
    EXPECT_EQ(vxGetScalar(ld), 1);
    vxDestroyArray(ld);
    vxArray *z = vxCreateDoubleMatrix(1, 1, vxCOMPLEX);
    // A complex array does not count as full double; the result is a new array without the
    // imaginary part.
    vxArray *zr = vxMustBeFullDouble(z);
    EXPECT_NE(zr, z);
    EXPECT_FALSE(vxIsComplex(zr));
    vxArray *ch = vxMustBeFullDouble(vxCreateString("A"));
    EXPECT_EQ(vxGetScalar(ch), 65);
    EXPECT_THROW(vxMustBeFullDouble(vxCreateStructMatrix(1, 1, 0, nullptr)), HostError);
    EXPECT_EQ(vxMustBe(l, vxLOGICAL_CLASS), l);
}

TEST_F(VxArrays, EqualityComparesClassShapeAndValues) {
    vxArray *a = row({1, NAN});
    vxArray *b = row({1, NAN});
    // NaN equals NaN only when the last argument is nonzero.
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(a, b, 0));
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(a, b, 1));
    // The two share the same storage and still differ, so equality must not be shortened to
    // comparing data pointers.
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(a, vxCreateSharedDataCopy(a), 0));
    // Both have two elements; the shapes 1x2 and 2x1 alone make them unequal.
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(row({1, 2}), vxCreateDoubleMatrix(2, 1, vxREAL), 1));
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(row({1}), vxCreateLogicalScalar(true), 1));
    vxArray *z = row({1});
    vxMakeComplex(z);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(z, row({1}), 0)); /* zero imaginary part */
    vxGetPi(z)[0] = 1;
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(z, row({1}), 0));

    // The largest int64 and the one below it become the same double, 2^63, so they are told apart
    // only if integers are compared as integers.
    vxArray *big1 = vxCreateNumericMatrix(1, 1, vxINT64_CLASS, vxREAL);
    vxArray *big2 = vxCreateNumericMatrix(1, 1, vxINT64_CLASS, vxREAL);
    *static_cast<int64_t *>(vxGetData(big1)) = std::numeric_limits<int64_t>::max();
    *static_cast<int64_t *>(vxGetData(big2)) = std::numeric_limits<int64_t>::max() - 1;
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(big1, big2, 0));

    const char *ab[] = {"a", "b"}, *ba[] = {"b", "a"};
    vxArray *s1 = vxCreateStructMatrix(1, 1, 2, ab);
    vxArray *s2 = vxCreateStructMatrix(1, 1, 2, ba);
    vxSetField(s1, 0, "a", row({1}));
    vxSetField(s2, 0, "a", row({1}));
    // Fields are matched by name, not by number: "a" is field 0 in one struct and field 1 in the
    // other.
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(s1, s2, 0));
    vxSetField(s2, 0, "b", vxCreateString("x"));
    // "b" is now set in one struct and unset in the other, which counts as a difference.
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(s1, s2, 0));
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(vxCreateFunctionHandle("f"), vxCreateFunctionHandle("f"), 0));
    EXPECT_FALSE(vxAreMatricesEqualNanOptional(vxCreateFunctionHandle("f"), vxCreateFunctionHandle("g"), 0));
}

TEST_F(VxArrays, ClassQueries) {
    // The ids are compared as plain numbers, so renumbering the classes breaks this test.
    EXPECT_EQ(vxGetClassID(vxCreateDoubleScalar(1)), 6);
    EXPECT_EQ(vxGetClassID(vxCreateNumericMatrix(1, 1, vxSINGLE_CLASS, vxREAL)), 7);
    EXPECT_TRUE(vxIsA(vxCreateNumericMatrix(1, 1, vxUINT8_CLASS, vxREAL), "numeric"));
    EXPECT_TRUE(vxIsA(vxCreateNumericMatrix(1, 1, vxSINGLE_CLASS, vxREAL), "float"));
    EXPECT_FALSE(vxIsA(vxCreateLogicalScalar(false), "numeric"));
    EXPECT_TRUE(vxIsA(vxCreateFunctionHandle("sin"), "function_handle"));
    EXPECT_FALSE(vxIsA(vxCreateDoubleScalar(1), "handle"));
    EXPECT_STREQ(vxGetFunctionHandleName(vxCreateFunctionHandle("sin")), "sin");
    // Gives null for an array that is not double, so the class must be known before the pointer is
    // used.
    EXPECT_EQ(vxGetPr(vxCreateString("x")), nullptr);
    EXPECT_EQ(vxGetClassID(nullptr), vxUNKNOWN_CLASS);
    EXPECT_THROW(vxCreateNumericMatrix(1, 1, vxCELL_CLASS, vxREAL), HostError);
}

/* Storage given back and taken again, inline or in a block of its own,
 * starts zeroed like any new array. */
TEST_F(VxArrays, NewArraysStartZeroedInReusedStorage) {
    const struct {
        vxClassID cls;
        size_t n;
    } cases[] = {{vxDOUBLE_CLASS, 1}, {vxDOUBLE_CLASS, 2}, {vxDOUBLE_CLASS, 3},
                 {vxUINT8_CLASS, 16}, {vxINT32_CLASS, 4},  {vxSINGLE_CLASS, 5}};
    for (const auto &c : cases) {
        for (int round = 0; round < 3; ++round) {
            vxArray *a = vxCreateNumericMatrix(1, c.n, c.cls, vxREAL);
            auto *bytes = static_cast<unsigned char *>(vxGetData(a));
            const size_t size = c.n * vxGetElementSize(a);
            for (size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << c.cls << " " << c.n << " byte " << i;
            // Leaves every byte nonzero before the array goes, so a later round that gets the same
            // storage back without clearing fails the check above.
            std::memset(bytes, 0xa5, size);
            vxDestroyArray(a);
        }
        // Char arrays of the same lengths take their turn, since they may be given storage the
        // numeric rounds left dirty.
        for (int round = 0; round < 2; ++round) {
            size_t dims[2] = {1, c.n};
            vxArray *chars = vxCreateCharArray(2, dims);
            for (size_t i = 0; i < c.n; ++i) ASSERT_EQ(vxGetChars(chars)[i], 0);
            std::memset(vxGetChars(chars), 'x', c.n);
            vxDestroyArray(chars);
        }
    }
}

TEST_F(VxArrays, HugeArraysRaiseOutOfMemory) {
    // The element count does not fit size_t: with 64 bits, (2^63 - 1) * 4 wraps round to 2^64 - 4.
    // The overflow has to be noticed before any size is computed from it.
    size_t dims[] = {std::numeric_limits<size_t>::max() / 2, 4};
    try {
        vxCreateNumericArray(2, dims, vxDOUBLE_CLASS, vxREAL);
        FAIL();
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:nomem");
    }
    // Here the arithmetic holds, 2^60 elements of 8 bytes being 2^63 bytes, so it is the
    // allocation itself that must fail and be reported as a HostError.
    size_t large[] = {size_t(1) << 40, size_t(1) << 20};
    EXPECT_THROW(vxCreateNumericArray(2, large, vxDOUBLE_CLASS, vxREAL), HostError);
}

}  // namespace

/* The value-type table: the columns of every row, and for the rows with
 * value functions a round trip from a host value through the raw
 * converter, copy, equality and free. */
#include <functional>

#include "core/converters.h"
#include "core/property.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "values_fixture.h"

using namespace vt;

namespace {

// These short aliases let kRows be laid out nine rows to a line, so row t stands in line t / 9,
// column t % 9. Row 10, for example, is the second entry of the second line, {D, false}.
constexpr PropStorageKind I = kStoreInt, D = kStoreDouble, P = kStorePointer;
/* Storage kind of each row, and whether it has converters and a printer
 * (the Java rows 4 and 5 and the object-model rows 6 to 8 have converters
 * and no printer). */
constexpr struct {
    PropStorageKind kind;
    // One flag covers both getConvert and setConvert, so a table row with just one of them fails.
    // The list must grow with kPropertyTypeCount: a short initialiser still compiles and leaves
    // the last entries zeroed, with converters false.
    bool converters;
} kRows[kPropertyTypeCount] = {
    {I, true},  {P, true},  {P, true},  {P, true},  {P, true},  {P, true},  {I, true},  {D, true},  {P, true},
    {I, false}, {D, false}, {I, false}, {D, false}, {I, false}, {P, false}, {P, false}, {P, false}, {P, false},
    {P, false}, {P, false}, {P, false}, {P, false}, {P, false}, {P, false}, {P, false}, {P, false}, {P, false},
    {P, false}, {P, false}, {P, false}, {P, false}, {P, false}, {P, false}, {P, false},
};

}  // namespace

TEST(TypeTable, ColumnsFollowTheStorageKind) {
    for (int t = 0; t < kPropertyTypeCount; ++t) {
        // The loop uses EXPECT checks, so a bad row does not hide the rows after it; the trace
        // tells which row failed.
        SCOPED_TRACE(testing::Message() << "row " << t);
        const PropertyTypeRow &row = propertyTypeTable[t];
        EXPECT_EQ(row.kind, kRows[t].kind);
        EXPECT_EQ(row.getConvert != nullptr, kRows[t].converters);
        EXPECT_EQ(row.setConvert != nullptr, kRows[t].converters);
        // The printer exception is written as a range of type numbers, so it holds only while the
        // types from kTypeJavaObject to kTypeZOPointer stay next to each other.
        EXPECT_EQ(row.printValues != nullptr, kRows[t].converters && (t < kTypeJavaObject || t > kTypeZOPointer));
        // The switch follows the kind in the table itself, not the one in kRows. It needs no
        // default, because a kind outside these three has already failed the comparison with kRows
        // above.
        switch (row.kind) {
        case kStoreInt:
            EXPECT_EQ(row.applyDefault, applyDefault_Int);
            EXPECT_EQ(row.copyProperty, copyProperty_Int);
            EXPECT_EQ(row.defaultSlot, defaultSlot_Int);
            break;
        case kStoreDouble:
            EXPECT_EQ(row.applyDefault, applyDefault_Double);
            EXPECT_EQ(row.copyProperty, copyProperty_Double);
            EXPECT_EQ(row.defaultSlot, defaultSlot_Double);
            break;
        case kStorePointer:
            EXPECT_EQ(row.applyDefault, applyDefault_Pointer);
            EXPECT_EQ(row.copyProperty, copyProperty_Pointer);
            // Strings are the one pointer type with a default slot function of their own.
            EXPECT_EQ(row.defaultSlot, t == kTypeString ? defaultSlot_String : defaultSlot_Pointer);
            break;
        }
        /* Copy and free only for pointer values, and always as a pair. */
        if (row.kind != kStorePointer) {
            EXPECT_EQ(row.copy, nullptr);
            EXPECT_EQ(row.free, nullptr);
        }
        // A pointer row may have no copy function and passes then. A row that has one needs free
        // as well, since a copy made through the table is also released through it.
        if (row.copy) {
            EXPECT_NE(row.free, nullptr);
        }
    }
    // The flags in kRows prove only that a function is present; these four lines pin which
    // function it is.
    EXPECT_EQ(propertyTypeTable[kTypeEnum].getConvert, get_Enum_as_Matrix);
    EXPECT_EQ(propertyTypeTable[kTypeEnumColor].setConvert, conv_EnumColor);
    EXPECT_EQ(propertyTypeTable[kTypeEnumReal].setConvert, conv_Alpha);
    EXPECT_EQ(propertyTypeTable[kTypeCallback].printValues, printValues_Callback);
}

/* For each row with value functions: host value -> raw value -> copy ->
 * equal to the original -> both freed (the sanitizers watch the frees). */
TEST(TypeTable, RawValuesCopyCompareAndFree) {
    // No host array made by the lambdas is destroyed by hand; the scope is opened before the first
    // one is made and lasts to the end of the test.
    vxTemporaryScope scope;
    // Neither word begins with "r", so the colour row is tried both ways: "r" has to be read as a
    // colour, "none" as a word.
    EnumStrsItem items[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr}, {"flat", 1, utENUM_SHOWN, nullptr, nullptr}};
    EnumStrs words{2, items};
    struct Case {
        int type;
        // A function instead of a finished array, so each host value is built only when its own
        // case runs.
        std::function<vxArray *()> value;
    } cases[] = {
        {kTypeEnum, [] { return str("flat"); }},
        {kTypeEnumColor, [] { return str("r"); }},
        {kTypeEnumColor, [] { return str("none"); }},
        {kTypeEnumReal, [] { return num(0.5); }},
        {kTypeCallback, [] { return str("disp(1)"); }},
        {kTypeInt, [] { return num(3); }},
        {kTypeDouble, [] { return num(NaN); }},
        {kTypeHandle, [] { return num(0); }},
        {kTypeNStrings, [] { return cell({str("a"), str("b")}); }},
        {kTypeNInts, [] { return row({1, 2, 3}); }},
        {kTypeString, [] { return str("tag"); }},
        {kTypeMatrix, [] { return mat(2, 2, {1, 2, 3, 4}); }},
        {kTypeNReals, [] { return row({1, NaN}); }},
        {kTypeRealRect, [] { return row({1, 2, 3, 4}); }},
        {kTypeRealPoint, [] { return row({1, 2}); }},
        {kTypeRealPoint3, [] { return row({1, 2, 3}); }},
        {kTypeTextPosition, [] { return row({1, 2}); }},
        {kTypeRect, [] { return row({1, 2, 3, 4}); }},
        {kTypePoint, [] { return row({1, 2}); }},
        {kTypeColor, [] { return row({0, 0.5, 1}); }},
        {kTypeColorOrNone, [] { return str("g"); }},
        {kTypeLimits, [] { return row({0, 1}); }},
        {kTypeTickLength, [] { return row({0.01, 0.025}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.type);
        // A fresh zeroed record for each case keeps anything a converter might leave in it away
        // from the next case.
        PropertyRecord rec{};
        rec.type = c.type;
        rec.enums = &words;
        const PropertyTypeRow &row = propertyTypeTable[c.type];
        // ASSERT, because going on would call through a null function pointer.
        ASSERT_NE(row.matrixToValue, nullptr);
        ASSERT_NE(row.equal, nullptr);
        ValueCell v = row.matrixToValue(c.value(), &rec);
        // The cast compares two separate enumerations by number, so PropStorageKind and
        // ValueCell::Kind must keep matching values.
        EXPECT_EQ(v.kind, static_cast<ValueCell::Kind>(row.kind));
        // Rows of the other kinds have null copy and free, so the cell is compared with itself and
        // the case ends here. For the NaN of kTypeDouble this still has to be true, which a plain
        // == would not give.
        if (row.kind != kStorePointer) {
            EXPECT_TRUE(row.equal(&v, &v, &rec));
            continue;
        }
        ASSERT_NE(v.p, nullptr);
        // The second cell starts as a full duplicate, so that kind and value agree and just the
        // pointer is replaced by the copy.
        ValueCell w = v;
        w.p = row.copy(v.p, &rec);
        // Different addresses show that the block was copied and not shared; otherwise the two
        // frees below would release the same block twice.
        EXPECT_NE(w.p, v.p);
        EXPECT_TRUE(row.equal(&v, &w, &rec));
        row.free(w.p, &rec);
        row.free(v.p, &rec);
    }
}

/* Equality of unequal values through the table, one pair per row. */
TEST(TypeTable, EqualityTellsChanges) {
    vxTemporaryScope scope;
    struct Case {
        int type;
        // Some pairs differ in one detail only: the rectangles in the sign of a zero, the string
        // lists in having come from text or from a cell array.
        std::function<vxArray *()> a, b;
    } cases[] = {
        {kTypeDouble, [] { return num(5); }, [] { return num(NaN); }},
        {kTypeDouble, [] { return num(NaN); }, [] { return num(5); }},
        {kTypeString, [] { return str("a"); }, [] { return str("A"); }},
        {kTypeNReals, [] { return row({1, 2}); }, [] { return row({1, 2, 3}); }},
        {kTypeRealRect, [] { return row({0, 0, 1, 1}); }, [] { return row({-0.0, 0, 1, 1}); }},
        {kTypeColor, [] { return str("r"); }, [] { return str("m"); }},
        {kTypeNStrings, [] { return str("a"); }, [] { return cell({str("a")}); }},
        /* host arrays compare as the host does, a NaN element never equal */
        {kTypeMatrix, [] { return row({1, NaN}); }, [] { return row({1, NaN}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.type);
        // No word list is set, as no enumeration row is among these cases.
        PropertyRecord rec{};
        rec.type = c.type;
        const PropertyTypeRow &row = propertyTypeTable[c.type];
        ValueCell x = row.matrixToValue(c.a(), &rec), y = row.matrixToValue(c.b(), &rec);
        // Equality is asked in one direction only, which is why the number and NaN pair is listed
        // both ways round.
        EXPECT_FALSE(row.equal(&x, &y, &rec));
        // A double lives in the cell itself and its row has a null free, so only pointer rows are
        // released.
        if (row.kind == kStorePointer) {
            row.free(x.p, &rec);
            row.free(y.p, &rec);
        }
    }
}

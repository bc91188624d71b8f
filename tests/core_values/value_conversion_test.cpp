/* Conversions between host arrays and property values, and the string
 * helpers: tables of exact inputs and outputs. */
#include <climits>
#include <functional>

#include "core/property.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "values_fixture.h"

using namespace vt;

namespace {


// The strings are copied, so the result outlives free_NStrings. A null list and a list of count 0
// both come back empty; a test that must tell them apart checks the pointer first.
std::vector<std::string> listOf(const NStrings *s) {
    std::vector<std::string> v;
    for (int i = 0; s && i < s->count; ++i) v.emplace_back(s->strings[i]);
    return v;
}

// The label goes into the failure trace, the function runs one conversion and drops its result,
// and the message is the exact text expected.
struct Rejection {
    const char *what;
    std::function<void()> convert;
    const char *message;
};

// Adds nothing to Scoped but a suite name; whatever the tests share comes from that base.
class Conversions : public Scoped {};

}  // namespace

/* Every rejected value raises its fixed message, in the order the checks
 * are made, before anything is allocated. */
TEST_F(Conversions, RejectWithTheirMessages) {
    // Several inputs have the right number of elements but the wrong type, such as "ab" for a
    // point and "abcd" for a rectangle, so a check of the count alone would let them through.
    // Empty numeric arrays pass the type check and fail on the count. Near-identical texts are
    // distinct on purpose of the comparison: the int converter says "a scalar", the real one
    // "scalar".
    const Rejection cases[] = {
        {"int of text", [] { Matrix_to_int(str("a")); }, "Value must be numeric"},
        {"int of a cell", [] { Matrix_to_int(cell({num(1)})); }, "Value must be numeric"},
        {"int of a pair", [] { Matrix_to_int(row({1, 2})); }, "Value must be a scalar"},
        {"int of empty", [] { Matrix_to_int(mat(0, 0)); }, "Value must be a scalar"},
        {"real of text", [] { Matrix_to_Real(str("1")); }, "Value must be numeric"},
        {"real of a struct", [] { Matrix_to_Real(emptyStruct()); }, "Value must be numeric"},
        {"real of empty", [] { Matrix_to_Real(mat(0, 0)); }, "Value must be scalar"},
        {"point of three", [] { Matrix_to_Point(row({1, 2, 3})); }, "Value must be a 2 element vector"},
        {"point of text", [] { Matrix_to_Point(str("ab")); }, "Value must be numeric"},
        {"realpoint of one", [] { Matrix_to_RealPoint(num(1)); }, "Value must be a 2 element vector"},
        {"realpoint3 of four", [] { Matrix_to_RealPoint3(row({1, 2, 3, 4})); },
         "Value must be a 2 or 3 element vector"},
        {"realrect of three", [] { Matrix_to_RealRect(row({1, 2, 3})); }, "Value must be a 4 element vector"},
        {"rect of text", [] { Matrix_to_Rect(str("abcd")); }, "Value must be numeric"},
        {"nreals of a matrix", [] { Matrix_to_NReals(mat(2, 2, {1, 2, 3, 4})); },
         "Value must be a column or row vector"},
        {"nreals of text", [] { Matrix_to_NReals(str("ab")); }, "Value must be numeric"},
        {"nints of a column", [] { Matrix_to_NInts(mat(2, 1, {1, 2})); }, "Value must be a row vector"},
        {"npoints of 2x3", [] { Matrix_to_NPoints(mat(2, 3)); }, "Value must have 2 columns"},
        {"colour of a pair", [] { Matrix_to_ColorPtr(row({1, 0})); }, "Color value must be a 3 element numeric vector"},
        {"colour of a cell", [] { Matrix_to_ColorPtr(cell({num(1), num(0), num(0)})); },
         "Color value must be a 3 element numeric vector"},
        {"colour of empty", [] { Matrix_to_ColorPtr(mat(0, 0)); }, "Color value must be a 3 element numeric vector"},
        {"colour above one", [] { Matrix_to_ColorPtr(row({0, 0, 1.5})); },
         "Color value contains NaN, or element out of range 0.0 <= value <= 1.0"},
        {"colour with NaN", [] { Matrix_to_ColorPtr(row({NaN, 0, 0})); },
         "Color value contains NaN, or element out of range 0.0 <= value <= 1.0"},
        {"colour below zero", [] { Matrix_to_ColorPtr(row({0, -0.1, 0})); },
         "Color value contains NaN, or element out of range 0.0 <= value <= 1.0"},
        {"handle of text", [] { Matrix_to_HObject(str("0")); }, "Value must be a handle"},
        {"handles of text", [] { Matrix_to_HObjects(str("0")); }, "Value must be a handle"},
        {"handles of a cell", [] { Matrix_to_HObjects(cell({})); }, "Invalid object handle"},
    };
    for (const Rejection &c : cases) {
        SCOPED_TRACE(c.what);
        // The whole text is compared, so rewording a message in a converter means changing its
        // entry here too.
        EXPECT_EQ(errorOf(c.convert), c.message);
    }
}

TEST_F(Conversions, NumbersAndShapes) {
    EXPECT_EQ(Matrix_to_int(typed(vxINT32_CLASS, {7})), 7);
    // Fractions are cut towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding down would
    // give -3.
    EXPECT_EQ(Matrix_to_int(num(2.7)), 2);
    EXPECT_EQ(Matrix_to_int(num(-2.7)), -2);
    // Values beyond int stop at its limits and NaN becomes 0. A plain C++ cast of such doubles is
    // undefined behaviour, so the converter has to test for them before casting.
    EXPECT_EQ(Matrix_to_int(num(1e300)), INT_MAX);
    EXPECT_EQ(Matrix_to_int(num(-Inf)), INT_MIN);
    EXPECT_EQ(Matrix_to_int(num(NaN)), 0);
    EXPECT_EQ(Matrix_to_int(vxCreateLogicalScalar(true)), 1);
    // 2.5 is exact in single precision, so the widened value can be compared with ==; a value like
    // 0.1 would not match.
    EXPECT_EQ(Matrix_to_Real(typed(vxSINGLE_CLASS, {2.5})), 2.5);
    // NaN is unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(Matrix_to_Real(num(NaN))));

    Point p = Matrix_to_Point(row({3, 4}));
    EXPECT_EQ(p.h, 3);
    EXPECT_EQ(p.v, 4);
    p = Matrix_to_Point(row({1e9, -1e9})); /* saturates at the short range */
    EXPECT_EQ(p.h, INT16_MAX);
    EXPECT_EQ(p.v, INT16_MIN);

    // Two elements are enough for this type, and the missing third coordinate is set to 0: {1, 2}
    // becomes 1, 2, 0. The result belongs to the caller.
    RealPoint3 *p3 = Matrix_to_RealPoint3(row({1, 2}));
    EXPECT_EQ(p3->z, 0.0);
    utFree(p3);
    // A 2x2 matrix passes although the message speaks of a vector, because four elements are what
    // counts.
    RealRect *rr = Matrix_to_RealRect(mat(2, 2, {1, 2, 3, 4})); /* element order */
    EXPECT_EQ(rr->a, 1);
    EXPECT_EQ(rr->d, 4);
    utFree(rr);

    // The array order is left, top, right, bottom, and each element is cut towards zero: 1.9
    // becomes 1 and -2.9 becomes -2.
    Rect r = Matrix_to_Rect(row({1.9, -2.9, 3, 4}));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, -2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);

    // Empty input gives a list with count 0 and no values, not a null list, so a caller can read
    // the count straight away and still has to free the list.
    NReals *n = Matrix_to_NReals(mat(0, 3));
    EXPECT_EQ(n->count, 0);
    EXPECT_EQ(n->values, nullptr);
    free_NReals(n);
    n = Matrix_to_NReals(str("")); /* any empty array */
    EXPECT_EQ(n->count, 0);
    free_NReals(n);
    // The elements are converted one by one from their own class; the uint8 value 255 must arrive
    // as the double 255.
    n = Matrix_to_NReals(typed(vxUINT8_CLASS, {1, 255}));
    ASSERT_EQ(n->count, 2);
    EXPECT_EQ(n->values[1], 255);
    free_NReals(n);

    // Each element follows the same rule as a single int: 1.7 is cut to 1, and 1e20 stops at
    // INT_MAX.
    NInts *ni = Matrix_to_NInts(row({1.7, -2, 1e20}));
    ASSERT_EQ(ni->count, 3);
    EXPECT_EQ(ni->values[0], 1);
    EXPECT_EQ(ni->values[2], INT_MAX);
    free_NInts(ni);

    // Host arrays are stored column by column, so point i is built from elements i and i + 3 of
    // this 3x2 array. Point 2 takes 3 and 30.9, and the latter is cut to 30.
    NPoints *pts = Matrix_to_NPoints(mat(3, 2, {1, 2, 3, 10, 20, 30.9}));
    ASSERT_EQ(pts->count, 3);
    EXPECT_EQ(pts->points[2].h, 3);
    EXPECT_EQ(pts->points[2].v, 30);
    free_NPoints(pts);
}

TEST_F(Conversions, StringListsFromArrays) {
    struct Case {
        const char *what;
        std::function<vxArray *()> make;
        std::vector<std::string> strings;
        // Text and number arrays give kind 0, cell arrays kind 1. NStrings_to_Matrix uses it later
        // to choose the form of the array it builds.
        int kind;
    } cases[] = {
        {"one row", [] { return str("abc"); }, {"abc"}, 0},
        {"1x0 text", [] { return chars(1, 0); }, {""}, 0},
        {"3x0 text", [] { return chars(3, 0); }, {"", "", ""}, 0},
        {"0x5 text", [] { return chars(0, 5); }, {}, 0},
        {"rows keep trailing blanks", [] { return chars(2, 2, "acb "); }, {"ab", "c "}, 0},
        {"numbers", [] { return row({1, Inf, NaN, -Inf, 0.5}); }, {"1", "Inf", "NaN", "-Inf", "0.5"}, 0},
        {"a column of ints", [] { return vxCreateConvertedCopy(mat(2, 1, {-3, 1e6}), vxINT32_CLASS); },
         {"-3", "1e+06"}, 0},
        {"empty numbers", [] { return mat(0, 0); }, {}, 0},
        {"cells", [] { return cell({str("a"), charRows({"bc", "de"}), num(5), mat(0, 0)}); },
         {"a", "bc", "de", "5", ""}, 1},
        {"an empty cell element", [] { return cell({vxCreateCellMatrix(0, 0), str("x")}); }, {"", "x"}, 1},
        {"an unset cell element", [] { return vxCreateCellMatrix(1, 2); }, {"", ""}, 1},
    };
    // The row count decides how many strings text yields: 3x0 gives three empty ones, 0x5 gives
    // none. In "acb " the columns are "ac" and "b ", so the rows read "ab" and "c ". Inside a cell
    // array a two-row text adds two strings and an empty array adds one empty string, so four
    // cells become five strings.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NStrings *s = Matrix_to_NStrings(c.make());
        // Even input without any strings must give a list; listOf would not show the difference
        // from null.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(listOf(s), c.strings);
        EXPECT_EQ(s->kind, c.kind);
        free_NStrings(s);
    }
    // At the top level an unsuitable array is answered with null and no error, so callers have to
    // test the result. The same struct inside a cell array raises the error checked below.
    EXPECT_EQ(Matrix_to_NStrings(mat(2, 3)), nullptr);
    EXPECT_EQ(Matrix_to_NStrings(emptyStruct()), nullptr);
    /* Whatever fails inside a cell array, users see one message. */
    for (auto make : std::vector<std::function<vxArray *()>>{
             [] { return cell({str("a"), emptyStruct()}); },
             [] { return cell({mat(2, 2, {1, 2, 3, 4})}); },
             [] { return cell({cell({str("nested")})}); },
         }) {
        EXPECT_EQ(errorOf([&] { Matrix_to_NStrings(make()); }), "Invalid cell array of strings");
    }
}

TEST_F(Conversions, EnumerationsAndTwoWayValues) {
    // Two words may share a value: "smooth" is an obsolete second name for 2 and carries the id
    // and text of its warning.
    EnumStrsItem items[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                            {"flat", 1, utENUM_SHOWN, nullptr, nullptr},
                            {"interp", 2, utENUM_SHOWN, nullptr, nullptr},
                            {"smooth", 2, utENUM_OBSOLETE, "VORMEL:test:Smooth", "smooth is now interp"}};
    // The count is written by hand and must match the number of items.
    EnumStrs words{4, items};
    PropertyRecord rec{};
    rec.enums = &words;

    // The result is the value of the item, not its index: "smooth" is item 3 but gives 2. Case is
    // ignored and a prefix will do, so "FL" finds "flat". Text without a match and input that is
    // not text give -1, with no error raised.
    EXPECT_EQ(Matrix_to_Enum(str("flat"), &rec), 1);
    EXPECT_EQ(Matrix_to_Enum(str(" in terp "), &rec), 2); /* white space goes */
    EXPECT_EQ(Matrix_to_Enum(str("FL"), &rec), 1);
    EXPECT_EQ(Matrix_to_Enum(str("bogus"), &rec), -1);
    EXPECT_EQ(Matrix_to_Enum(str(""), &rec), -1);
    EXPECT_EQ(Matrix_to_Enum(num(1), &rec), -1);
    // The inner check runs inside the lambda, so the value and the warning are taken from one and
    // the same call.
    EXPECT_EQ(warningOf([&] { EXPECT_EQ(Matrix_to_Enum(str("smooth"), &rec), 2); }), "smooth is now interp");
    // This reads the last warning raised, so no other conversion that may warn can be put between
    // it and the call above.
    EXPECT_STREQ(vxGetLastWarnId(), "VORMEL:test:Smooth");

    // For a word the mode is the value of that word and there is no colour, so code that reads the
    // colour must look at the mode first.
    EnumColor *e = Matrix_to_EnumColor(str("none"), &rec);
    EXPECT_EQ(e->mode, 0);
    EXPECT_EQ(e->color, nullptr);
    free_EnumColor(e);
    e = Matrix_to_EnumColor(str("f"), &rec); /* a word wins over a colour */
    EXPECT_EQ(e->mode, 1);
    free_EnumColor(e);
    // Input that is no word is converted as a colour and marked kEnumExplicit. The colour then
    // belongs to the record and goes with it in free_EnumColor.
    e = Matrix_to_EnumColor(row({0, 0.5, 1}), &rec);
    EXPECT_EQ(e->mode, kEnumExplicit);
    EXPECT_EQ(get_ColorPtr_green(e->color), 0.5);
    free_EnumColor(e);
    // Failure has two forms here: text that is neither word nor colour returns null, while a
    // numeric colour out of range raises an error.
    EXPECT_EQ(Matrix_to_EnumColor(str("xyz"), &rec), nullptr);
    EXPECT_EQ(errorOf([&] { Matrix_to_EnumColor(row({2, 0, 0}), &rec); }),
              "Color value contains NaN, or element out of range 0.0 <= value <= 1.0");

    // With a word the number is not taken from the input; it is set to 1.0.
    EnumReal *r = Matrix_to_EnumReal(str("interp"), &rec);
    EXPECT_EQ(r->mode, 2);
    EXPECT_EQ(r->value, 1.0);
    utFree(r);
    r = Matrix_to_EnumReal(num(0.25), &rec);
    EXPECT_EQ(r->mode, kEnumExplicit);
    EXPECT_EQ(r->value, 0.25);
    utFree(r);
    // Text that is no word falls through to the numeric conversion and raises its message, unlike
    // Matrix_to_EnumColor, which returns null for the same text.
    EXPECT_EQ(errorOf([&] { Matrix_to_EnumReal(str("xyz"), &rec); }), "Value must be numeric");
}

TEST_F(Conversions, ToHostArrays) {
    NStrings *s = Matrix_to_NStrings(cell({str("ab"), str("c")}));
    // The list came from a cell array and has kind 1, so it goes back as a cell array, one string
    // per row.
    vxArray *c = NStrings_to_Matrix(s);
    ASSERT_TRUE(vxIsCell(c));
    EXPECT_EQ(dims(c), (std::vector<size_t>{2, 1}));
    EXPECT_EQ(text(vxGetCell(c, 1)), "c");
    // Changing the kind by hand turns the same strings into a character matrix, two rows wide
    // enough for the longest, "ab".
    s->kind = 0;
    vxArray *m = NStrings_to_Matrix(s);
    EXPECT_EQ(dims(m), (std::vector<size_t>{2, 2}));
    EXPECT_EQ(text(m), "acb "); /* column major, blank padded */
    EXPECT_EQ(text(NStrings_to_CharMatrix(s, '*')), "acb*");
    // A kind other than 0 and 1 has no array form and gives null.
    s->kind = 7;
    EXPECT_EQ(NStrings_to_Matrix(s), nullptr);
    free_NStrings(s);
    // A null list is valid input and gives an empty array that still has the right class, here
    // text.
    EXPECT_EQ(dims(NStrings_to_CharMatrix(nullptr, ' ')), (std::vector<size_t>{0, 0}));
    EXPECT_TRUE(vxIsChar(NStrings_to_CharMatrix(nullptr, ' ')));
    EXPECT_EQ(dims(NStrings_to_CellArray(nullptr)), (std::vector<size_t>{0, 0}));

    // The empty shapes differ: a null number list gives 1x0, the string lists above 0x0.
    EXPECT_EQ(dims(NReals_to_Matrix(nullptr)), (std::vector<size_t>{1, 0}));
    // The initialiser order of both structs is swapped against the array order: Point{4, 3} is
    // written out as 3, 4, and Rect{2, 1, 4, 3} as 1, 2, 3, 4. Filling these structs by position
    // in array order would exchange the coordinates.
    Point p{4, 3};
    EXPECT_EQ(values(Point_to_Matrix(&p)), (std::vector<double>{3, 4}));
    Rect r{2, 1, 4, 3};
    EXPECT_EQ(values(Rect_to_Matrix(&r)), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(text(string_to_Matrix(nullptr)), "");

    vxArray *none = modifiers_to_CellArray(0);
    EXPECT_EQ(dims(none), (std::vector<size_t>{1, 0}));
    // The argument is a set of bits, with one name for each that is set: 7 is 1 + 2 + 4 and gives
    // three names.
    vxArray *three = modifiers_to_CellArray(7);
    ASSERT_EQ(vxGetNumberOfElements(three), 3u);
    EXPECT_EQ(text(vxGetCell(three, 0)), "shift");
    EXPECT_EQ(text(vxGetCell(three, 1)), "control");
    EXPECT_EQ(text(vxGetCell(three, 2)), "alt");
    // 63 has its six lowest bits set, so the names reach index 5.
    vxArray *all = modifiers_to_CellArray(63);
    EXPECT_EQ(text(vxGetCell(all, 5)), "scrolllock");
    EXPECT_EQ(text(vxGetCell(all, 3)), "capslock");
}

TEST_F(Conversions, StringHelpers) {
    struct Case {
        // The delimiters are a set of single characters, not one separator string: with ",;" the
        // text "a,b;c" splits at both. Each delimiter found adds a piece, so one at the end leaves
        // an empty last piece, and "," alone gives two.
        const char *text, *delimiters;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", "\n", {}},
        {"a\nb\n", "\n", {"a", "b", ""}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"a,b", "", {"a,b"}},
        {",", ",", {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        NStrings *s = delimited_string_to_NStrings(c.text, c.delimiters);
        EXPECT_EQ(listOf(s), c.pieces);
        free_NStrings(s);
    }
    // Null text gives an empty list, not null, and the list still has to be freed.
    NStrings *none = delimited_string_to_NStrings(nullptr, "\n");
    EXPECT_EQ(none->count, 0);
    free_NStrings(none);

    // The list is split in place: "-|--" becomes two entries where it stood, the others keep their
    // order, and three strings become four. The kind is kept.
    NStrings *list = Matrix_to_NStrings(cell({str("-|--"), str(""), str(":")}));
    split_NStrings_at(list, "|");
    EXPECT_EQ(listOf(list), (std::vector<std::string>{"-", "--", "", ":"}));
    EXPECT_EQ(list->kind, 1);
    // The same array pointer afterwards shows that a call with nothing to split does not rebuild
    // the list.
    char **before = list->strings;
    split_NStrings_at(list, "|"); /* nothing to split: untouched */
    EXPECT_EQ(list->strings, before);
    // The strings are joined with a newline between them, so the empty third one shows up as two
    // newlines in a row. The caller frees the result.
    char *joined = NStrings_to_string(list);
    EXPECT_STREQ(joined, "-\n--\n\n:");
    utFree(joined);
    free_NStrings(list);

    // A writable array is needed because the function edits its argument; blanks inside the text
    // go too, not only those at the ends.
    char buf[] = " a b\tc\n";
    StripWhiteSpace(buf);
    EXPECT_STREQ(buf, "abc");

    // The result is what follows the prefix, with its own upper and lower case. An exact match
    // leaves an empty string and a mismatch gives null, so callers must test for null and not for
    // emptiness.
    EXPECT_STREQ(match_prefix_nocase("Default", "defaultLineColor"), "LineColor");
    EXPECT_STREQ(match_prefix_nocase("Default", "Default"), "");
    EXPECT_EQ(match_prefix_nocase("Default", "Def"), nullptr);
    EXPECT_EQ(match_prefix_nocase("Factory", "DefaultX"), nullptr);

    // The whole text must match, case included, which is stricter than the prefix match of
    // Matrix_to_Enum.
    EXPECT_TRUE(equal_string_Matrix("none", str("none")));
    EXPECT_FALSE(equal_string_Matrix("none", str("nonex")));
    EXPECT_FALSE(equal_string_Matrix("none", str("NONE")));
    EXPECT_FALSE(equal_string_Matrix("1", num(1)));

    Rect r{};
    // The limits lie 10 inside the int range: -2147483648 + 10 is -2147483638, and 2147483647 - 10
    // is 2147483637.
    RealRect_to_Rect(&r, -3e9, 0, 3e9, 10);
    EXPECT_EQ(r.left, -2147483638);
    EXPECT_EQ(r.right, 2147483637);
    EXPECT_EQ(r.bottom, 10);
    // NaN goes to the lower limit here, whereas Matrix_to_int turns it into 0.
    RealRect_to_Rect(&r, NaN, NaN, Inf, 1.9);
    EXPECT_EQ(r.left, -2147483638);
    EXPECT_EQ(r.top, -2147483638);
    EXPECT_EQ(r.right, 2147483637);
    EXPECT_EQ(r.bottom, 1);
}

TEST_F(Conversions, ArraysCopiedOrShared) {
    vxArray *a = row({1, 2});
    vxArray *shared = Matrix_to_Matrix(a);
    vxArray *deep = Matrix_Duplicate(a);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(a, shared, 1));
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(a, deep, 1));
    // Null input gives an empty array instead of null, and for the duplicate it is of class
    // double.
    EXPECT_EQ(dims(Matrix_to_Matrix(nullptr)), (std::vector<size_t>{0, 0}));
    EXPECT_TRUE(vxIsDouble(Matrix_Duplicate(nullptr)));
    // The text is a new string that the caller frees; an array that is not text gives null and no
    // error.
    char *s = Matrix_to_string(str("Tag"));
    EXPECT_STREQ(s, "Tag");
    utFree(s);
    EXPECT_EQ(Matrix_to_string(num(1)), nullptr);
}

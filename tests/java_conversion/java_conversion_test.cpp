/* The converters between property values and Java objects: the class of
 * each value type, exact values each way, nulls, wrong Java classes,
 * pending exceptions left alone, and an injected failure at every Java
 * call of each converter without a leaked reference or a crash. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "bridge/java_conversion.h"
#include "bridge/kd_datatype.h"
#include "core/kd_fixture.h"
#include "core/value_records.h"
#include "ut.h"
#include "vlj.h"
#include "vx.h"
#include "wm.h"

namespace {

// Runs the property-value converters against a live Java virtual machine, in both directions. The
// fixture notes the local reference and fault counts once the machine is up, and TearDown compares
// them, so a test must release the Java objects it obtains or fail there. Values that come back
// from Java belong to the test too and are freed with utFree or the type's own free function. conv
// finds a converter by type code, make builds a Java object to feed it, and roundTrip chains both
// directions. The last test repeats conversions while injecting failures and checks the same
// reference count after each run.
struct Conversions : kdtest::Started {
    void SetUp() override {
        kdtest::Started::SetUp();
        // Comes before the counts are read, so whatever start-up itself leaves behind is part of
        // the baseline and TearDown sees just what the test changed.
        vljInit();
        locals = vljLocalRefCount();
        faults = vljFaultCount();
    }
    void TearDown() override {
        // Injection is switched off and a pending error dropped first, since a test that stopped
        // early on an ASSERT could otherwise hand either of them on to the next test.
        vljFailCall(0);
        vljClearExceptionError();
        // The comparison is for equality, so a reference released once too often fails here as
        // well as a leaked one.
        EXPECT_EQ(vljLocalRefCount(), locals) << "a local reference leaked";
        EXPECT_EQ(vljFaultCount(), faults) << vljLastFault();
        EXPECT_EQ(vljBufferCount(), 0u);
        kdtest::Started::TearDown();
    }
    size_t locals = 0, faults = 0;
};

// A missing converter is recorded as a failure but still returned as null. Callers dereference the
// result at once, so pass only codes that have a converter.
JavaConversion *conv(int code) {
    JavaConversion *c = javaConversionFor(code);
    EXPECT_NE(c, nullptr) << code;
    return c;
}

/* A new object of a class by slash name through the constructor given. */
template <typename... A>
vljObject make(const char *cls, const char *sig, A... args) {
    vljClass c = vljFindClass(cls);
    vljObject o = vljCreateObject(c, vljGetConstructor(c, sig), args...);
    // The class reference is needed just for the construction. Releasing it here leaves the caller
    // with one reference to release, the object's.
    vljReleaseObject(c);
    return o;
}

// Class names are in source form here, such as int[] for code 15, while vljGetClassName on a
// converted object gives [I. Primitive names differ likewise: code 9 is declared as int, but its
// object is a java.lang.Integer. The rows for -1, 33 and 99 check that codes outside the table
// give null instead of reading past it.
TEST_F(Conversions, EachTypeCodeHasItsClassOrNone) {
    struct Row {
        int code;
        const char *javaClass; /* null: no converter */
    } rows[] = {
        {0, "int"}, {1, nullptr}, {2, nullptr}, {3, "java.lang.String"}, {4, "java.lang.Object"}, {5, nullptr},
        {6, nullptr}, {7, nullptr}, {8, nullptr}, {9, "int"}, {10, "double"}, {11, "char"},
        {12, "com.quintaris.kd.types.KDHandle"}, {13, nullptr}, {14, "java.lang.String[]"}, {15, "int[]"},
        {16, "java.lang.String"}, {17, "com.quintaris.xpi.types.VLArrayRef"}, {18, "double[]"},
        {19, "com.quintaris.kd.types.KDView"}, {20, "double[][]"}, {21, "com.quintaris.kd.types.KDRectangle"},
        {22, "com.quintaris.kd.types.KDPoint"}, {23, "com.quintaris.kd.types.KDPoint3"},
        {24, "com.quintaris.kd.types.KDPoint3"}, {25, "java.awt.Rectangle"}, {26, "java.awt.Point"},
        {27, "com.quintaris.kd.types.KDColor"}, {28, "com.quintaris.kd.types.KDColor"},
        {29, "com.quintaris.kd.types.KDColor[]"}, {30, "com.quintaris.kd.types.KDPoint"}, {31, "double[]"},
        {32, "com.quintaris.kd.types.KDLineStyles"}, {33, nullptr}, {-1, nullptr}, {99, nullptr},
    };
    for (const Row &r : rows) {
        JavaConversion *c = javaConversionFor(r.code);
        if (!r.javaClass) {
            EXPECT_EQ(c, nullptr) << r.code;
        } else {
            // An ASSERT, because the next line dereferences the pointer.
            ASSERT_NE(c, nullptr) << r.code;
            EXPECT_STREQ(c->getJavaClassName(), r.javaClass) << r.code;
        }
    }
}

TEST_F(Conversions, DataTypesHandOutTheirRecordsConverter) {
    PropertyRecord rec{};
    rec.name = "Width";
    rec.type = kTypeRealRect;
    KDDataType t(&rec, "JavaConversionsTest");
    // Compares pointers: the data type hands out the same converter object that the lookup by code
    // returns, so nobody who receives it may delete it.
    EXPECT_EQ(t.getJavaConversion(), javaConversionFor(kTypeRealRect));
    rec.type = kTypeEnumColor;
    // A second data type is built from the changed record, under another name, to show that a type
    // without a converter gives null.
    KDDataType none(&rec, "JavaConversionsTestNone");
    EXPECT_EQ(none.getJavaConversion(), nullptr);
}

/* Converts value to Java and back; returns the new value. */
void *roundTrip(int code, const void *value, const char *expectClass) {
    vljObject o = conv(code)->convertToJava(value);
    EXPECT_NE(o, nullptr) << code;
    if (expectClass) {
        EXPECT_EQ(vljGetClassName(o), expectClass) << code;
    }
    void *back = conv(code)->convertFromJava(o);
    // The Java object is released before the caller looks at the result, so the value returned
    // must be a copy that does not depend on it. The caller frees it.
    vljReleaseObject(o);
    return back;
}

TEST_F(Conversions, ScalarsStringsAndBlocksRoundTrip) {
    int32_t i = -7;
    auto *ib = static_cast<int32_t *>(roundTrip(9, &i, "java.lang.Integer"));
    EXPECT_EQ(*ib, -7);
    utFree(ib);
    double d = 2.5;
    auto *db = static_cast<double *>(roundTrip(10, &d, "java.lang.Double"));
    EXPECT_EQ(*db, 2.5);
    utFree(db);
    auto *sb = static_cast<char *>(roundTrip(16, "text", "java.lang.String"));
    EXPECT_STREQ(sb, "text");
    utFree(sb);
    RealRect rr{1, 2, 3, 4};
    auto *rb = static_cast<RealRect *>(roundTrip(21, &rr, "com.quintaris.kd.types.KDRectangle"));
    // Compares the bytes with no tolerance: the doubles must come through unchanged, not merely
    // close.
    EXPECT_EQ(std::memcmp(rb, &rr, sizeof rr), 0);
    utFree(rb);
    RealPoint3 p3{1, -2, 3.5};
    auto *p3b = static_cast<RealPoint3 *>(roundTrip(24, &p3, "com.quintaris.kd.types.KDPoint3"));
    EXPECT_EQ(std::memcmp(p3b, &p3, sizeof p3), 0);
    utFree(p3b);
    RealPoint p{9, 8};
    auto *pb = static_cast<RealPoint *>(roundTrip(30, &p, "com.quintaris.kd.types.KDPoint"));
    EXPECT_EQ(pb->x, 9);
    EXPECT_EQ(pb->y, 8);
    utFree(pb);
    double v2[2] = {5, 6};
    auto *vb = static_cast<double *>(roundTrip(31, v2, "[D"));
    EXPECT_EQ(vb[0], 5);
    EXPECT_EQ(vb[1], 6);
    utFree(vb);
    View view{30, -45};
    auto *viewb = static_cast<View *>(roundTrip(19, &view, "com.quintaris.kd.types.KDView"));
    EXPECT_EQ(viewb->azimuth, 30);
    EXPECT_EQ(viewb->elevation, -45);
    utFree(viewb);
}

// Java's x is h and its y is v, in both directions. The point (5, 7) therefore reads back as h 5
// and v 7.
TEST_F(Conversions, AwtPointAndRectangleSwapToRowsAndColumns) {
    vljObject jp = make("java/awt/Point", "(II)V", 5, 7);
    auto *pt = static_cast<Point *>(conv(26)->convertFromJava(jp));
    EXPECT_EQ(pt->v, 7);
    EXPECT_EQ(pt->h, 5);
    vljObject back = conv(26)->convertToJava(pt);
    EXPECT_EQ(vljPeekField(back, "x").i, 5);
    EXPECT_EQ(vljPeekField(back, "y").i, 7);
    vljReleaseObject(back);
    vljReleaseObject(jp);
    utFree(pt);
    /* Cut to 16 bits and sign-extended back. */
    Point neg{-3, -32768};
    // The first member of Point is v, so x takes -32768, the lowest 16-bit value, and y takes -3.
    // Losing the sign would give 32768 and 65533.
    vljObject jn = conv(26)->convertToJava(&neg);
    EXPECT_EQ(vljPeekField(jn, "x").i, -32768);
    EXPECT_EQ(vljPeekField(jn, "y").i, -3);
    vljReleaseObject(jn);

    vljObject jr = make("java/awt/Rectangle", "(IIII)V", 10, 20, 30, 40);
    auto *r = static_cast<Rect *>(conv(25)->convertFromJava(jr));
    // Java gives a corner and a size, Rect gives four edges: bottom is y + height = 20 + 40 = 60
    // and right is x + width = 10 + 30 = 40. Going back, the size is the difference again, 40 - 10
    // = 30 wide and 60 - 20 = 40 high.
    EXPECT_EQ(r->top, 20);
    EXPECT_EQ(r->left, 10);
    EXPECT_EQ(r->bottom, 60);
    EXPECT_EQ(r->right, 40);
    vljObject rb = conv(25)->convertToJava(r);
    EXPECT_EQ(vljPeekField(rb, "width").i, 30);
    EXPECT_EQ(vljPeekField(rb, "height").i, 40);
    vljReleaseObject(rb);
    vljReleaseObject(jr);
    utFree(r);
}

// Both ends of the interval are accepted, so 0 and 1 pass while -0.01 and 1.5 do not. NaN and
// infinity are refused too, and one bad component is enough to lose the whole colour.
TEST_F(Conversions, ColoursOutsideTheUnitIntervalBecomeNull) {
    struct Row {
        double r, g, b;
        bool accepted;
    } rows[] = {
        {0, 0, 0, true}, {1, 1, 1, true}, {0.5, 0.25, 1, true}, {1.5, 0, 0, false},
        {0, -0.01, 0, false}, {0, 0, NAN, false}, {0, INFINITY, 0, false},
    };
    for (const Row &row : rows) {
        vljObject jc = make("com/quintaris/kd/types/KDColor", "(DDD)V", row.r, row.g, row.b);
        auto c = static_cast<ColorPtr>(conv(27)->convertFromJava(jc));
        EXPECT_EQ(c != nullptr, row.accepted) << row.r << " " << row.g << " " << row.b;
        if (c) {
            EXPECT_EQ(get_ColorPtr_red(c), row.r);
            EXPECT_EQ(get_ColorPtr_blue(c), row.b);
        }
        // Also runs for the refused rows, where c is null, so destroy_ColorPtr has to accept null.
        destroy_ColorPtr(c);
        vljReleaseObject(jc);
    }
    /* A list keeps a null colour where an element is out of range. */
    ColorPtr good = make_ColorPtr(0, 1, 0);
    ColorPtr colors[2] = {good, nullptr};
    NColorPtr list{2, colors};
    vljObject arr = conv(29)->convertToJava(&list);
    EXPECT_EQ(vljGetClassName(arr), "[Lcom.quintaris.kd.types.KDColor;");
    vljObject bad = make("com/quintaris/kd/types/KDColor", "(DDD)V", 2.0, 0.0, 0.0);
    // Element 1 held null until now. Putting a real colour with red 2.0 there makes the null that
    // comes back a result of the range check and not of the original gap.
    vljSetObjectArrayElement(arr, 1, bad);
    vljReleaseObject(bad);
    auto *back = static_cast<NColorPtr *>(conv(29)->convertFromJava(arr));
    ASSERT_EQ(back->count, 2);
    EXPECT_TRUE(equal_ColorPtr(back->colors[0], good));
    EXPECT_EQ(back->colors[1], nullptr);
    // The list is freed in three parts: its colours, the array that holds them, and the structure.
    // Element 1 is null and needs nothing.
    destroy_ColorPtr(back->colors[0]);
    utFree(back->colors);
    utFree(back);
    vljReleaseObject(arr);
    destroy_ColorPtr(good);
}

TEST_F(Conversions, NullsFollowTheCommonContractWithItsExceptions) {
    // Codes 12, 14 and 17 are absent because a null from Java gives them a real value, checked
    // further down.
    for (int code : {0, 3, 4, 9, 10, 11, 15, 18, 19, 20, 21, 22, 23, 25, 26, 27, 29, 31, 32})
        EXPECT_EQ(conv(code)->convertFromJava(nullptr), nullptr) << code;
    // Here 12, 14 and 17 do give null, so their exception holds in one direction. Codes 3 and 16
    // are the ones left out, as a null string becomes an empty Java string.
    for (int code : {0, 4, 9, 10, 11, 12, 14, 15, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 29, 31, 32})
        EXPECT_EQ(conv(code)->convertToJava(nullptr), nullptr) << code;
    /* The exceptions: a handle of -1, an empty string list, empty strings. */
    auto *h = static_cast<double *>(conv(12)->convertFromJava(nullptr));
    EXPECT_EQ(*h, -1.0);
    utFree(h);
    auto *ns = static_cast<NStrings *>(conv(14)->convertFromJava(nullptr));
    EXPECT_EQ(ns->count, 0);
    EXPECT_EQ(ns->strings, nullptr);
    EXPECT_EQ(ns->kind, 0);
    free_NStrings(ns);
    for (int code : {3, 16}) {
        vljObject s = conv(code)->convertToJava(nullptr);
        const char *chars = vljGetString(s);
        EXPECT_STREQ(chars, "") << code;
        // The characters are given back while the string they belong to is still held; the order
        // of these two releases matters.
        vljReleaseString(s, chars);
        vljReleaseObject(s);
    }
    // A null array reference becomes an empty array that the caller must destroy, not a null
    // pointer.
    vxArray *empty = static_cast<vxArray *>(conv(17)->convertFromJava(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(vxIsEmpty(empty));
    vxDestroyArray(empty);
}

TEST_F(Conversions, HandlesOfLiveObjectsOnly) {
    double live = 0; /* the root */
    vljObject jh = conv(12)->convertToJava(&live);
    auto *h = static_cast<double *>(conv(12)->convertFromJava(jh));
    EXPECT_EQ(*h, 0.0);
    utFree(h);
    vljReleaseObject(jh);
    // A number that names no object, NaN and a huge negative value all come back as -1, the same
    // answer as for a null handle. The root's 0 is a real handle and must not be confused with it.
    for (double dead : {12345.0, double(NAN), -1e308}) {
        jh = conv(12)->convertToJava(&dead);
        h = static_cast<double *>(conv(12)->convertFromJava(jh));
        EXPECT_EQ(*h, -1.0) << dead;
        utFree(h);
        vljReleaseObject(jh);
    }
}

TEST_F(Conversions, ListsKeepTheirCountsAndLongRealListsStayBehind) {
    const char *words[] = {"a", "bc"};
    NStrings two{2, const_cast<char **>(words), 1};
    vljObject arr = conv(14)->convertToJava(&two);
    // A null element must come back as a null pointer, not as an empty string, and must still
    // count: the list keeps two entries with "bc" at index 1.
    vljSetObjectArrayElement(arr, 0, nullptr);
    auto *ns = static_cast<NStrings *>(conv(14)->convertFromJava(arr));
    ASSERT_EQ(ns->count, 2);
    EXPECT_EQ(ns->kind, 1);
    EXPECT_EQ(ns->strings[0], nullptr);
    EXPECT_STREQ(ns->strings[1], "bc");
    free_NStrings(ns);
    vljReleaseObject(arr);

    int32_t iv[3] = {4, -5, 6};
    NInts ni{3, iv};
    auto *nib = static_cast<NInts *>(roundTrip(15, &ni, "[I"));
    EXPECT_TRUE(equal_NInts(nib, &ni));
    free_NInts(nib);

    double values[64];
    for (int k = 0; k < 64; ++k) values[k] = k;
    for (int count : {0, 63, 64}) {
        NReals nr{count, values};
        vljObject j = conv(18)->convertToJava(&nr);
        // A list of 63 values crosses in full, while one of 64 arrives as an empty array and not
        // as a shortened one. The object itself is still created in both cases.
        EXPECT_EQ(vljGetArrayLength(j), count < 64 ? static_cast<size_t>(count) : 0u) << count;
        vljReleaseObject(j);
    }
}

TEST_F(Conversions, TransformsGoByRowsAndShortRowsStayZero) {
    double m[16];
    // The matrix is stored by columns, so row r, column c is at index r + 4 * c and holds that
    // index plus one. Java gets an array of rows, which makes the conversion a transposition of
    // the storage order.
    for (int k = 0; k < 16; ++k) m[k] = k + 1;
    vljObject j = conv(20)->convertToJava(m);
    vljObject row1 = vljGetObjectArrayElement(j, 1);
    double *d = vljGetDoubleArrayElements(row1);
    EXPECT_EQ(d[0], 2);  /* row 1, column 0: index 1 */
    EXPECT_EQ(d[3], 14); /* row 1, column 3: index 13 */
    vljReleaseDoubleArrayElements(row1, d);
    vljReleaseObject(row1);
    // Row 2 held 3, 7, 11 and 15 before it is replaced by this three-element array. Four zeros
    // afterwards show that a row of the wrong length is skipped without disturbing row 1.
    vljObject shortRow = vljCreateDoubleArray(3, nullptr);
    vljSetObjectArrayElement(j, 2, shortRow);
    vljReleaseObject(shortRow);
    auto *back = static_cast<double *>(conv(20)->convertFromJava(j));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(back[1 + 4 * c], m[1 + 4 * c]);
        EXPECT_EQ(back[2 + 4 * c], 0.0);
    }
    utFree(back);
    vljReleaseObject(j);
    vljClass rows = vljFindClass("[D");
    // A wrong number of rows is treated more strictly than a short row: the whole conversion gives
    // null.
    vljObject three = vljCreateObjectArray(3, rows, nullptr);
    EXPECT_EQ(conv(20)->convertFromJava(three), nullptr);
    vljReleaseObject(three);
    vljReleaseObject(rows);
}

TEST_F(Conversions, TwoElementVectorsRefuseOtherLengths) {
    vljObject three = vljCreateDoubleArray(3, nullptr);
    // The refusal is a C++ exception rather than a null result, so callers of this converter need
    // a handler. The array is released after the try block and so on both paths.
    try {
        conv(31)->convertFromJava(three);
        ADD_FAILURE() << "no exception";
    } catch (const GenericException &e) {
        EXPECT_STREQ(e.getMessage(), "Value must be a two-element vector");
    }
    vljReleaseObject(three);
}

// The low byte is sign-extended to Java's 16-bit char: 0x80 is -128 and becomes 0xFF80, 0xFF is -1
// and becomes 0xFFFF, while 0x41 stays 'A'. Coming back, only the low byte counts, so 0xFF80 gives
// 0x80 and not a negative number.
TEST_F(Conversions, CharactersAreSignedBytes) {
    int32_t a = 0x41, high = 0x80, top = 0xFF;
    vljObject ja = conv(11)->convertToJava(&a);
    EXPECT_EQ(vljPeekField(ja, "value").i, 'A');
    vljObject jh = conv(11)->convertToJava(&high);
    EXPECT_EQ(vljPeekField(jh, "value").i, 0xFF80);
    vljObject jt = conv(11)->convertToJava(&top);
    EXPECT_EQ(vljPeekField(jt, "value").i, 0xFFFF);
    auto *back = static_cast<int32_t *>(conv(11)->convertFromJava(jh));
    EXPECT_EQ(*back, 0x80);
    utFree(back);
    for (vljObject o : {ja, jh, jt}) vljReleaseObject(o);
}

TEST_F(Conversions, LineStylesFillShortArraysAndSpellTheirSpecs) {
    struct Row {
        std::vector<int32_t> lines, markers;
        std::vector<int32_t> wantMarkers;
        std::vector<const char *> specs;
    } rows[] = {
        {{0, 4, 4}, {1, 13}, {1, 13, 13}, {"-", "", ""}},
        {{4}, {2}, {2}, {"*"}},
        {{}, {5}, {5}, {"s"}},
        {{3, 1}, {}, {13, 13}, {"-.", "--"}},
        {{4, 9}, {99, 0}, {99, 0}, {nullptr, nullptr}},
    };
    // The result is as long as the longer of the two arrays. Three lines with markers 1 and 13
    // give markers 1, 13, 13; two lines with no markers give 13, 13; no lines and one marker give
    // one entry. Codes without a spelling, as in the last row, are kept as they are and get a null
    // spec.
    for (const Row &r : rows) {
        vljObject l = vljCreateIntArray(r.lines.size(), r.lines.data());
        vljObject mk = vljCreateIntArray(r.markers.size(), r.markers.data());
        vljObject j = make("com/quintaris/kd/types/KDLineStyles", "([I[I)V", l, mk);
        vljReleaseObject(l);
        vljReleaseObject(mk);
        auto *ls = static_cast<JavaLineStyles *>(conv(32)->convertFromJava(j));
        vljReleaseObject(j);
        ASSERT_NE(ls->specs, nullptr);
        ASSERT_EQ(ls->specs->count, static_cast<int>(r.specs.size()));
        // The kind is 1 for a list of several strings and 0 for a single one.
        EXPECT_EQ(ls->specs->kind, r.specs.size() > 1 ? 1 : 0);
        for (size_t k = 0; k < r.specs.size(); ++k) {
            EXPECT_EQ(ls->markerCodes[k], r.wantMarkers[k]);
            if (r.specs[k])
                EXPECT_STREQ(ls->specs->strings[k], r.specs[k]);
            else
                EXPECT_EQ(ls->specs->strings[k], nullptr);
        }
        // Feeds the converter its own output, including the null specs of the last row, before
        // that output is freed.
        vljObject again = conv(32)->convertToJava(ls);
        EXPECT_EQ(vljGetClassName(again), "com.quintaris.kd.types.KDLineStyles");
        vljReleaseObject(again);
        free_JavaLineStyles(ls);
    }
}

TEST_F(Conversions, WrongJavaClassesGiveZerosNotCrashes) {
    vljObject s = vljCreateString("not a number");
    /* The virtual machine refuses the call: nothing is read, and its error
     * is left pending for the caller. */
    auto *i = static_cast<int32_t *>(conv(9)->convertFromJava(s));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(*i, 0);
    utFree(i);
    // Cleared so that the next conversion starts with nothing pending and its result shows the
    // effect of the wrong class alone.
    vljClearExceptionError();
    auto *ni = static_cast<NInts *>(conv(15)->convertFromJava(s)); /* a non-array has no elements */
    ASSERT_NE(ni, nullptr);
    EXPECT_EQ(ni->count, 0);
    free_NInts(ni);
    vljReleaseObject(s);
}

TEST_F(Conversions, PendingExceptionsAreLeftForTheCaller) {
    vljThrowNew("java/lang/IllegalStateException", "earlier");
    double d = 1;
    // With an exception already pending the converter gives null for a perfectly good value and
    // neither clears nor replaces that exception.
    EXPECT_EQ(conv(10)->convertToJava(&d), nullptr);
    EXPECT_TRUE(vljExceptionCheck());
    try {
        // Turns the pending Java exception into a HostError. Finding "earlier" in its text proves
        // it is the first exception and not one raised by the conversion.
        vljErrorIfException();
        ADD_FAILURE() << "cleared";
    } catch (const HostError &e) {
        EXPECT_NE(e.message().find("earlier"), std::string::npos);
    }
}

/* Every Java call of a conversion fails in turn; each run must end with a
 * pending exception (or none, past the last call), no leaked reference and
 * a value that frees cleanly. */
TEST_F(Conversions, AFailureAtEveryJavaCall) {
    int32_t iv[2] = {1, 2};
    // These doubles serve several codes, which read as many as they need: one for code 10, two for
    // code 31, all sixteen for code 20.
    double dv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const char *words[] = {"x", "y"};
    NStrings ns{2, const_cast<char **>(words), 1};
    NInts ni{2, iv};
    NReals nr{3, dv};
    RealRect rr{1, 2, 3, 4};
    Rect rect{1, 2, 3, 4};
    Point pt{1, 2};
    ColorPtr col = make_ColorPtr(0.1, 0.2, 0.3);
    // Both entries share one colour, so it is destroyed once at the end and not through the list.
    ColorPtr cols[2] = {col, col};
    NColorPtr list{2, cols};
    int32_t lsCodes[2] = {0, 4}, mkCodes[2] = {1, 2};
    NStrings lsSpecs{2, const_cast<char **>(words), 1};
    JavaLineStyles ls{&lsSpecs, lsCodes, mkCodes};
    vxArray *arr = vxCreateDoubleScalar(3);
    struct Row {
        int code;
        const void *value;
        std::function<void(void *)> release;
    } rows[] = {
        {9, iv, utFree}, {10, dv, utFree}, {11, iv, utFree}, {14, &ns, [](void *p) { free_NStrings(static_cast<NStrings *>(p)); }},
        {15, &ni, [](void *p) { free_NInts(static_cast<NInts *>(p)); }},
        {16, "abc", utFree}, {17, arr, [](void *p) { vxDestroyArray(static_cast<vxArray *>(p)); }},
        {18, &nr, [](void *p) { free_NReals(static_cast<NReals *>(p)); }},
        {19, dv, utFree}, {20, dv, utFree}, {21, &rr, utFree}, {22, dv, utFree}, {23, dv, utFree},
        {25, &rect, utFree}, {26, &pt, utFree}, {27, col, [](void *p) { destroy_ColorPtr(static_cast<ColorPtr>(p)); }},
        {29, &list,
         [](void *p) {
             auto *l = static_cast<NColorPtr *>(p);
             for (int k = 0; k < l->count; ++k) destroy_ColorPtr(l->colors[k]);
             utFree(l->colors);
             utFree(l);
         }},
        {31, dv, utFree}, {32, &ls, [](void *p) { free_JavaLineStyles(static_cast<JavaLineStyles *>(p)); }},
    };
    for (const Row &r : rows) {
        bool completed = false;
        // Raises the failing call by one until a run ends with no exception, meaning it made fewer
        // calls than nth. A pair of conversions with five calls fails in runs 1 to 5 and completes
        // in run 6. The limit of 64 ends the loop if that never happens, and the check after it
        // then fails.
        for (size_t nth = 1; !completed && nth < 64; ++nth) {
            vljFailCall(nth);
            vljObject j = conv(r.code)->convertToJava(r.value);
            // Runs even when the first conversion failed and j is null, with the exception still
            // pending. It may nevertheless return a value, which is why back is tested and
            // released apart from completed.
            void *back = conv(r.code)->convertFromJava(j);
            // Must be read before the exception is cleared on the next line, or every run would
            // look complete.
            completed = !vljExceptionCheck();
            vljClearExceptionError();
            vljReleaseObject(j);
            if (back) r.release(back);
            // Checked in every round, so that a leak is reported with the code and call that
            // caused it; TearDown could tell only that one happened.
            EXPECT_EQ(vljLocalRefCount(), locals) << "code " << r.code << " failing call " << nth;
        }
        EXPECT_TRUE(completed) << r.code;
    }
    vljFailCall(0);
    vxDestroyArray(arr);
    destroy_ColorPtr(col);
}

}  // namespace

/* The Java bridge stand-in: classes defined in C++, virtual dispatch,
 * references checked after release, the pending exception, injected call
 * failures, and the host "java" arrays that hold global references. */
#include <gtest/gtest.h>

#include <string>

#include "vlj.h"
#include "vx.h"

namespace {

/* A class of the test's own: a counter with an instance field, a static
 * method and a method that throws. */
void defineCounter() {
    // In each method entry the third value marks a static method: "twice" has true and is looked
    // up with vljGetStaticMethod, the others have false and go through vljGetMethod or
    // vljGetConstructor. The bodies capture nothing, so an object's state lives in its "count"
    // field alone.
    vljDefineClass({"test/Counter",
                    "",
                    {{"count", "I"}},
                    {{"<init>", "(I)V", false,
                      [](vljObject self, std::vector<vljValue> &a) {
                          // The cast matches the field's declared type "I"; "add" reads the value
                          // back from this same field.
                          vljPokeField(self, "count", vljValue::ofInt(static_cast<int32_t>(a[0].i)));
                          return vljValue{};
                      }},
                     {"add", "(ID)D", false,
                      [](vljObject self, std::vector<vljValue> &a) {
                          // Adds the field, an int and a double: a count of 5 with arguments 2 and
                          // 0.5 gives 7.5.
                          double c = static_cast<double>(vljPeekField(self, "count").i);
                          return vljValue::ofDouble(c + static_cast<double>(a[0].i) + a[1].d);
                      }},
                     {"twice", "(I)I", true,
                      [](vljObject, std::vector<vljValue> &a) { return vljValue::ofInt(static_cast<int32_t>(2 * a[0].i)); }},
                     {"fail", "()V", false, [](vljObject, std::vector<vljValue> &) {
                          // Leaves a Java exception pending instead of throwing a C++ one through
                          // the caller, so the test can go on and ask vljExceptionCheck.
                          vljThrowNew("java/lang/IllegalStateException", "no");
                          return vljValue{};
                      }}}});
}

// The tests compare counts with these baselines rather than with zero, so whatever start-up and
// the class definition create is not charged to a test.
struct Vlj : ::testing::Test {
    void SetUp() override {
        // SetUp runs before each test, so starting the bridge and defining test/Counter both have
        // to bear repetition when the tests share a process.
        vljInit();
        defineCounter();
        locals = vljLocalRefCount();
        faults = vljFaultCount();
    }
    void TearDown() override {
        // A failed assertion can leave a test early, so a pending exception and an injected
        // failure are undone here, where they cannot spoil the next test.
        vljClearExceptionError();
        vljFailCall(0);
    }
    size_t locals = 0, faults = 0;
};

TEST_F(Vlj, ClassesMethodsAndFieldsBehaveAsDefined) {
    vljClass cls = vljFindClass("test/Counter");
    ASSERT_NE(cls, nullptr);
    vljObject c = vljCreateObject(cls, vljGetConstructor(cls, "(I)V"), 5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(vljGetIntField(c, vljGetField(cls, "count", "I")), 5);
    EXPECT_DOUBLE_EQ(vljCallDoubleMethod(c, vljGetMethod(cls, "add", "(ID)D"), 2, 0.5), 7.5);
    EXPECT_EQ(vljCallStaticIntMethod(cls, vljGetStaticMethod(cls, "twice", "(I)I"), 21), 42);
    // Lookup takes the name with slashes, while the class reports it with dots.
    EXPECT_EQ(vljGetClassName(c), "test.Counter");
    /* Inherited from java/lang/Object. */
    vljMethodID equals = vljGetMethod(cls, "equals", "(Ljava/lang/Object;)Z");
    EXPECT_TRUE(vljCallBooleanMethod(c, equals, c));
    vljReleaseObject(c);
    // Only c was released, so this also demands that looking up a class leaves no local reference
    // behind.
    EXPECT_EQ(vljLocalRefCount(), locals);
}

TEST_F(Vlj, MissingMembersLeaveTheVirtualMachinesErrorsPending) {
    vljClass cls = vljFindClass("test/Counter");
    EXPECT_EQ(vljGetMethod(cls, "nothing", "()V"), nullptr);
    EXPECT_TRUE(vljExceptionCheck());
    // The next lookup needs this: calls do nothing while an exception is pending.
    vljClearExceptionError();
    EXPECT_EQ(vljFindClass("no/Such"), nullptr);
    try {
        // Turns the pending exception into a HostError and clears it, as the check after the
        // handler confirms.
        vljErrorIfException();
        FAIL() << "no host error";
    } catch (const HostError &e) {
        // The exception's class is printed with dots, but the missing class keeps the slashes it
        // was asked for with.
        EXPECT_NE(e.message().find("java.lang.NoClassDefFoundError: no/Such"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(vljExceptionCheck());
}

TEST_F(Vlj, ReleasedReferencesAreFaultsNotCrashes) {
    vljString s = vljCreateString("x");
    vljReleaseObject(s);
    // Reading through the released reference is the first fault, and releasing it a second time is
    // the second, hence faults + 2 below.
    EXPECT_EQ(vljGetString(s), nullptr);
    vljReleaseObject(s);
    EXPECT_EQ(vljFaultCount(), faults + 2);
    vljObject g = vljNewGlobalRef(nullptr);
    EXPECT_EQ(g, nullptr);
}

TEST_F(Vlj, CallsDoNothingWhileAnExceptionIsPendingAndSavedOnesStillReport) {
    vljClass cls = vljFindClass("test/Counter");
    vljObject c = vljCreateObject(cls, vljGetConstructor(cls, "(I)V"), 1);
    vljCallVoidMethod(c, vljGetMethod(cls, "fail", "()V"));
    ASSERT_TRUE(vljExceptionCheck());
    // Running the method would give 6; the 0 shows that it was not entered.
    EXPECT_EQ(vljCallStaticIntMethod(cls, vljGetStaticMethod(cls, "twice", "(I)I"), 3), 0);
    EXPECT_EQ(vljCreateString("y"), nullptr);
    // Sets the exception aside: vljExceptionCheck no longer sees it and calls work again, but
    // vljErrorIfException still reports it.
    vljSaveExceptionError();
    EXPECT_FALSE(vljExceptionCheck());
    vljReleaseObject(c); /* clean-up runs while the error waits */
    EXPECT_THROW(vljErrorIfException(), HostError);
    // The first report used up the saved error, so a second one finds nothing to throw.
    EXPECT_NO_THROW(vljErrorIfException());
    EXPECT_EQ(vljLocalRefCount(), locals);
}

TEST_F(Vlj, TheNthCallFailsWithOutOfMemory) {
    // Counting starts here: creating "a" is call one and succeeds, creating "b" is call two and
    // fails. The failure happens once, since "c" is created normally afterwards.
    vljFailCall(2);
    vljString a = vljCreateString("a");
    vljString b = vljCreateString("b");
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(vljExceptionCheck());
    vljClearExceptionError();
    EXPECT_NE(b = vljCreateString("c"), nullptr);
    vljReleaseObject(a);
    vljReleaseObject(b);
}

TEST_F(Vlj, ArraysAndElementBuffers) {
    const double v[3] = {1, 2, 3};
    vljArray d = vljCreateDoubleArray(3, v);
    EXPECT_EQ(vljGetArrayLength(d), 3u);
    double *e = vljGetDoubleArrayElements(d);
    // Changes the element buffer; the release below has to write it back for the converted row to
    // show 20.
    e[1] = 20;
    vljReleaseDoubleArrayElements(d, e);
    EXPECT_EQ(vljBufferCount(), 0u);
    vxArray *row = JDoubleArray2vxArray(d);
    EXPECT_EQ(vxGetPr(row)[1], 20);
    // A refused conversion returns null without leaving an exception, or the calls that follow
    // would do nothing.
    EXPECT_EQ(JIntArray2vxDoubleArray(d), nullptr); /* not an int[] */
    vljClass strings = vljFindClass("java/lang/String");
    vljArray sa = vljCreateObjectArray(2, strings, nullptr);
    vljString s = vljCreateString("two");
    vljSetObjectArrayElement(sa, 1, s);
    // The array holds the string by itself, so the local reference can go before the element is
    // read.
    vljReleaseObject(s);
    EXPECT_EQ(vljGetObjectArrayElement(sa, 5), nullptr);
    EXPECT_TRUE(vljExceptionCheck());
    // Index 5 of a two-element array left an exception pending, which would stop the conversion
    // below.
    vljClearExceptionError();
    // Two strings become a cell with two rows; element 0 was never set, and element 1 holds "two".
    vxArray *cells = jString2mChar_ND(sa, 1);
    ASSERT_TRUE(vxIsCell(cells));
    EXPECT_EQ(vxGetM(cells), 2u);
    char *text = vxArrayToString(vxGetCell(cells, 1));
    EXPECT_STREQ(text, "two");
    vxFree(text);
    // This fixture opens no temporary scope, so host arrays are destroyed by hand.
    vxDestroyArray(cells);
    vxDestroyArray(row);
    vljReleaseObject(sa);
    vljReleaseObject(d);
    EXPECT_EQ(vljLocalRefCount(), locals);
}

TEST_F(Vlj, JavaArraysHoldGlobalReferencesUntilTheirDataGoes) {
    size_t globals = vljGlobalRefCount();
    vljString s = vljCreateString("held");
    vxArray *a = vljCreateJavaArray(s);
    // From here the host array's global reference alone keeps the string alive.
    vljReleaseObject(s);
    EXPECT_TRUE(vxIsA(a, "java"));
    EXPECT_EQ(vljGlobalRefCount(), globals + 1);
    vxArray *copy = vxDuplicateArray(a);
    vxDestroyArray(a);
    // The duplicate must still reach the string after the first array is gone. The reference
    // handed back is the caller's to release, after the characters taken from it.
    vljObject back = mJava2jObject(copy);
    const char *chars = vljGetString(back);
    EXPECT_STREQ(chars, "held");
    vljReleaseString(back, chars);
    vljReleaseObject(back);
    vxDestroyArray(copy);
    EXPECT_EQ(vljGlobalRefCount(), globals);
    EXPECT_EQ(vljFaultCount(), faults);
}

TEST_F(Vlj, ClosestConversionsBothWays) {
    vxArray *text = vxCreateString("abc");
    vljObject s = javaConvertVormelToClosestJavaObject(text);
    vxArray *back = javaConvertJavaObjectToClosestVormelArray(vljNewGlobalRef(s));
    EXPECT_TRUE(vxIsChar(back));
    vljReleaseObject(s);
    vxDestroyArray(back);
    vxDestroyArray(text);

    vxArray *m = vxCreateDoubleMatrix(2, 3, vxREAL);
    // Storage is column major, so the rows are 0 2 4 and 1 3 5. A round trip that swapped rows and
    // columns would come back 3 by 2 and fail the comparison.
    for (int i = 0; i < 6; ++i) vxGetPr(m)[i] = i;
    vljObject rows = javaConvertVormelToClosestJavaObject(m);
    // "[[D" is Java's own name for double[][].
    EXPECT_EQ(vljGetClassName(rows), "[[D");
    vxArray *again = jDouble2mDouble_ND(rows, 2);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(m, again, 1));
    vljReleaseObject(rows);
    vxDestroyArray(again);
    vxDestroyArray(m);

    vxArray *cell = vxCreateCellMatrix(1, 1);
    // A cell has no Java counterpart here and is refused; the count at the end shows that the
    // refusal leaves no local reference.
    EXPECT_THROW(javaConvertVormelToClosestJavaObject(cell), HostError);
    vxDestroyArray(cell);
    EXPECT_EQ(vljLocalRefCount(), locals);
}

}  // namespace

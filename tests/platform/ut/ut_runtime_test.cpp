/* ut_runtime_test.cpp — interrupts, memory, numbers, strings and dynamic
 * libraries. */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "ut.h"
#include "vx.h"

namespace {

// Exercises the runtime helpers for interrupts, memory, numbers, strings and dynamic libraries,
// mostly at their edges. The interrupt tests work on shared pending, enabled and handled flags, so
// they set the ones they depend on before acting. An interrupt request waits while interrupts are
// disabled and turns into a HostError at the next check once they are enabled. Failed allocations
// surface as HostError too, except from utTryMalloc, while library failures are reported by null
// and an error text.
TEST(UtInterrupts, ActedOnOnlyWhileEnabled) {
    utSetInterruptPending(false);
    utSetInterruptEnabled(true);
    utLongjmpIfInterruptPending(); /* nothing pending */

    utSetInterruptPending(true);
    {
        // The guard switches interrupts off and remembers the state it found, which is "on" here.
        utInterruptGuard hold;
        EXPECT_TRUE(hold.previous());
        EXPECT_FALSE(utIsInterruptEnabled());
        utLongjmpIfInterruptPending(); /* held off: stays pending */
        EXPECT_TRUE(utIsInterruptPending());
        {
            utInterruptGuard nested;
            EXPECT_FALSE(nested.previous());
        }
        EXPECT_FALSE(utIsInterruptEnabled()); /* the inner guard gave back "off" */
    }
    EXPECT_TRUE(utIsInterruptEnabled());
    try {
        // The request held off above is still pending, so this check raises it as soon as the
        // guard has gone.
        utLongjmpIfInterruptPending();
        FAIL();
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:interrupt");
        EXPECT_EQ(e.message(), "Interrupt");
    }
    // Raising the interrupt uses up the request, so it is not raised twice.
    EXPECT_FALSE(utIsInterruptPending());
    EXPECT_STREQ(vxGetLastErrId(), "VORMEL:interrupt");
}

TEST(UtInterrupts, GuardRestoresWhenAnErrorUnwinds) {
    utSetInterruptEnabled(true);
    try {
        // The error leaves this block through the guard's destructor, which has to switch
        // interrupts on again.
        utInterruptGuard hold;
        vxErrMsgTxt("inside");
    } catch (const HostError &) {
    }
    EXPECT_TRUE(utIsInterruptEnabled());
}

TEST(UtInterrupts, HandledInterruptIsRaisedAgainByThrowException) {
    utSetInterruptEnabled(true);
    utSetInterruptHandled(false);
    EXPECT_FALSE(utHandlePendingInterrupt());
    utSetInterruptPending(true);
    // Handling clears the pending flag without raising and sets the handled flag; vxThrowException
    // below then raises the interrupt.
    EXPECT_TRUE(utHandlePendingInterrupt());
    EXPECT_TRUE(utWasInterruptHandled());
    EXPECT_FALSE(utIsInterruptPending());
    try {
        vxThrowException();
        FAIL();
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:interrupt");
    }
}

TEST(UtMemory, CountsAllocationsAndRaisesOutOfMemory) {
    uint64_t before = utAllocationCount();
    void *p = utMalloc(10);
    char *s = utStrdup("abc");
    void *z = utCalloc(3, 4);
    p = utRealloc(p, 1000);
    // One count each for utMalloc, utStrdup, utCalloc and utRealloc.
    EXPECT_EQ(utAllocationCount(), before + 4);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(static_cast<char *>(z)[11], 0);
    utFree(p);
    utFree(s);
    utFree(z);
    utFree(nullptr);
    EXPECT_EQ(utStrdup(nullptr), nullptr);

    try {
        utMalloc(SIZE_MAX / 2);
        FAIL();
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:nomem");
        EXPECT_EQ(e.message(), "Out of memory. Type HELP MEMORY for your options");
    }
    EXPECT_THROW(utCalloc(SIZE_MAX / 2, 4), HostError); /* overflowing product */
    EXPECT_EQ(utTryMalloc(SIZE_MAX / 2), nullptr);
    void *keep = utMalloc(8);
    EXPECT_THROW(utRealloc(keep, SIZE_MAX / 2), HostError);
    utFree(keep); /* still valid after the failed resize */
}

TEST(UtNumbers, ConversionsAndConstants) {
    struct Case {
        double in;
        // Fractions are cut toward zero, values out of range stop at the int limits, and NaN gives
        // 0.
        int out;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {NAN, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {INFINITY, INT_MAX}};
    for (const Case &c : cases) EXPECT_EQ(utDbl2Int(c.in), c.out) << c.in;
    // Halves go away from zero; rounding to even would give -2.
    EXPECT_EQ(utRound(-2.5), -3);
    // Exact equality is meant: the cosine of pi/2 in radians comes out near 6e-17 in doubles, so
    // multiples of 90 degrees need exact results.
    EXPECT_EQ(utCosD(90), 0.0);
    EXPECT_EQ(utSinD(-90), -1.0);
    EXPECT_EQ(utSinD(540), 0.0);
    EXPECT_NEAR(utSinD(30), 0.5, 1e-15);
    EXPECT_TRUE(utIsNaN(utGetNaN()));
    EXPECT_TRUE(utIsInf(-utGetInf()));
    EXPECT_FALSE(utIsFinite(utGetNaN()));
    // Half an eps added to 1 is a tie between two doubles and rounds back to 1.
    EXPECT_EQ(1.0 + utGetEps() / 2, 1.0);
    // 0.1 + 0.2 is one representable step above 0.3.
    EXPECT_TRUE(utEqualWithinEps(0.1 + 0.2, 0.3));
    EXPECT_FALSE(utEqualWithinEps(1.0, 1.0 + 4 * utGetEps()));
}

TEST(UtStrings, CaseInsensitiveComparisons) {
    EXPECT_EQ(utStrcmpi("Figure", "fIGURE"), 0);
    // The third letters decide, 'e' before 'i'; by raw codes 'a' would sort after 'A' and the sign
    // would flip.
    EXPECT_LT(utStrcmpi("axes", "Axis"), 0);
    EXPECT_EQ(utStrncmpi("FigureColor", "figure", 6), 0);
    EXPECT_NE(utStrncmpi("Fig", "figure", 6), 0);
    EXPECT_EQ(utStrcmpi(nullptr, ""), 0);
    EXPECT_EQ(utStrlen(nullptr), 0u);
    char text[] = "MiXeD";
    EXPECT_STREQ(utLowerCase(text), "mixed");
    // The pattern may match a part of the text, here the "42" at its end.
    EXPECT_TRUE(utRegexp("line42", "[0-9]+$"));
    EXPECT_FALSE(utRegexp("line", "(")); /* invalid pattern matches nothing */
}

TEST(UtLibraries, LoadFindAndFailQuietly) {
    int error = 0;
    void *lib = utLoadLibrary("libm.so.6", &error);
    ASSERT_NE(lib, nullptr) << utLastLibraryError();
    EXPECT_EQ(error, 0);
    auto cosine = reinterpret_cast<double (*)(double)>(utFindSymbolInLibrary(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    // A missing symbol gives null and leaves a text for utLastLibraryError.
    EXPECT_EQ(utGetProcAddress(lib, "no_such_symbol_here"), nullptr);
    EXPECT_STRNE(utLastLibraryError(), "");
    utFreeLibrary(lib);

    EXPECT_EQ(utLoadLibrary("/nonexistent/libnothing.so", &error), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_NE(std::strstr(utLastLibraryError(), "libnothing"), nullptr);
    EXPECT_EQ(utLoadLibrary(nullptr), nullptr);
}

}  // namespace

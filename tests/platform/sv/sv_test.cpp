/* sv_test.cpp — feature switches, shut-down functions and the callback
 * service. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sv.h"
#include "vx.h"

namespace {

// Drives feature switches, shut-down functions, callback events and file helpers through small
// callbacks that leave their traces in globals. Those globals and the registrations outlast a
// single test, so a test sets the flags it relies on or compares with a count taken beforehand.
// The shut-down tests end with a forced run that uses up what they registered. The callback test
// expects a service that nothing has started yet in this process.
int g_lastRequested = 0;
// Keeps the value as requested and returns the one to store, so a test can tell the two apart: a
// request of 5 is recorded as 5 and stored as 2.
int clampToTwo(int v) {
    g_lastRequested = v;
    return v > 2 ? 2 : v;
}
void queryAnswers(int nlhs, vxArray *plhs[]) {
    // The output slot is filled only if one was asked for, as a query may come with nlhs 0.
    if (nlhs > 0) plhs[0] = vxCreateString("answer");
}

TEST(SvFeatures, RegisterGetSetThroughCallbacks) {
    svRegisterFeature("PlainSwitch", 1, nullptr, nullptr);
    svRegisterFeature("ClampedSwitch", 0, clampToTwo, queryAnswers);
    // Feature names match without regard to case.
    EXPECT_EQ(svGetFeature("plainswitch"), 1);
    EXPECT_TRUE(svIsFeatureEnabled("PlainSwitch"));

    EXPECT_EQ(svSetFeature("PlainSwitch", 0), 1); /* previous value */
    EXPECT_FALSE(svIsFeatureEnabled("PlainSwitch"));
    // Returns the previous value, 0, and not the clamped 2.
    EXPECT_EQ(svSetFeature("ClampedSwitch", 5), 0);
    EXPECT_EQ(g_lastRequested, 5);
    EXPECT_EQ(svGetFeature("ClampedSwitch"), 2); /* the callback's answer is stored */

    vxTemporaryScope scope;
    vxArray *out[1] = {nullptr};
    svQueryFeature("ClampedSwitch", 1, out);
    ASSERT_TRUE(vxIsChar(out[0]));
    // Without a query callback the answer is the stored value, 0 since the set above.
    svQueryFeature("PlainSwitch", 1, out);
    EXPECT_EQ(vxGetScalar(out[0]), 0);

    std::vector<std::string> names = svFeatureNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ClampedSwitch"), names.end());
    // The new registration also drops the clamp, so 7 stays 7, and it takes over the old entry, so
    // the number of names does not grow.
    svRegisterFeature("CLAMPEDSWITCH", 7, nullptr, nullptr); /* replaces */
    EXPECT_EQ(svGetFeature("ClampedSwitch"), 7);
    EXPECT_EQ(svFeatureNames().size(), names.size());
}

TEST(SvFeatures, UnknownFeatureIsAnError) {
    // The unary plus turns each lambda into a plain function pointer, giving the list one element
    // type to deduce.
    for (auto call : {+[] { svGetFeature("NoSuchFeature"); }, +[] { svSetFeature("NoSuchFeature", 1); },
                      +[] { svQueryFeature("NoSuchFeature", 0, nullptr); }}) {
        try {
            call();
            ADD_FAILURE();
        } catch (const HostError &e) {
            EXPECT_EQ(e.identifier(), "VORMEL:feature:unknown");
            EXPECT_EQ(e.message(), "Unknown feature 'NoSuchFeature'.");
        }
    }
    // The yes-or-no questions answer false for an unknown or null name instead of raising.
    EXPECT_FALSE(svIsFeatureEnabled("NoSuchFeature"));
    EXPECT_FALSE(svIsFeatureRegistered(nullptr));
}

bool g_allow = true;
int g_terminated = 0;
bool query() { return g_allow; }
bool throwingQuery() { vxErrMsgTxt("query failed"); }
void terminate() { ++g_terminated; }

TEST(SvShutdown, VetoStopsUnlessForcedAndTerminateRunsOnce) {
    svRegisterShutdownFcn(query, terminate);
    g_allow = false;
    EXPECT_FALSE(svRunShutdown(false));
    EXPECT_EQ(g_terminated, 0);
    g_allow = true;
    // The vetoed run left the registration in place, so this one can still run terminate. After
    // that it is gone, and a third run succeeds with nothing to call.
    EXPECT_TRUE(svRunShutdown(false));
    EXPECT_EQ(g_terminated, 1);
    EXPECT_TRUE(svRunShutdown(false)); /* nothing left to run */
    EXPECT_EQ(g_terminated, 1);

    g_allow = false;
    svRegisterShutdownFcn(query, terminate);
    // A forced run goes ahead although the query still answers false.
    EXPECT_TRUE(svRunShutdown(true));
    EXPECT_EQ(g_terminated, 2);
}

TEST(SvShutdown, AFailingQueryVetoes) {
    svRegisterShutdownFcn(throwingQuery, terminate);
    int before = g_terminated;
    // An error in the query counts as a refusal and does not escape to the caller.
    EXPECT_FALSE(svRunShutdown(false));
    EXPECT_EQ(g_terminated, before);
    EXPECT_TRUE(svRunShutdown(true));
    EXPECT_EQ(g_terminated, before + 1);
}

std::vector<std::pair<void (*)(void *), void *>> g_events;
int createEvent(void (*handler)(void *), void *data) {
    g_events.emplace_back(handler, data);
    return static_cast<int>(g_events.size()) - 1;
}
// The event number is the index in g_events. The handler runs at once, within the post, which is
// why the test can check ran on the next line.
void postEvent(int e) { g_events[static_cast<size_t>(e)].first(g_events[static_cast<size_t>(e)].second); }

TEST(SvCallbacks, ServiceStartsOnTheEventLoop) {
    EXPECT_FALSE(svIsCallbackServiceStarted());
    // Before the service starts, no event can be created and the result is -1.
    EXPECT_EQ(svCreateCallbackEvent([](void *) {}, nullptr), -1);
    vtInitializeCallbackServiceFromEventLoop(createEvent, postEvent);
    EXPECT_TRUE(svIsCallbackServiceStarted());
    int ran = 0;
    int e = svCreateCallbackEvent([](void *d) { ++*static_cast<int *>(d); }, &ran);
    ASSERT_GE(e, 0);
    EXPECT_TRUE(svPostCallbackEvent(e));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(svIsStandaloneMode());
}

TEST(SvFiles, ExtensionsAndOpening) {
    EXPECT_EQ(ioAddFilenameExt("figs/plot", ".m"), "figs/plot.m");
    EXPECT_EQ(ioAddFilenameExt("plot.m", ".m"), "plot.m");
    // An extension already there is recognised in either case; a different one is kept and the new
    // one added after it.
    EXPECT_EQ(ioAddFilenameExt("PLOT.M", ".m"), "PLOT.M");
    EXPECT_EQ(ioAddFilenameExt("plot.m", ".vfl"), "plot.m.vfl");
    EXPECT_EQ(ioAddFilenameExt("", ".m"), ".m");
    EXPECT_EQ(ioAddFilenameExt(nullptr, ".m"), ".m");

    try {
        ioFopenErrorChk("/no/such/dir/file.m", "w");
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:io:cannotOpenFile");
        EXPECT_EQ(e.message(), "Cannot open file '/no/such/dir/file.m' (No such file or directory).");
    }
    std::FILE *f = ioFopenErrorChk("/dev/null", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    try {
        ioErrorMsg(ioERR_WRITE);
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "File write error.");
    }
}

}  // namespace

/* ws_clock_dialogs_test.cpp — the window system's replaceable clock and
 * the dialogs' answers from the scripted answers. */
#include <gtest/gtest.h>

#include <cmath>

#include "vx.h"
#include "ws.h"

namespace {

// Checks that the clock can be swapped and that dialogs take their results from scripted answers.
// The fake clock and the fake sleep share one time variable, so a sleep moves the time on at once
// and nobody waits. An answer is queued under a dialog's kind and used by the next call of that
// kind, and the last request can be read back. Clock and answers outlive a test, so each test puts
// them back.
double g_time = 0;
int g_sleeps = 0;
double fakeNow() { return g_time; }
void fakeSleep(double s) {
    ++g_sleeps;
    g_time += s;
}

// Queues the answer and destroys the caller's array, so a caller must not use or destroy it
// afterwards.
void push(const char *kind, vxArray *a) {
    ws_PushAnswer(kind, a);
    vxDestroyArray(a);
}

}  // namespace

TEST(WSClock, SystemClockIsMonotonicAndReplaceable) {
    const double a = ws_ClockSeconds(), b = ws_ClockSeconds();
    EXPECT_LE(a, b);
    WSClock previous = ws_SetClock({fakeNow, fakeSleep});
    g_time = 10;
    EXPECT_EQ(ws_ClockSeconds(), 10);
    ws_ClockSleep(0.25);
    EXPECT_EQ(ws_ClockSeconds(), 10.25);
    for (double bad : {0.0, -1.0, std::nan("")}) ws_ClockSleep(bad);
    EXPECT_EQ(g_sleeps, 1) << "no sleep for nothing, a negative time or NaN";
    // The request is cut to 86400 seconds, which moves the fake time from 10.25 to 86410.25.
    ws_ClockSleep(1e300);
    EXPECT_EQ(ws_ClockSeconds(), 10.25 + 86400) << "a day at most";
    // An empty clock brings back the system one, and the call returns the clock it replaced.
    WSClock mine = ws_SetClock({});
    EXPECT_EQ(mine.now, fakeNow);
    EXPECT_LT(ws_ClockSeconds(), 1e6) << "the system clock is back";
    ws_SetClock(previous);
}

TEST(WSDialogs, EmptyScriptCancelsAndAnswersAreChecked) {
    ws_ClearAnswers();
    WSFileRequest r;
    r.title = "T";
    r.directory = "/d";
    r.filterCount = 2;
    EXPECT_EQ(wsSelectFile(&r), 0);
    EXPECT_EQ(ws_LastDialog().kind, "uigetfile");
    EXPECT_EQ(ws_LastDialog().file.directory.value_or(""), "/d");
    push("uigetfile", vxCreateString("x.m"));
    ASSERT_EQ(wsSelectFile(&r), 1);
    EXPECT_EQ(r.chosenFile, "x.m");
    // A bare file name as the answer leaves the directory to the request.
    EXPECT_EQ(r.chosenDirectory, "/d");
    r.kind = 1;
    push("uiputfile", vxCreateDoubleScalar(0));
    EXPECT_EQ(wsSelectFile(&r), 0) << "0 cancels";
    EXPECT_EQ(ws_LastDialog().kind, "uiputfile");

    double rgb[3] = {0.5, 0.5, 0.5};
    push("uisetcolor", vxCreateString("red"));
    EXPECT_THROW(ws_getrgb(&rgb[0], &rgb[1], &rgb[2], "c"), HostError);
    EXPECT_EQ(rgb[0], 0.5) << "a refused answer changes nothing";
    vxArray *nan = vxCreateDoubleMatrix(1, 3, vxREAL);
    // One NaN among three components is enough to have the whole colour refused.
    vxGetPr(nan)[1] = std::nan("");
    push("uisetcolor", nan);
    EXPECT_THROW(ws_getrgb(&rgb[0], &rgb[1], &rgb[2], "c"), HostError);
    EXPECT_EQ(ws_LastDialog().rgb[0], 0.5);

    FontPtr f = create_font();
    const char *fields[] = {"FontUnits"};
    vxArray *s = vxCreateStructMatrix(1, 1, 1, fields);
    vxSetFieldByNumber(s, 0, 0, vxCreateString("furlongs"));
    push("uisetfont", s);
    EXPECT_THROW(ws_getfont(1, f, "f"), HostError);
    EXPECT_EQ(font_get_units(f), 3) << "points, as made";
    destroy_font(f);
    ws_ClearAnswers();
}
